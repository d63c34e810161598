// The file a palette document is named for: its path, the format it was read in, and the
// file that holds the palette's words, which a save may replace without a question; and how
// the window names it (the caption, the title) and where File/Save proposes to write.
#pragma once

#include <string>

#include "core/document/document_commands.h"
#include "core/formats/formats.h"

class TDocumentFile {
 public:
  const std::string& Path() const { return FilePath; }
  TFormat Format() const { return FileFormat; }
  // The path is named before the file is read, so a file that fails to read is named in the
  // error while the palette on screen stays.
  void Name(const std::string& path) { FilePath = path; }
  // The file named was read in format. Only a file of words is the palette's own: anything
  // else read (a picture, another program's palette) is never written over by Save.
  void Read(TFormat format);
  // A save wrote the palette's words to path.
  void Saved(const std::string& path);
  // The file File/Save proposes: the file read when it holds the palette's words (this
  // program's format or raw entries), or the one saved since; after any other import, a
  // file beside it named for what a save writes (title.col, or title.bin in an encoding
  // other than the program's own), which is never the file read.
  TSaveTarget SaveTarget(bool ownEncoding) const;
  // "Tinvar sea.col", or the whole path once View/File path chose it; the title always
  // names the file alone.
  std::string Caption() const;
  std::string Title() const;
  bool CaptionShowsPath() const { return ShowPath; }
  void ToggleCaptionPath() { ShowPath = !ShowPath; }

 private:
  std::string FilePath;
  std::string OwnFile;
  TFormat FileFormat = TFormat::Own;
  bool ShowPath = false;
};
