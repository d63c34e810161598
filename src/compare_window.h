// The Compare window: the working palette beside another, entry by entry, following every
// edit. It belongs to the main window and is not modal; its buttons act on the main window's
// document.
#pragma once

#include "core/document/palette_document.h"
#include "framework/forms.h"
#include "framework/table.h"

class TCompareWindow : public TForm {
 public:
  TCompareWindow(TForm* owner, TPaletteDocument& document);

  TLabel* Names;
  TTable* Rows;
  TCheckBox* OnlyDifferences;
  TLabeledEdit* ThresholdEdit;
  TButton* SelectDifferencesButton;
  TButton* TakeButton;

  // Shows the comparison as the document holds it now, rewriting only the rows that changed.
  void Refresh();
  void SetTakeEnabled(bool enabled);

 private:
  void SelectDifferencesClick();
  void ShowRow(const TEntryComparison& row);

  TPaletteDocument& Document;
  std::vector<std::optional<TEntryComparison>> Shown =
      std::vector<std::optional<TEntryComparison>>(PaletteSize);
  bool ShownOnlyDifferences = false;
};
