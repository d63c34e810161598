// The check list: its item model under Qt's model tester, and the lines and ticks it
// reports.
#include "layer_fixture.h"

namespace {

using namespace LayerTests;

// Drives a check list through text and tick changes and watches the dataChanged signals of the
// model behind its view. The first test lets Qt's checker judge the model at each change. The
// second counts signals and OnClickCheck calls, so its expectations build on one another in order.
TEST_F(Layer, TheCheckListModelPassesQtsModelTesterThroughEveryChange) {
  auto* list = new TCheckListBox(&Window, {0, 0, 400, 300});
  QAbstractItemModel* model = ViewOf(list)->model();
  // Fatal mode ends the run at the first inconsistency, so the changes below need few expectations
  // of their own.
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

  list->Assign(Lines(256));
  EXPECT_EQ(model->rowCount(), 256);
  list->Assign(Lines(256, "other "));
  list->SetChecked(3, true);
  list->SetChecks(std::span<const bool>());
  bool some[4] = {true, false, true, true};
  list->SetChecks(some);
  list->Assign(Lines(10));
  list->Assign({});
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_GT(changes.count(), 0);
}

TEST_F(Layer, TheListReportsOnlyTheLinesThatChangeAndOnlyTheUsersTicks) {
  auto* list = new TCheckListBox(&Window, {0, 0, 400, 300});
  int userTicks = 0;
  list->OnClickCheck = [&] { ++userTicks; };
  list->Assign(Lines(256));
  QAbstractItemModel* model = ViewOf(list)->model();
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

  std::vector<std::string> lines = Lines(256);
  lines[7] = "seven";
  lines[9] = "nine";
  list->Assign(lines);
  // One signal covers the span from the first changed row to the last, 7 to 9, though row 8 keeps
  // its text.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 7);
  EXPECT_EQ(changes[0][1].value<QModelIndex>().row(), 9);
  EXPECT_EQ(list->Item(7), "seven");
  EXPECT_EQ(model->data(model->index(9, 0)).toString(), "nine");

  list->Assign(lines);
  EXPECT_EQ(changes.count(), 1) << "nothing changed, nothing reported";

  list->SetChecked(20, true);
  bool checks[256] = {};
  checks[20] = true;
  list->SetChecks(checks);
  // One signal came from the Assign and one from SetChecked; SetChecks, given the same ticks, adds
  // none.
  EXPECT_EQ(changes.count(), 2) << "a tick already set is not reported again";
  EXPECT_EQ(model->data(model->index(20, 0), Qt::CheckStateRole).value<Qt::CheckState>(),
            Qt::Checked);
  EXPECT_EQ(userTicks, 0) << "the program's ticks are not the user's";

  list->SetItemIndex(30);
  // Space toggles the current line, so row 30 has to be made current first.
  QTest::keyClick(ViewOf(list), Qt::Key_Space);
  EXPECT_TRUE(list->Checked(30));
  EXPECT_EQ(userTicks, 1);

  list->Assign(lines);
  EXPECT_FALSE(list->Checked(20)) << "a new assignment unticks every line";
  EXPECT_FALSE(list->Checked(30));
  EXPECT_THROW(list->Item(256), EListError);
}

}  // namespace
