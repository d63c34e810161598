/*
 * Sets up the About dialog and runs it as a small timed sequence. The constructor creates the
 * picture, a text panel that starts hidden, and the timer, whose handler calls ClockTick on this
 * same window. FormCreate then writes the captions made from resource strings and product
 * constants, and resets TickCount, the only state the sequence keeps.
 */
#include "about_window.h"

#include "core/version.h"
#include "framework/resources.h"

namespace {

const std::string AuthorHandle = "tinvar-crew";
const std::string LabelFont = "Courier New";
constexpr int LabelFontHeight = 11;  // 8 points

}  // namespace

TAboutWindow::TAboutWindow(TForm* owner) : TForm(TBorderStyle::Dialog, 292, 153, owner) {
  SetCaption("About program");
  SetFont(LabelFont, LabelFontHeight);
  FreeOnClose();
  TWinControl* client = this;

  Picture = new TImage(client, {0, 0, 292, 153});
  Picture->LoadPicture(":/about.jpg");
  Picture->SetStretch(true);

  // The panel has the picture's exact rectangle, so the texts take the place of the whole picture
  // while it is visible.
  TextPanel = new TPanel(client, {0, 0, 292, 153});
  TextPanel->SetColor(TSystemColor::MenuBar);
  TextPanel->SetVisible(false);
  ProductName = new TLabel(TextPanel, {8, 8, 270, 16});
  Version = new TLabel(TextPanel, {8, 32, 270, 16});
  Version->SetWordWrap(true);
  Comments = new TLabel(TextPanel, {8, 56, 281, 33});
  Comments->SetWordWrap(true);
  for (TLabel* label : {ProductName, Version, Comments}) label->SetFont(LabelFont, LabelFontHeight);
  Copyright = new TLabel(TextPanel, {8, 96, 233, 13});
  Copyright->SetWordWrap(true);
  Copyright->SetCaption("Copyright (c) 2026 Tinvar team");

  ClockTimer = new TTimer(this, 1000);
  ClockTimer->OnTimer = [this] { ClockTick(); };

  // The caption labels have no value until the lines above have run, so this call cannot move up.
  FormCreate();
}

void TAboutWindow::FormCreate() {
  ProductName->SetCaption(LoadStr("SSoftwareName") + ":" + Product::Name);
  Version->SetCaption(LoadStr("SVersion") + ":" + Product::ShortVersion);
  Comments->SetCaption(LoadStr("SComment") + ": " + " \"" + LoadStr("SCredit") + "\" (" +
                       AuthorHandle + ")");
  TickCount = 0;
}

// The picture alone for two seconds, the texts for three, the picture for one, then close.
void TAboutWindow::ClockTick() {
  // The tests are for equality, so each step happens on one tick only: 2 shows the texts, 5 hides
  // them, 6 closes.
  ++TickCount;
  if (TickCount == 2) TextPanel->SetVisible(true);
  if (TickCount == 5) TextPanel->SetVisible(false);
  if (TickCount == 6) Close();
}
