#include "picture_window.h"

#include "core/numbers.h"
#include "core/palette_view.h"
#include "core/path_names.h"
#include "framework/background.h"
#include "framework/settings.h"

namespace {

constexpr int PreviewWidth = 660;
constexpr int PreviewHeight = 500;
constexpr int StatusHeight = 22;

const TDither DitherChoices[] = {TDither::None, TDither::FloydSteinberg, TDither::Bayer,
                                 TDither::Pattern};
// The zoom of each item of the Zoom menu, in order; 0 fits.
const int ZoomChoices[] = {1, 2, 4, 8, 0};

}  // namespace

TPictureWindow::TPictureWindow(TForm* owner, TPaletteDocument& document,
                               const TPictureCommands& commands)
    : TForm(TBorderStyle::Single, PreviewWidth, PreviewHeight, owner), Document(document) {
  SetCaption("Image preview");
  FreeOnClose();
  SetCloseKeys({"Escape", "Ctrl+W"});
  // Any size the user likes, beside the main window where the screen has room.
  SetResizable(320, 240);
  SetPlaceBesideOwner();
  if (const std::optional<TWindowPlace> place = LoadWindowPlace("preview")) SetPlace(*place);
  TWinControl* client = this;
  View = new TPictureView(client, {0, 0, PreviewWidth, PreviewHeight - StatusHeight});
  View->OnPixelClick = [this](int x, int y, TShiftState shift) { PixelClick(x, y, shift); };
  View->OnPixelMove = [this](int x, int y, TShiftState) {
    View->SetHint(Document.PixelHintText(x, y));
    NamePicture(std::pair{x, y});
  };
  Status = new TLabel(client, {6, PreviewHeight - StatusHeight + 3, PreviewWidth - 12, 16});
  View->SetAnchors({true, true, true, true});
  Status->SetAnchors({true, false, true, true});

  ZoomMenu = AddMenu("Zoom", 'Z');
  SetMenuKey("F10");
  for (const int zoom : ZoomChoices) {
    TMenuItem* item = ZoomMenu->AddRadioItem(zoom == 0 ? "Fit" : IntToStr(zoom) + "\u00d7");
    item->OnClick = [this, zoom] { View->SetZoom(zoom); };
    item->SetShortCuts({"Ctrl+" + IntToStr(zoom)});  // Ctrl+0 fits
    ZoomItems.push_back(item);
  }
  ZoomItems.front()->SetChecked(true);
  // Ctrl and the wheel zoom by halves and doubles: the item of that zoom is checked, or none.
  View->OnZoomChanged = [this](double scale) {
    for (std::size_t i = 0; i < ZoomItems.size(); ++i) {
      ZoomItems[i]->SetChecked(ZoomChoices[i] != 0 && ZoomChoices[i] == scale);
    }
  };
  ZoomMenu->AddSeparator();
  TileGridItem = ZoomMenu->AddCheckItem("Tile grid");
  TileGridItem->SetShortCuts({"Ctrl+T"});
  TileGridItem->OnClick = [this] { ShowTileGrid(); };
  DitherMenu = AddMenu("Dithering", 'D');
  for (const char* caption : {"None", "Floyd\u2013Steinberg", "Ordered (8 \u00d7 8 Bayer)",
                              "Pattern (2 \u00d7 2, two entries)"}) {
    TMenuItem* item = DitherMenu->AddRadioItem(caption);
    const TDither dither = DitherChoices[DitherItems.size()];
    item->OnClick = [this, dither] { Redither(dither); };
    DitherItems.push_back(item);
  }
  // The main window's commands on the picture, with the same keys, so that they work here too.
  PictureMenu = AddMenu("Picture", 'P');
  const auto command = [this](const std::string& caption, const std::string& key,
                              const std::function<void()>& run) {
    TMenuItem* item = PictureMenu->Add(caption);
    item->SetShortCuts({key});
    item->OnClick = run;
    return item;
  };
  PaletteFromPictureItem =
      command("Palette from picture", "Ctrl+Shift+P", commands.PaletteFromPicture);
  ExportPictureItem = command("Export picture...", "Ctrl+Shift+E", commands.ExportPicture);
  ExportForMachineItem =
      command("Export for the machine...", "Ctrl+Shift+M", commands.ExportForMachine);
  // The picture is the preview's: closing the preview lets it go, once no work runs.
  OnCloseQuery = [this] {
    if (WorkRunning()) {
      StopWorkThen([this] { Close(); });
      return false;
    }
    SaveWindowPlace("preview", Place());
    Document.ClosePicture();
    return true;
  };
  PictureChanged();
  CommandsChanged(Document.Commands());  // as the picture's count leaves them
}

void TPictureWindow::PictureChanged() {
  if (!Document.HasPicture()) return;
  const TPicture& picture = Document.Pictures().Picture();
  SetCaption("Image preview - " + ExtractName(Document.Pictures().Path()));
  // With banks, every picture, an indexed one too, is drawn tile by tile from its colours.
  const bool banked = !Document.Banks().None();
  ShowTileGrid();
  NamePicture(std::nullopt);
  for (std::size_t i = 0; i < DitherItems.size(); ++i) {
    DitherItems[i]->SetEnabled(!picture.Indexed() || banked);
    DitherItems[i]->SetChecked(DitherChoices[i] == Document.Pictures().Dither());
  }
  View->SetPicture(picture.Width, picture.Height, Document.Pictures().ShownEntries());
  EntriesShown = Document.Pictures().EntriesFound();
  // A new picture larger than the view opens whole, at Fit; a new dithering keeps the zoom.
  if (Document.Pictures().Path() != ShownPath ||
      ShownSize != std::pair{picture.Width, picture.Height}) {
    ShownPath = Document.Pictures().Path();
    ShownSize = {picture.Width, picture.Height};
    const bool fit = View->LargerThanView();
    View->SetZoom(fit ? 0 : 1);
    for (std::size_t i = 0; i < ZoomItems.size(); ++i) {
      ZoomItems[i]->SetChecked(ZoomChoices[i] == (fit ? 0 : 1));
    }
  }
  ColoursChanged();
}

