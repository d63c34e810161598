// The channel panel: ChannelValue's precision, the live preview through the real arrows and
// keys of the percentage boxes, and Apply, Cancel and the toggle.
#include <QTest>
#include <QToolButton>

#include "window_fixture.h"

namespace {

// Drives the channel panel by real key presses and mouse clicks and reads the outcome from the
// document, the boxes and the drawn swatches. Two entries are made the same grey and ticked, the
// panel is opened, and each step must change the preview while the working palette waits for
// Apply. The grey's channels are all 100, so one percent is one unit and the expected colours can
// be read straight off the percentages: 20 gives 120, -50 gives 50.
const TColor Grey = JoinColor({100, 100, 100});

class ChannelPanel : public MainWindowTest {
 protected:
  // Entries 1 and 2 grey, both ticked, and the panel open.
  void OpenPanelOnTwoGreys() {
    OpenSample();
    TickOneAndTwo();
    // The answer is queued before the click, which asks for the colour while it runs.
    TModalSeam::AnswerColor(Grey);
    MainForm->OneColorButton->Click();
    TickOneAndTwo();  // One color's redraw cleared them
    MainForm->ChannelButton->Click();
  }

  static void TickOneAndTwo() {
    MainForm->EntryList->SetChecked(1, true);
    MainForm->EntryList->SetChecked(2, true);
    MainForm->EntryListClickCheck();
  }

  // Types a percentage into a box, then presses the box's up or down key once.
  static void TypeThenStep(TLabeledEdit* box, const std::string& typed, Qt::Key key) {
    // The step counts from the typed number, so 19 and the up key leave 20 in the box.
    box->SetText(typed);
    QTest::keyClick(box->WidgetForTesting(), key);
  }

  static void ClickUpArrow(TUpDown* upDown) {
    // The arrow is found by its object name, so renaming that button breaks each test that clicks
    // it.
    QTest::mouseClick(upDown->WidgetForTesting()->findChild<QToolButton*>("Up"), Qt::LeftButton);
  }
};

TEST_F(ChannelPanel, OpensWithZeroesAndADisabledApply) {
  OpenPanelOnTwoGreys();
  EXPECT_TRUE(Doc().ChannelPanelOpen());
  EXPECT_TRUE(MainForm->ChannelPanel->Visible());
  EXPECT_TRUE(MainForm->ApplyButton->Visible());
  EXPECT_FALSE(MainForm->ApplyButton->Enabled());
  for (TLabeledEdit* box :
       {MainForm->RedPercentEdit, MainForm->GreenPercentEdit, MainForm->BluePercentEdit}) {
    EXPECT_EQ(box->Text(), "0");
  }
  EXPECT_EQ(Doc().Preview(), Doc().Working());
}

TEST_F(ChannelPanel, TheFirstArrowPressShowsOneAndPreviewsOnePercent) {
  OpenPanelOnTwoGreys();
  ClickUpArrow(MainForm->RedUpDown);
  EXPECT_EQ(MainForm->RedPercentEdit->Text(), "1");
  EXPECT_EQ(Doc().Preview()[1], JoinColor({101, 100, 100}));
  EXPECT_TRUE(MainForm->ApplyButton->Enabled());
  EXPECT_EQ(Doc().Working()[1], Grey) << "nothing is applied yet";
  // The escape takes exactly four hex digits, so the 1 after 2116 is the entry's number and not
  // part of the character.
  EXPECT_EQ(MainForm->EntryList->Item(1), "\u21161; 101 100 100") << "the list previews too";
}

TEST_F(ChannelPanel, ChangesToDifferentChannelsCombineAndStepsOnOneDoNotAccumulate) {
  OpenPanelOnTwoGreys();
  TypeThenStep(MainForm->RedPercentEdit, "19", Qt::Key_Up);
  EXPECT_EQ(MainForm->RedPercentEdit->Text(), "20");
  EXPECT_EQ(Doc().Preview()[1], JoinColor({120, 100, 100}));
  TypeThenStep(MainForm->GreenPercentEdit, "-49", Qt::Key_Down);
  EXPECT_EQ(Doc().Preview()[1], JoinColor({120, 50, 100}));
  // Red goes from 1 to 0 and the channel returns to 100, because a step is worked out from the
  // working colour and not from the 120 previewed before. Green keeps its 50.
  TypeThenStep(MainForm->RedPercentEdit, "1", Qt::Key_Down);
  EXPECT_EQ(Doc().Preview()[1], JoinColor({100, 50, 100}));

  for (int press = 0; press < 3; ++press) ClickUpArrow(MainForm->BlueUpDown);
  // The box passes through 1, 2 and 3. Were each percentage laid on the last preview, the blue
  // would end near 106 instead of 103.
  EXPECT_EQ(Doc().Preview()[2], JoinColor({100, 50, 103})) << "3 %, not 1 % three times over";
  EXPECT_EQ(Doc().Preview()[0], Doc().Working()[0]) << "an unticked entry keeps its colour";
}

TEST_F(ChannelPanel, TicksAndHighlightsSurviveEachStep) {
  OpenPanelOnTwoGreys();
  ClickUpArrow(MainForm->RedUpDown);
  EXPECT_TRUE(MainForm->EntryList->Checked(1));
  EXPECT_TRUE(MainForm->EntryList->Checked(2));
  EXPECT_FALSE(MainForm->EntryList->Checked(3));
  // The corner pixel belongs to the highlight frame, and the pixel four further in to the swatch's
  // own colour.
  EXPECT_EQ(Pixel(CellRect(1).Left, CellRect(1).Top), 0x0022AABB);
  EXPECT_EQ(Pixel(CellRect(1).Left + 4, CellRect(1).Top + 4), Doc().Preview()[1]);
  EXPECT_TRUE(MainForm->ChannelButton->Enabled());
}

TEST_F(ChannelPanel, StepsStayWithinPlusOrMinusOneHundredAndClampTheChannel) {
  OpenPanelOnTwoGreys();
  TypeThenStep(MainForm->RedPercentEdit, "100", Qt::Key_Up);
  EXPECT_EQ(MainForm->RedPercentEdit->Text(), "100");
  EXPECT_EQ(Doc().Preview()[1], JoinColor({200, 100, 100}));
  // One up from -150 would be -149, still out of range, so the box is set to -100 and the green
  // falls to 0.
  TypeThenStep(MainForm->GreenPercentEdit, "-150", Qt::Key_Up);
  EXPECT_EQ(MainForm->GreenPercentEdit->Text(), "-100");
  EXPECT_EQ(Doc().Preview()[1], JoinColor({200, 0, 100}));
}

TEST_F(ChannelPanel, TextThatIsNoNumberFailsTheStepAndChangesNothingElse) {
  OpenPanelOnTwoGreys();
  ClickUpArrow(MainForm->RedUpDown);
  // A copy taken before the failing step, so the comparison below is with the 1 % preview.
  const TPalette preview = Doc().Preview();
  TypeThenStep(MainForm->RedPercentEdit, "abc", Qt::Key_Up);

  // Stops the test here if no box was shown, since the lines below index the first one.
  ASSERT_EQ(TModalSeam::Boxes().size(), 1u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Error);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text, "'abc' is not a valid integer value.");
  EXPECT_EQ(MainForm->RedPercentEdit->Text(), "abc");
  EXPECT_EQ(Doc().Preview(), preview);
  EXPECT_TRUE(MainForm->EntryList->Checked(1));
}

