/*
 * Splits paths as plain text without asking the file system; the extension is sought only in the
 * name ExtractName returns, so a dot in a directory is ignored.
 */
#include "core/path_names.h"

std::string ExtractName(const std::string& path) {
  const auto separator = path.rfind('/');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = ExtractName(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  std::string extension = name.substr(dot);
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

std::string PathBeside(const std::string& path, const std::string& extension) {
  const std::string name = ExtractName(path);
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  // The directory part is kept as written: "a.b/c.d.png" with ".col" gives "a.b/c.d.col".
  return path.substr(0, path.size() - name.size()) + stem + extension;
}
