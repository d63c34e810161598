/*
 * Keeps the name a palette is shown under apart from the file Save may overwrite. Name sets the
 * path first, Read then commits it, and an empty OwnFile makes SaveTarget propose a file beside
 * it.
 */
#include "core/document/document_file.h"

#include <filesystem>

#include "core/path_names.h"

namespace {

const std::string CaptionPrefix = "Tinvar ";

const std::string Untitled = "untitled";

}  // namespace

void TDocumentFile::Read(TFormat format, const TEntryEncoding& words) {
  FileFormat = format;
  // Reached only after a successful read, so NameHeld can return here when a later one fails.
  HeldPath = FilePath;
  OwnFile = HoldsWords(format) ? FilePath : std::string();
  OwnWords = words;
}

void TDocumentFile::New(const std::string& picture) {
  FilePath = HeldPath = picture;
  OwnFile = {};
  FileFormat = TFormat::Own;
  OwnWords = OwnEncoding;
}

void TDocumentFile::Saved(const std::string& path, const TEntryEncoding& words) {
  if (OwnFile.empty()) OwnFile = path;  // it holds the palette's words now
  // A copy saved elsewhere leaves OwnFile and its words as they were.
  if (path == OwnFile) OwnWords = words;
}

TSaveTarget TDocumentFile::SaveTarget(bool ownEncoding) const {
  if (!OwnFile.empty()) return {OwnFile, true};
  const std::string& named = FilePath.empty() ? Untitled : FilePath;
  return {PathBeside(named, ownEncoding ? ".col" : ".bin"), false};
}

std::string TDocumentFile::Caption() const {
  if (FilePath.empty()) return CaptionPrefix + Untitled;
  return CaptionPrefix + (ShowPath ? FilePath : ExtractName(FilePath));
}

std::string TDocumentFile::Title() const {
  return CaptionPrefix + (FilePath.empty() ? Untitled : ExtractName(FilePath));
}

bool TDocumentFile::IsWordsFile(const std::string& path) const {
  std::error_code error;
  // With an error code, a missing file gives false instead of throwing, so Save writes it again.
  return !OwnFile.empty() && std::filesystem::equivalent(path, OwnFile, error);
}
