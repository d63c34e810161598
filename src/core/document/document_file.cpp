/*
 * Decides where a save goes: Read sets or clears the own file, Saved fills it if empty, and
 * SaveTarget offers it or else a path beside the named file.
 */
#include "core/document/document_file.h"

#include "core/path_names.h"

namespace {

const std::string CaptionPrefix = "Tinvar ";

}  // namespace

void TDocumentFile::Read(TFormat format) {
  FileFormat = format;
  OwnFile = HoldsWords(format) ? FilePath : std::string();
}

void TDocumentFile::Saved(const std::string& path) {
  // A later save to another path leaves the first target in place.
  if (OwnFile.empty()) OwnFile = path;  // it holds the palette's words now
}

TSaveTarget TDocumentFile::SaveTarget(bool ownEncoding) const {
  if (!OwnFile.empty()) return {OwnFile, true};
  return {PathBeside(FilePath, ownEncoding ? ".col" : ".bin"), false};
}

std::string TDocumentFile::Caption() const {
  return CaptionPrefix + (ShowPath ? FilePath : ExtractName(FilePath));
}

std::string TDocumentFile::Title() const {
  return CaptionPrefix + ExtractName(FilePath);
}
