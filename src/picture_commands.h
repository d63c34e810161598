// The commands on the Image preview's picture: opening one (which starts a palette of its
// colours when none is open), Select unused, Palette from picture, Export picture and Export
// for the machine. The main window wires its menus to them, and the preview its own, with the
// same keys. They hold the dialogs they ask with and what Export for the machine wrote last.
#pragma once

#include <string>
#include <vector>

#include "core/document/palette_document.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "picture_window.h"

class TPictureCommandSet {
 public:
  // preview: the owner's Image preview, which the commands open and tell.
  TPictureCommandSet(TForm& owner, TPaletteDocument& document, TFormRef<TPictureWindow>& preview);

  // View/Image preview: a picture, chosen in a dialog, shown through the palette; with no
  // palette open, the palette made from it.
  void ImagePreview();
  // The picture at path in the preview, and a palette of its own from black.
  void StartFrom(const std::string& path);
  void SelectUnused();
  // Edit/Palette from picture: the preview's picture, or one chosen when there is none.
  void PaletteFromPicture();
  void ExportPicture();
  // File/Export for the machine: what the view's machine loads of the picture.
  void ExportForMachine();

  TOpenDialog PictureDialog;
  TSaveDialog PictureSaveDialog;
  TSaveDialog MachineSaveDialog;

 private:
  // Asks for a picture and shows it in the preview; false when none was opened.
  bool OpenPicture();
  bool ShowPicture(const std::string& path);
  // Palette from picture on the preview's picture, with its note in the preview's status.
  void TakeColours();

  TForm& Owner;
  TPaletteDocument& Doc;
  TFormRef<TPictureWindow>& Preview;
  // The picture Export for the machine wrote last, and its files, which it replaces without
  // a question.
  std::string MachinePictureWritten;
  std::vector<std::string> MachineFilesWritten;
};
