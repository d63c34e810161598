/*
 * Builds the About dialog in its constructor, then leaves it to a one-second timer. The
 * constructor lays the picture and a hidden text panel of the same size over the whole form, and
 * calls FormCreate last to fill in the captions. From then on each tick advances TickCount, which
 * alone decides when the panel shows, hides and the form closes.
 */
#include "about_unit.h"

#include "core/version.h"
#include "framework/resources.h"

TFormRef<TAboutBox> AboutBox;

namespace {

const std::string AuthorHandle = "tinvar-crew";
const std::string LabelFont = "Courier New";
constexpr int LabelFontHeight = 11;  // 8 points

}  // namespace

TAboutBox::TAboutBox(TForm* owner) : TForm(TBorderStyle::Dialog, 292, 153, owner) {
  SetCaption("About program");
  SetFont(LabelFont, LabelFontHeight);
  FreeOnClose();
  TWinControl* client = this;

  Image1 = new TImage(client, {0, 0, 292, 153});
  Image1->LoadPicture(":/about.jpg");
  Image1->SetStretch(true);

  Panel1 = new TPanel(client, {0, 0, 292, 153});
  Panel1->SetColor(TSystemColor::MenuBar);
  Panel1->SetVisible(false);
  // The labels are children of Panel1, so switching the panel's visibility shows or hides all the
  // texts at once.
  ProductName = new TLabel(Panel1, {8, 8, 270, 16});
  Version = new TLabel(Panel1, {8, 32, 270, 16});
  Version->SetWordWrap(true);
  Comments = new TLabel(Panel1, {8, 56, 281, 33});
  Comments->SetWordWrap(true);
  for (TLabel* label : {ProductName, Version, Comments}) label->SetFont(LabelFont, LabelFontHeight);
  Copyright = new TLabel(Panel1, {8, 96, 233, 13});
  Copyright->SetWordWrap(true);
  Copyright->SetCaption("Copyright (c) 2026 Tinvar team");

  Timer1 = new TTimer(this, 1000);
  Timer1->OnTimer = [this] { Timer1Timer(); };

  // This must follow the creation of the labels, whose pointers FormCreate uses.
  FormCreate();
}

void TAboutBox::FormCreate() {
  ProductName->SetCaption(LoadStr("SSoftwareName") + ":" + Product::Name);
  Version->SetCaption(LoadStr("SVersion") + ":" + Product::ShortVersion);
  Comments->SetCaption(LoadStr("SComment") + ": " + " \"" + LoadStr("SCredit") + "\" (" +
                       AuthorHandle + ")");
  TickCount = 0;
}

// The picture alone for two seconds, the texts for three, the picture for one, then close.
void TAboutBox::Timer1Timer() {
  // Counting comes before the tests, so the first tick, one second in, gives 1 and changes
  // nothing.
  ++TickCount;
  if (TickCount == 2) Panel1->SetVisible(true);
  if (TickCount == 5) Panel1->SetVisible(false);
  if (TickCount == 6) Close();
}
