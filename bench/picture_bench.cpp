// The picture benchmark: the palettes that tinvar quantize, pngquant and ImageMagick make for
// the same photographs, each scored the same way, and quantize's time beside pngquant's on a
// large photograph, all in one run.
//
// Score: the mean OKLab distance x 100 from every pixel to its nearest palette colour as an
// RGB565 file holds it (the program's rule: each channel's low bits dropped), no dithering.
// Lower is better. Every row prints; one that cannot be measured reads "error", and the run
// then exits 1.
//
// Usage: tinvar_picture_bench TINVAR WORKDIR BIG.png PHOTO.png...
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/images/picture_file.h"
#include "core/palette_entry.h"
#include "core/palette_reader.h"
#include "core/path_names.h"
#include "core/picture/quantize.h"
#include "core/picture/remap.h"
#include "framework/image_codec.h"

namespace {

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a command line, its output discarded; the seconds it took, or none when it failed.
std::optional<double> Run(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return took.count();
}

// The fastest of three runs: the least the machine's other work added.
std::optional<double> Fastest(const std::string& command) {
  std::optional<double> best;
  for (int i = 0; i < 3; ++i) {
    const std::optional<double> t = Run(command);
    if (!t) return std::nullopt;
    best = best ? std::min(*best, *t) : *t;
  }
  return best;
}

// How a peer's 8-bit palette is made an RGB565 one: each channel's low bits dropped (what a
// plain conversion does), or each colour to its nearest RGB565 colour in OKLab (what a
// careful user does).
enum class TRounding { DropBits, Nearest };

// The nearest RGB565 colour in OKLab, by a search of all 65,536.
TColor NearestRgb565(TColor colour) {
  static const std::vector<TColor> all = [] {
    std::vector<TColor> colours(65536);
    for (std::size_t cell = 0; cell < colours.size(); ++cell) {
      colours[cell] = TNearestEntries::CellColor(static_cast<std::uint16_t>(cell));
    }
    return colours;
  }();
  static const TNearestSearch search = [] {
    std::vector<TLab> labs;
    for (const TColor c : all) labs.push_back(LabOf(c));
    return TNearestSearch(labs);
  }();
  return all[static_cast<std::size_t>(search.Nearest(LabOf(colour)))];
}

// The colours of a palette file or an indexed picture, as RGB565 holds them when rounded so.
std::optional<std::vector<TColor>> StoredColours(const std::string& path, TRounding rounding) {
  try {
    const TPaletteRead read = ReadAnyPaletteFile(path, {}, QtImageCodec());
    std::vector<TColor> colours(read.Palette.begin(),
                                read.Palette.begin() + std::min(read.Colours, PaletteSize));
    for (TColor& c : colours) c = rounding == TRounding::DropBits ? FileColor(c) : NearestRgb565(c);
    return colours;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<double> Score(const std::vector<TColor>& pixels, const std::string& palette,
                            TRounding rounding = TRounding::DropBits) {
  const std::optional<std::vector<TColor>> colours = StoredColours(palette, rounding);
  if (!colours) return std::nullopt;
  return MeanDistance(pixels, *colours);
}

std::string Figure(std::optional<double> value, const char* format = "%.3f") {
  if (!value) return "error";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b == 0) return std::nullopt;
  return *a / *b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s TINVAR WORKDIR BIG.png PHOTO.png...\n", argv[0]);
    return 2;
  }
  const std::string tinvar = argv[1];
  const std::string work = argv[2];
  const std::string big = argv[3];
  bool failed = false;

  std::printf(
      "Palette quality: mean OKLab distance x 100 from each pixel to its nearest palette colour\n"
      "as an RGB565 file holds it (lower is better); the peers' palettes rounded to RGB565 by\n"
      "dropping low bits (drop) and to the nearest RGB565 colour in OKLab (near)\n");
  std::printf("%-18s %8s %10s %10s %10s %10s %12s %12s\n", "photograph", "tinvar", "pngq drop",
              "pngq near", "IM drop", "IM near", "/pngq drop", "/pngq near");
  double sumOurs = 0;
  double sumPngquant = 0;
  double sumPngquantNear = 0;
  bool everyOneBelowBoth = true;
  for (int i = 4; i < argc; ++i) {
    const std::string photo = argv[i];
    const std::string name = ExtractName(photo);
    std::vector<TColor> pixels;
    try {
      pixels = ReadPictureFile(photo, QtImageCodec()).Pixels;
    } catch (const std::exception&) {
    }
    const std::string ours = work + "/tinvar.col";
    const std::string pngquant = work + "/pngquant.png";
    const std::string magick = work + "/magick.png";
    std::optional<double> ourScore;
    std::optional<double> pngquantScore;
    std::optional<double> pngquantNear;
    std::optional<double> magickScore;
    std::optional<double> magickNear;
    if (!pixels.empty()) {
      if (Run(Quoted(tinvar) + " quantize " + Quoted(photo) + " " + Quoted(ours))) {
        ourScore = Score(pixels, ours);
      }
      if (Run("pngquant 256 --nofs --force --output " + Quoted(pngquant) + " " + Quoted(photo))) {
        pngquantScore = Score(pixels, pngquant);
        pngquantNear = Score(pixels, pngquant, TRounding::Nearest);
      }
      if (Run("convert " + Quoted(photo) + " -colors 256 +dither PNG8:" + Quoted(magick))) {
        magickScore = Score(pixels, magick);
        magickNear = Score(pixels, magick, TRounding::Nearest);
      }
    }
    std::printf("%-18s %8s %10s %10s %10s %10s %12s %12s\n", name.c_str(), Figure(ourScore).c_str(),
                Figure(pngquantScore).c_str(), Figure(pngquantNear).c_str(),
                Figure(magickScore).c_str(), Figure(magickNear).c_str(),
                Figure(Ratio(ourScore, pngquantScore)).c_str(),
                Figure(Ratio(ourScore, pngquantNear)).c_str());
    std::fflush(stdout);
    if (!ourScore || !pngquantScore || !pngquantNear || !magickScore || !magickNear) failed = true;
    if (ourScore && pngquantScore && pngquantNear) {
      sumOurs += *ourScore;
      sumPngquant += *pngquantScore;
      sumPngquantNear += *pngquantNear;
      everyOneBelowBoth &= *ourScore <= std::min(*pngquantScore, *pngquantNear);
    }
  }
  std::printf("%-18s %8s %10s %10s %10s %10s %12s %12s\n", "mean", "", "", "", "", "",
              Figure(Ratio(sumOurs, sumPngquant)).c_str(),
              Figure(Ratio(sumOurs, sumPngquantNear)).c_str());
  std::printf(
      "goals: at most pngquant's either way on every photograph (%s); below 0.95 of "
      "pngquant rounded to the nearest on average (%s)\n",
      everyOneBelowBoth ? "met" : "missed",
      Ratio(sumOurs, sumPngquantNear).value_or(1) < 0.95 ? "met" : "missed");

  std::printf("\nQuantise and map on %s, whole process, fastest of three (seconds)\n",
              ExtractName(big).c_str());
  // pngquant makes the palette and the picture mapped to it, dithered: so does tinvar here.
  const std::optional<double> ourTime =
      Fastest(Quoted(tinvar) + " quantize --picture " + Quoted(work + "/big_q.png") +
              " --dither fs " + Quoted(big) + " " + Quoted(work + "/big.col"));
  const std::optional<double> pngquantTime =
      Fastest("pngquant 256 --force --output " + Quoted(work + "/big_pq.png") + " " + Quoted(big));
  std::printf("%-18s %10s %10s %16s   (goal: below 0.5)\n", "", "tinvar", "pngquant",
              "tinvar/pngquant");
  std::printf("%-18s %10s %10s %16s\n", "quantise and map", Figure(ourTime).c_str(),
              Figure(pngquantTime).c_str(), Figure(Ratio(ourTime, pngquantTime)).c_str());
  if (!ourTime || !pngquantTime) failed = true;
  return failed ? 1 : 0;
}
