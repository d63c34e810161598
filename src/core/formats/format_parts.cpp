#include "core/formats/format_parts.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/path_names.h"

namespace FormatParts {

const std::string Rgb255 = "three whole numbers R G B from 0 to 255";

[[noreturn]] void Refuse(const std::string& name, const std::string& what,
                         const std::string& expected) {
  throw EFormatError(name + ": " + what + "; expected " + expected);
}

[[noreturn]] void RefuseLine(const std::string& name, std::size_t line, const std::string& what,
                             const std::string& expected) {
  Refuse(name + ", line " + std::to_string(line), what, expected);
}

TColor Rgb(int r, int g, int b) {
  return JoinColor(
      {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
}

void Append(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::string Stem(const std::string& name) {
  const std::string file = ExtractName(name);
  const std::size_t dot = file.rfind('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

namespace {

// Names a palette's array may not take: the keywords of C and C++, and what <stdint.h> and
// the headers around it define.
bool Taken(const std::string& id) {
  static const std::set<std::string> keywords = {
      "auto",       "break",         "case",         "char",
      "const",      "continue",      "default",      "do",
      "double",     "else",          "enum",         "extern",
      "float",      "for",           "goto",         "if",
      "inline",     "int",           "long",         "register",
      "restrict",   "return",        "short",        "signed",
      "sizeof",     "static",        "struct",       "switch",
      "typedef",    "union",         "unsigned",     "void",
      "volatile",   "while",         "bool",         "true",
      "false",      "alignas",       "alignof",      "and",
      "and_eq",     "asm",           "bitand",       "bitor",
      "catch",      "char8_t",       "class",        "compl",
      "concept",    "consteval",     "constexpr",    "constinit",
      "const_cast", "co_await",      "co_return",    "co_yield",
      "decltype",   "delete",        "dynamic_cast", "explicit",
      "export",     "friend",        "mutable",      "namespace",
      "new",        "noexcept",      "not",          "not_eq",
      "nullptr",    "operator",      "or",           "or_eq",
      "private",    "protected",     "public",       "reinterpret_cast",
      "requires",   "static_assert", "static_cast",  "template",
      "this",       "thread_local",  "throw",        "try",
      "typeid",     "typename",      "using",        "virtual",
      "wchar_t",    "xor",           "xor_eq",       "NULL"};
  if (keywords.count(id) != 0) return true;
  // Reserved for the implementation, or a type's name (POSIX keeps "_t" for its types).
  if (id[0] == '_' || id.find("__") != std::string::npos) return true;
  // The headers' own include guards (TINVAR_MD_T): a name equal to one would be the macro.
  if (id.rfind("TINVAR_", 0) == 0) return true;
  if (id.size() >= 2 && id.compare(id.size() - 2, 2, "_t") == 0) return true;
  // <stdint.h>'s limits and constant macros: INT8_MAX, UINT16_C, SIZE_MAX, ...
  const bool upper = std::all_of(id.begin(), id.end(), [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) ||
           std::isdigit(static_cast<unsigned char>(c)) || c == '_';
  });
  const auto endsWith = [&](const std::string& tail) {
    return id.size() > tail.size() && id.compare(id.size() - tail.size(), tail.size(), tail) == 0;
  };
  return upper && (endsWith("_MAX") || endsWith("_MIN") || endsWith("_C") || endsWith("_WIDTH"));
}

}  // namespace

// A C identifier made of a file's name: "sea-2.h" gives "sea_2"; a name C or <stdint.h> has
// taken gets a prefix: "int.h" gives "palette_int".
std::string Identifier(const std::string& name) {
  std::string id = Stem(name);
  for (char& c : id) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0])) || Taken(id)) {
    id = "palette_" + id;
  }
  return id;
}

}  // namespace FormatParts
