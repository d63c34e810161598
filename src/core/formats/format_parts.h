// The parts the palette formats share, and each family's readers and writers, for the
// formats' own units only: the program uses core/formats/formats.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/entry_encoding.h"
#include "core/formats/formats.h"

namespace FormatParts {

extern const std::string Rgb255;

// Refusals name the file, and the line of a text, then say what was found and expected.
[[noreturn]] void Refuse(const std::string& name, const std::string& what,
                         const std::string& expected);
[[noreturn]] void RefuseLine(const std::string& name, std::size_t line, const std::string& what,
                             const std::string& expected);

TColor Rgb(int r, int g, int b);
void Append(std::vector<std::uint8_t>& out, const std::string& text);
void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value);
// A file name without folder and extension, and as a C identifier.
std::string Stem(const std::string& name);
std::string Identifier(const std::string& name);

// Text formats (text_formats.cpp): GIMP, JASC, hex lists; written, the C header too.
std::vector<TColor> ReadGpl(std::span<const std::uint8_t> bytes, const std::string& name);
std::vector<TColor> ReadJasc(std::span<const std::uint8_t> bytes, const std::string& name);
std::vector<TColor> ReadHex(std::span<const std::uint8_t> bytes, const std::string& name);
std::vector<std::uint8_t> WriteText(TFormat format, const TPalette& palette,
                                    const std::string& name, const TEntryEncoding& encoding);

// Binary formats (binary_formats.cpp): RIFF, Adobe ACT, Animator.
std::vector<TColor> ReadRiff(std::span<const std::uint8_t> b, const std::string& name);
std::vector<TColor> ReadAct(std::span<const std::uint8_t> b, const std::string& name);
bool IsAnimatorWithHeader(std::span<const std::uint8_t> b);
std::vector<TColor> ReadAnimator(std::span<const std::uint8_t> b, const std::string& name);
std::vector<std::uint8_t> WriteRiff(const TPalette& palette);
std::vector<std::uint8_t> WriteAct(const TPalette& palette);

}  // namespace FormatParts
