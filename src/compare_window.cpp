/*
 * Lays out a resizable dialog that sets the document's palette beside another, one table row per
 * entry index, and hands its buttons' work back to the document. Refresh pulls the rows from the
 * document, remembers the last one shown for each index and rewrites only what changed. The
 * constructor leaves the table without colours until Refresh is called; ticking the check box
 * calls it as well.
 */
#include "compare_window.h"

#include <cstdio>

#include "core/numbers.h"
#include "core/palette_view.h"
#include "core/path_names.h"
#include "framework/settings.h"

namespace {

// The values serve as the table's column numbers, so their order must match the headings the
// constructor gives TTable: Index is "#", OurSwatch "This", and so on to Mark, whose heading is
// empty.
enum TColumn { Index, OurSwatch, OurChannels, TheirSwatch, TheirChannels, Distance, Mark };

}  // namespace

TCompareWindow::TCompareWindow(TForm* owner, TPaletteDocument& document)
    : TForm(TBorderStyle::Dialog, 560, 480, owner), Document(document) {
  SetCaption("Compare");
  FreeOnClose();
  SetCloseKeys({"Escape", "Ctrl+W"});
  // Wider to read every column, taller for more rows; beside the main window where the
  // screen has room.
  SetResizable(420, 300);
  SetPlaceBesideOwner();
  // A place saved under this same key by OnCloseQuery below is applied after the default
  // placement; with none stored the default stands.
  if (const std::optional<TWindowPlace> place = LoadWindowPlace("compare")) SetPlace(*place);
  OnCloseQuery = [this] {
    SaveWindowPlace("compare", Place());
    return true;
  };
  TWinControl* client = this;
  Names = new TLabel(client, {8, 8, 544, 16});
  Rows = new TTable(client, {8, 30, 544, 380},
                    {"#", "This", "R G B", "Other", "R G B", "Distance", ""});
  Rows->SetRowCount(PaletteSize);
  OnlyDifferences = new TCheckBox(client, "Only differences", {8, 418, 160, 20});
  OnlyDifferences->OnClick = [this] { Refresh(); };
  ThresholdEdit = new TLabeledEdit(client, "Threshold (distance)", {180, 432, 80, 20});
  ThresholdEdit->SetText("");
  // Each button wide enough for its caption in the desktop's font.
  SelectDifferencesButton = new TButton(client, "Select differences", {270, 430, 136, 25});
  SelectDifferencesButton->OnClick = [this] { SelectDifferencesClick(); };
  TakeButton = new TButton(client, "Take from the other", {412, 430, 140, 25});
  TakeButton->OnClick = [this] { Document.TakeFromOther(); };
  Names->SetAnchors({true, true, true, false});
  Rows->SetAnchors({true, true, true, true});
  // Held to the left and bottom edges without stretching, so the controls stay under the table
  // when it grows.
  for (TControl* below : std::initializer_list<TControl*>{OnlyDifferences, ThresholdEdit,
                                                          SelectDifferencesButton, TakeButton}) {
    below->SetAnchors({true, false, false, true});
  }
}

// A threshold typed in the window counts from now on; none when the box is empty.
void TCompareWindow::SelectDifferencesClick() {
  // The text is parsed before the document is touched, and the threshold is set before the
  // selection is asked for, because SelectDifferences takes no argument and has to work from what
  // the document holds.
  const std::string text = ThresholdEdit->Text();
  Document.SetCompareThreshold(text.empty() ? std::nullopt
                                            : std::optional<double>(StrToDistance(text)));
  Document.SelectDifferences();
}

void TCompareWindow::Refresh() {
  // Returning before ShownOnlyDifferences is updated means that a tick changed while nothing is
  // compared is still noticed by the next full refresh.
  if (!Document.Comparing()) return;
  const std::string names =
      ExtractName(Document.Path()) + " beside " + ExtractName(Document.ComparedWith().Path());
  if (Names->Caption() != names) Names->SetCaption(names);
  const bool onlyDifferences = OnlyDifferences->Checked();
  // A changed tick can hide or show rows whose colours are the same as before, so the visibility
  // of every row is set again in that pass.
  const bool filterChanged = onlyDifferences != ShownOnlyDifferences;
  ShownOnlyDifferences = onlyDifferences;
  for (const TEntryComparison& row : Document.Comparison()) {
    std::optional<TEntryComparison>& shown = Shown[static_cast<std::size_t>(row.Index)];
    // An index not shown yet has no stored row and never counts as the same, which fills the table
    // the first time. Differs is tested apart from the colours because a new threshold can change
    // it while both colours stay put.
    const bool same = shown && shown->Ours == row.Ours && shown->Theirs == row.Theirs &&
                      shown->Differs == row.Differs;
    if (!same) ShowRow(row);
    // With the filter on, an entry edited until it matches the other palette turns Differs off and
    // its row disappears here.
    if (!same || filterChanged) Rows->SetRowHidden(row.Index, onlyDifferences && !row.Differs);
    shown = row;
  }
  SetTakeEnabled(Document.Commands().TakeFromOther);
}

void TCompareWindow::ShowRow(const TEntryComparison& row) {
  // One decimal is shown, so a distance of 0.04 reads "0.0" while the last column may still carry
  // the unequal sign.
  char distance[16];
  std::snprintf(distance, sizeof distance, "%.1f", row.Distance);
  Rows->SetCell(row.Index, Index, IntToStr(row.Index));
  Rows->SetCellColor(row.Index, OurSwatch, row.Ours);
  Rows->SetCell(row.Index, OurChannels, ChannelsText(row.Ours));
  Rows->SetCellColor(row.Index, TheirSwatch, row.Theirs);
  Rows->SetCell(row.Index, TheirChannels, ChannelsText(row.Theirs));
  Rows->SetCell(row.Index, Distance, distance);
  Rows->SetCell(row.Index, Mark, row.Differs ? "\u2260" : "");
}

void TCompareWindow::SetTakeEnabled(bool enabled) {
  if (TakeButton->Enabled() != enabled) TakeButton->SetEnabled(enabled);
}