TEST_F(ChannelPanel, ApplyKeepsThePreviewAndTheNextPressOpensAgain) {
  OpenPanelOnTwoGreys();
  TypeThenStep(MainForm->RedPercentEdit, "19", Qt::Key_Up);
  MainForm->ApplyButton->Click();

  EXPECT_EQ(Doc().Working()[1], JoinColor({120, 100, 100}));
  // The corner shows the entry's colour, so the highlight frame is gone after Apply.
  EXPECT_EQ(Pixel(CellRect(1).Left, CellRect(1).Top), JoinColor({120, 100, 100}));
  EXPECT_FALSE(MainForm->ChannelPanel->Visible());
  // Apply leaves its button in sight but disabled, whereas Cancel hides it.
  EXPECT_TRUE(MainForm->ApplyButton->Visible());
  EXPECT_FALSE(MainForm->ApplyButton->Enabled());
  EXPECT_FALSE(Doc().ChannelPanelOpen());

  TickOneAndTwo();
  MainForm->ChannelButton->Click();
  EXPECT_TRUE(MainForm->ChannelPanel->Visible());
  // The box starts from 0 again, not from the 20 that is already in the working colour.
  EXPECT_EQ(MainForm->RedPercentEdit->Text(), "0");
}

TEST_F(ChannelPanel, CancelAndASecondPressDiscardThePreview) {
  OpenPanelOnTwoGreys();
  ClickUpArrow(MainForm->RedUpDown);
  MainForm->ChannelCancelButton->Click();
  EXPECT_EQ(Doc().Working()[1], Grey);
  EXPECT_EQ(Pixel(CellRect(1).Left, CellRect(1).Top), Grey);
  EXPECT_FALSE(MainForm->ChannelPanel->Visible());
  EXPECT_FALSE(MainForm->ApplyButton->Visible());
  EXPECT_FALSE(Doc().ChannelPanelOpen());

  MainForm->ChannelButton->Click();  // the group buttons stay enabled through redraws
  // If this press had not opened the panel, the next would open it instead of closing it, so the
  // test stops here.
  ASSERT_TRUE(MainForm->ChannelPanel->Visible());
  MainForm->ChannelButton->Click();
  EXPECT_FALSE(MainForm->ChannelPanel->Visible())
      << "a press on an open panel closes it as Cancel does";
  EXPECT_FALSE(MainForm->ApplyButton->Visible());
}

TEST_F(ChannelPanel, SaveDuringAPreviewWritesTheWorkingColours) {
  OpenPanelOnTwoGreys();
  TypeThenStep(MainForm->RedPercentEdit, "49", Qt::Key_Up);
  TModalSeam::AnswerSave(Folder / "during.col");
  MainForm->SaveItem->Click();
  const auto saved = ReadBytes(Folder / "during.col");
  // 256 entries of two bytes each; entry 1 is therefore at bytes 2 and 3.
  ASSERT_EQ(saved.size(), 512u);
  const std::uint16_t grey = EncodeEntry(SplitColor(Grey));
  // The upper half of EncodeEntry's word is the byte that comes first in the file. The preview's
  // red is 150 at this point, so a save of the preview would write other bytes.
  EXPECT_EQ(saved[2], grey >> 8);
  EXPECT_EQ(saved[3], grey & 0xFF);
}

TEST_F(ChannelPanel, CancelAllRestoresTheFileButLeavesThePanelOpen) {
  OpenPanelOnTwoGreys();
  ClickUpArrow(MainForm->RedUpDown);
  MainForm->CancelAllItem->Click();
  // The grey given by One color goes too, as it was an edit made after loading.
  EXPECT_EQ(Doc().Working(), Doc().Loaded());
  EXPECT_TRUE(MainForm->ChannelPanel->Visible());
}

}  // namespace
