/*
 * Cuts a path to what follows its last slash: "a/" gives "".
 */
#include "core/Tinvar_auxillary.h"

std::string ExtractName(const std::string& path) {
  const auto separator = path.rfind('/');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}