// What assistive tools read of the picture area: the picture, and the pixel under the
// pointer with its entry's colour and tick.
void TPictureWindow::NamePicture(std::optional<std::pair<int, int>> pixel) {
  if (!Document.HasPicture()) return;
  const TPicture& picture = Document.Pictures().Picture();
  std::string name = "Picture " + ExtractName(Document.Pictures().Path()) + ", " +
                     IntToStr(picture.Width) + " \u00d7 " + IntToStr(picture.Height);
  const std::optional<int> entry =
      pixel ? Document.Pictures().ShownPixelEntry(pixel->first, pixel->second) : std::nullopt;
  if (entry) {
    name += "; pixel " + IntToStr(pixel->first) + ", " + IntToStr(pixel->second) + ": entry #" +
            IntToStr(*entry) + ", " + ChannelsText(Document.Pictures().Colours()[*entry]) +
            (Document.Ticks()[*entry] ? ", ticked" : ", not ticked");
  }
  View->SetAccessibleName(name);
}

void TPictureWindow::ShowTileGrid() {
  const TTileSize tile = Document.View().Tile;
  View->SetTileGrid(TileGridItem->Checked() ? std::optional(std::pair{tile.Width, tile.Height})
                                            : std::nullopt);
}

void TPictureWindow::ColoursChanged() {
  if (!Document.HasPicture()) return;
  // An indexed picture keeps its pixels; any other picture's nearest entries may change: it
  // shows the entries found last, in the new colours, until its remap beside the window
  // brings the new ones.
  TPicturePreview& pictures = Document.Pictures();
  const std::vector<std::uint8_t>& entries = pictures.ShownEntries();
  if (EntriesShown != pictures.EntriesFound()) {
    const TPicture& picture = pictures.Picture();
    View->SetPicture(picture.Width, picture.Height, entries);
    EntriesShown = pictures.EntriesFound();
  }
  View->SetColours(pictures.SwatchColours());
  ShowStatus();
  RemapBeside();
}

// Every remap runs beside the window and the latest wins: an edit, or another dithering,
// while one runs stops it and starts its own.
void TPictureWindow::RemapBeside() {
  std::optional<TPictureDithering> remap = Document.Pictures().Remapping();
  if (!remap) return;
  auto job = std::make_shared<TPictureDithering>(std::move(*remap));
  Remaps.Start([job](std::stop_token stop) { job->Run(std::move(stop)); },
               [this, job] {
                 if (Document.Pictures().TakeRemap(std::move(*job))) PictureChanged();
                 if (UnusedAsked && !Document.UnusedAwaitRemap()) SelectUnused();
               });
}

// On an 18-megapixel picture the entries take a fifth of a second to find: the window's
// thread waits for none of it.
void TPictureWindow::SelectUnused() {
  UnusedAsked = Document.UnusedAwaitRemap();
  if (!UnusedAsked) Document.SelectUnused();
}

// The picture's size and how it is drawn, the vision simulated, and on a machine of tiles
// how many tiles it takes of those the map can name.
void TPictureWindow::ShowStatus() {
  const TPicture& picture = Document.Pictures().Picture();
  const std::string simulated = VisionStatusText(Document.Commands().View.Vision);
  const std::string tiles = Document.Pictures().MachineTilesText();
  Document.MachineTilesCounted();
  Status->SetCaption(IntToStr(picture.Width) + " \u00d7 " + IntToStr(picture.Height) +
                     (!Document.Banks().None() ? ", each tile drawn from one bank"
                      : picture.Indexed() ? ", indexed: each pixel shows the entry of its index"
                                          : ", each pixel shows its nearest entry") +
                     (simulated.empty() ? "" : "; " + simulated) +
                     (tiles.empty() ? "" : "; " + tiles) + (Note.empty() ? "" : ". " + Note));
}

void TPictureWindow::CommandsChanged(const TCommandStates& states) {
  PaletteFromPictureItem->SetEnabled(states.PaletteFromPicture);
  ExportPictureItem->SetEnabled(states.ExportPicture);
  ExportForMachineItem->SetEnabled(states.ExportForMachine);
}

void TPictureWindow::SetNote(const std::string& note) {
  Note = note;
  ShowStatus();
}

void TPictureWindow::PixelClick(int x, int y, TShiftState shift) {
  const std::optional<int> entry = Document.Pictures().ShownPixelEntry(x, y);
  if (!entry) return;
  Document.FocusEntry(*entry);
  if (shift.Ctrl) Document.ToggleTick(*entry);
}

// The dithering is the preview's alone: nothing of the palette or its commands depends on it.
void TPictureWindow::Redither(TDither dither) {
  if (!Document.HasPicture() || dither == Document.Pictures().Dither()) return;
  Document.Pictures().SetDither(dither);
  PictureChanged();
}
