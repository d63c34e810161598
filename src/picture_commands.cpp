#include "picture_commands.h"

#include <algorithm>
#include <filesystem>

#include "core/io_error.h"
#include "core/numbers.h"
#include "core/path_names.h"
#include "core/tiles/machine_tiles.h"
#include "framework/background.h"

namespace {

void ShowNoteOf(const std::string& note) {
  if (!note.empty()) ShowMessage(note);
}

}  // namespace

TPictureCommandSet::TPictureCommandSet(TForm& owner, TPaletteDocument& document,
                                       TFormRef<TPictureWindow>& preview)
    : Owner(owner), Doc(document), Preview(preview) {
  PictureDialog.Filter = "Pictures (*.png *.gif *.bmp *.jpg *.jpeg)|*.png;*.gif;*.bmp;*.jpg;*.jpeg";
  PictureSaveDialog.DefaultExt = "png";
  PictureSaveDialog.Filter = "Indexed PNG picture (*.png)|*.png";
  MachineSaveDialog.DefaultExt = "chr";
  MachineSaveDialog.Filter = "Tiles, with their map and palette beside them (*.chr)|*.chr";
  MachineSaveDialog.AsksToReplace = false;  // one question names every file replaced
}

bool TPictureCommandSet::OpenPicture() {
  return PictureDialog.Execute() && ShowPicture(PictureDialog.FileName);
}

bool TPictureCommandSet::ShowPicture(const std::string& path) {
  TPictureOpening opening = Doc.OpeningPicture(path);
  if (!RunOffWindowThread("Opening the picture",
                          [&](std::stop_token stop) { opening.Run(std::move(stop)); })) {
    return false;
  }
  // An open preview hears of the new picture from the document; a new one shows it at once.
  Doc.TakeOpenedPicture(std::move(opening));
  if (TPictureWindow* preview = Preview.Get()) preview->SetNote({});
  if (Preview.IsNull()) {
    Preview = new TPictureWindow(&Owner, Doc,
                                 {[this] { PaletteFromPicture(); }, [this] { ExportPicture(); },
                                  [this] { ExportForMachine(); }});
    Preview->Show();
  }
  // A second picture takes the open preview's place and brings it to the front.
  Preview->BringToFront();
  return true;
}

// With no palette the picture starts one of its own colours.
void TPictureCommandSet::ImagePreview() {
  if (!Doc.PaletteShown()) return PaletteFromPicture();
  OpenPicture();
}

// The preview's remap, when one runs, brings the entries Select unused reads.
void TPictureCommandSet::SelectUnused() {
  if (TPictureWindow* preview = Preview.Get()) return preview->SelectUnused();
  Doc.SelectUnused();
}

void TPictureCommandSet::PaletteFromPicture() {
  if (!Doc.Commands().PaletteFromPicture) return;
  if (!Doc.HasPicture() && !OpenPicture()) return;
  if (!Doc.PaletteShown()) Doc.NewPalette(Doc.Pictures().Path());
  TakeColours();
}

void TPictureCommandSet::StartFrom(const std::string& path) {
  if (!ShowPicture(path)) return;
  Doc.NewPalette(path);
  TakeColours();
}

void TPictureCommandSet::TakeColours() {
  std::optional<TPicturePalette> found = Doc.PictureToPalette();
  if (!found || !RunOffWindowThread("Making the palette from the picture",
                                    [&](std::stop_token stop) { found->Run(std::move(stop)); })) {
    return;
  }
  ShowNoteOf(Doc.TakePictureColours(*found));
  // Said once, where the picture is, and not in a box after every photograph.
  if (TPictureWindow* preview = Preview.Get()) {
    preview->SetNote(found->PreviewNote);
  } else {
    ShowNoteOf(found->PreviewNote);
  }
}

// The picture as the working palette shows it, in an indexed PNG.
void TPictureCommandSet::ExportPicture() {
  if (!Doc.Commands().ExportPicture) return;
  if (!PictureSaveDialog.Execute()) return;
  std::optional<TPictureExport> exporting = Doc.ExportingPicture(PictureSaveDialog.FileName);
  if (!exporting) return;
  if (RunOffWindowThread("Exporting the picture",
                         [&](std::stop_token stop) { exporting->Run(std::move(stop)); })) {
    PictureSaveDialog.OwnFile = PictureSaveDialog.FileName;  // the picture exported last
  }
}

// Its tiles, map (the Game Boy Color's attribute map too) and palette words: the tiles in the
// file the user names, the others beside it, named for it. Every file it would replace, but
// those it wrote last, is named in one question.
void TPictureCommandSet::ExportForMachine() {
  if (!Doc.Commands().ExportForMachine) return;
  const std::string& picture = Doc.Pictures().Path();
  if (picture != MachinePictureWritten || MachineFilesWritten.empty()) {
    MachineSaveDialog.FileName = PathBeside(picture, ".chr");  // the picture's name beside it
  }
  if (!MachineSaveDialog.Execute()) return;
  const std::vector<std::string> paths =
      MachineExportPaths(MachineSaveDialog.FileName, TileFormatOf(*Doc.View().Matched()));
  if (const std::optional<std::string> clash = MachineExportClash(paths)) {
    throw EFormatError(ExtractName(*clash) +
                       " would hold the tiles and another of the files: name the tiles' file "
                       "otherwise, such as " +
                       ExtractName(PathBeside(*clash, ".chr")));
  }
  std::optional<TMachineExport> exporting = Doc.ExportingForMachine(paths.front());
  if (!exporting) return;
  std::vector<std::string> names;
  std::vector<std::string> replaced;
  for (const std::string& path : paths) {
    names.push_back(ExtractName(path));
    std::error_code error;
    const bool writtenLast = std::find(MachineFilesWritten.begin(), MachineFilesWritten.end(),
                                       path) != MachineFilesWritten.end();
    if (!writtenLast && std::filesystem::exists(path, error)) replaced.push_back(names.back());
  }
  if (!replaced.empty() &&
      !AskReplace(Listed(replaced) + (replaced.size() == 1 ? " exists" : " exist") + ". Replace " +
                  (replaced.size() == 1 ? "it?" : "them?")))
    return;
  try {
    if (!RunOffWindowThread("Exporting for the machine",
                            [&](std::stop_token stop) { exporting->Run(std::move(stop)); })) {
      return;
    }
  } catch (const EFormatError& error) {
    throw EFormatError(Capitalised(error.what()));  // said in a box, as a sentence
  }
  MachinePictureWritten = picture;
  MachineFilesWritten = paths;
  ShowMessage("Wrote " + Listed(names) + ": " + exporting->Count + ".");
}
