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
  // After a file failed to read: the name is again that of the file whose palette is shown.
  void NameHeld() { FilePath = HeldPath; }
  // The file named was read in format, its entries in words. Only a file of words is the
  // palette's own: anything else read (a picture, another program's palette) is never
  // written over by Save.
  void Read(TFormat format, const TEntryEncoding& words);
  // A palette of no file: "untitled", saved first in the working folder; or one named for the
  // picture it is made from, saved first beside it.
  void New(const std::string& picture = {});
  // A save wrote the palette's words to path in words.
  void Saved(const std::string& path, const TEntryEncoding& words);
  // The file of the palette's words that Save may replace, if any, and the words it holds.
  const std::string& WordsFile() const { return OwnFile; }
  const TEntryEncoding& WordsHeld() const { return OwnWords; }
  // Whether the words file, written in words, would hold other bytes than the palette's
  // words read or saved there: the palette's colours are kept apart, by the document.
  // Whether path is the words file itself, by whatever name.
  bool IsWordsFile(const std::string& path) const;
  bool WordsChangedTo(const TEntryEncoding& words) const {
    return !OwnFile.empty() && words != OwnWords;
  }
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
  std::string HeldPath;  // the file whose palette is shown
  std::string OwnFile;
  TEntryEncoding OwnWords = OwnEncoding;
  TFormat FileFormat = TFormat::Own;
  bool ShowPath = false;
};
