/*
 * Carries out the windowless palette and picture commands: it reads palettes or pictures through
 * the core, works on 256-entry palettes, and returns an exit status instead of letting the
 * expected failures escape. The picture commands share one path: names are checked first, the
 * picture is read, its colours are fitted or matched, and outputs are made from the resulting
 * entries. They run inside Reported, which catches EFormatError and lack of memory, so I/O errors
 * from reading a palette or writing tile files are turned into EFormatError on the way. Convert,
 * info and diff catch for themselves, because a failure means something different in each. Two
 * forms of a palette travel side by side, the colours kept in the file and the colours shown on a
 * machine, and each output must take the right one.
 */
#include "cli/commands.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "core/compare.h"
#include "core/file_set.h"
#include "core/images/picture_file.h"
#include "core/io_error.h"
#include "core/numbers.h"
#include "core/palette_view.h"
#include "core/path_names.h"
#include "core/picture/bank_quantize.h"
#include "core/picture/quantize.h"
#include "core/safe_write.h"
#include "core/tiles/tile_set.h"

namespace {

// A palette named on the command line; its note goes to the error stream. Throws
// EFormatError naming the file.
TPaletteRead ReadPaletteFileArgument(const std::string& path, const TPaletteSource& source,
                                     const TImageCodec& images, std::ostream& errors) {
  // An EInOutError does not match the handlers in Reported, so it is rethrown here as an
  // EFormatError, with the path put in front.
  try {
    TPaletteRead read = ReadAnyPaletteFile(path, source, images);
    // A note is no failure: the palette is still returned and the exit status does not change.
    if (!read.Note.empty()) errors << path << ": " << read.Note << '\n';
    return read;
  } catch (const EInOutError& error) {
    throw EFormatError(path + ": " + error.what());
  }
}

TPalette ReadPaletteArgument(const std::string& path, const TPaletteSource& source,
                             const TImageCodec& images, std::ostream& errors) {
  // For callers that need only the colours; AtLevels also needs the format and encoding that this
  // drops.
  return ReadPaletteFileArgument(path, source, images, errors).Palette;
}

// Between a format of words and an 8-bit one, each colour crosses at the levels chosen: the
// words' fields widened to them, or an 8-bit colour to the field of its nearest level.
TPalette AtLevels(const TPaletteRead& read, TFormat to, const TConversion& conversion) {
  TPalette palette = read.Palette;
  const bool wordsIn = HoldsWords(read.Format);
  // Levels matter only where words meet 8-bit colours. Words to words and 8-bit to 8-bit return
  // the colours as read, as does the Shifted setting in either direction.
  if (conversion.Levels == TLevels::Shifted || wordsIn == HoldsWords(to)) return palette;
  const std::optional<TEntryEncoding>& machine = conversion.Source.MachineWords;
  // Whose fields count, in order: the machine's when one is named, else those of the file read
  // when it holds words, else those of the file to be written, which are OwnEncoding for
  // TFormat::Own and the chosen ToEncoding for other formats.
  const TEntryEncoding& words = machine ? *machine
                                : wordsIn
                                    ? read.Encoding
                                    : (to == TFormat::Own ? OwnEncoding : conversion.ToEncoding);
  for (TColor& c : palette) {
    // On the way in, the colour is first put back into its word by EncodedColor, since
    // LevelledColor works from the word's fields and not from an 8-bit colour. Both directions
    // must use the same encoding, or the fields would be cut differently.
    c = wordsIn ? LevelledColor(EncodedColor(c, words), words, conversion.Levels)
                : UnlevelledColor(c, words, conversion.Levels);
  }
  return palette;
}

// The colours as they are seen on a machine or at other levels than the program's, or as kept.
TPalette SeenColours(const TPalette& palette, const TMachineView& view) {
  return view.Machine != nullptr || view.Levels != TLevels::Shifted ? view.Shown(palette) : palette;
}

void WriteOutput(const std::string& path, std::span<const std::uint8_t> bytes) {
  try {
    WriteFileSafely(path, bytes);
  } catch (const EInOutError& error) {
    throw WriteFailure(path, error);
  }
}

// Runs a picture command's work: 0 when done, 1 with its message on the error stream.
int Reported(const std::string& picture, const char* verb, std::ostream& errors,
             const std::function<void()>& work) {
  try {
    work();
    // Reached whenever the work returns without throwing, so an early return inside a command's
    // lambda, as in RunQuantize without a picture, counts as done.
    return 0;
  } catch (const EFormatError& error) {
    errors << error.what() << '\n';
  } catch (const std::bad_alloc&) {
    // bad_alloc carries no file name, so the message takes the picture and the verb from the
    // caller, while an EFormatError is expected to name its file already.
    errors << picture << ": too large to " << verb << " in the memory there is\n";
  }
  // Both handlers fall through to here; an exception of another type passes on to the caller.
  return 1;
}

// A picture drawn in tiles whose edge tiles are cut short: the user hears how.
void NoteCutTiles(const std::string& path, const TPicture& picture, const TBankLayout& banks,
                  TTileSize tile, std::ostream& errors) {
  // Without banks no tile limits the colours, so a picture whose size is not a multiple of the
  // tile needs no note.
  if (banks.None()) return;
  const std::string note = PartTilesNote(picture.Width, picture.Height, tile);
  if (!note.empty()) errors << path << ": " << note << '\n';
}

}  // namespace

int RunConvert(const TConversion& conversion, const TImageCodec& images, std::ostream& errors) {
  // Checked over the whole run before the first file is read: a collision stops the command with
  // nothing converted.
  if (const std::optional<std::string> collision = CollidingOutputs(conversion)) {
    errors << *collision << '\n';
    return 1;
  }
  const TPaletteSource& source = conversion.Source;
  int status = 0;
  // A set, so that a folder receiving many outputs is synced once, after the loop, and not once
  // for each file.
  std::set<std::string> folders;
  for (const std::string& input : conversion.Inputs) {
    try {
      // Inside the try on purpose: a format that cannot be settled is reported like a failed read,
      // and the loop goes on.
      const TFormat to = OutputFormat(conversion.To, conversion.Output);
      const TPalette palette =
          AtLevels(ReadPaletteFileArgument(input, source, images, errors), to, conversion);
      const std::string output = ConvertedPath(conversion, input, to);
      // The palette has already crossed levels in AtLevels. The format given here has the
      // machine's words applied, while AtLevels was given the plain one.
      WriteConverted(input, output, WordsWrittenAs(to, source.MachineWords), palette,
                     conversion.ToEncoding, images);
      // Comes after the write, so a folder is remembered only if some output in it was written.
      folders.insert(std::filesystem::path(output).parent_path().string());
    } catch (const std::exception& error) {
      errors << error.what() << '\n';
      // Never set back to 0: one failed input among ten gives exit status 1 even when the other
      // nine are converted.
      status = 1;
    }
  }
  // An output such as "a.pal" has an empty parent path, which stands for the current folder, hence
  // the ".".
  for (const std::string& folder : folders) SyncFolder(folder.empty() ? "." : folder);
  return status;
}

int RunInfo(const std::string& path, const TPaletteSource& source, const TMachineView& view,
            const TImageCodec& images, std::ostream& out, std::ostream& errors) {
  const TVision vision = view.Vision;
  try {
    const TPalette palette = ReadPaletteArgument(path, source, images, errors);
    // Both palettes are needed below: the channels are printed from the shown one, the file bytes
    // from the kept one.
    const TPalette shown = SeenColours(palette, view);
    for (int i = 0; i < PaletteSize; ++i) {
      const TRgbBytes rgb = SplitColor(shown[i]);
      // A byte sent to a stream as it is would come out as a character; int makes it print as a
      // number, 65 and not A.
      out << i << '\t' << int{rgb.Red} << '\t' << int{rgb.Green} << '\t' << int{rgb.Blue} << '\t'
          << FileWordText(palette[i], view.Encoding);
      // The three further columns appear only when a vision is simulated, so a script reading the
      // lines must not count on them.
      if (vision != TVision::Normal) {
        // The eye sees the colour shown, not the one kept.
        const TRgbBytes seen = SplitColor(SimulatedColor(shown[i], vision));
        out << '\t' << int{seen.Red} << '\t' << int{seen.Green} << '\t' << int{seen.Blue};
      }
      out << '\n';
    }
    return 0;
  } catch (const std::exception& error) {
    errors << error.what() << '\n';
    return 1;
  }
}

int RunDiff(const std::string& first, const std::string& second, const TPaletteSource& source,
            const TMachineView& view, std::optional<double> threshold, const TImageCodec& images,
            std::ostream& out, std::ostream& errors) {
  TPalette ours{};
  TPalette theirs{};
  // Either read failing returns 2 at once, which keeps trouble apart from the 1 that means
  // different. When the first file fails the second is not read, so one message is printed.
  try {
    ours = SeenColours(ReadPaletteArgument(first, source, images, errors), view);
    theirs = SeenColours(ReadPaletteArgument(second, source, images, errors), view);
  } catch (const std::exception& error) {
    errors << error.what() << '\n';
    return 2;
  }
  bool differ = false;
  // Both palettes have been through SeenColours with the same view, so two files that keep
  // different values but show alike on the machine compare as the same.
  for (const TEntryComparison& row : ComparePalettes(ours, theirs, std::nullopt, threshold)) {
    if (!row.Differs) continue;
    differ = true;
    // Holds 15 characters and the closing zero, enough for 13 digits, the point and one decimal;
    // snprintf cuts anything longer and does not write past the end.
    char distance[16];
    std::snprintf(distance, sizeof distance, "%.1f", row.Distance);
    out << row.Index << '\t' << ChannelsText(row.Ours) << '\t' << ChannelsText(row.Theirs) << '\t'
        << distance << '\n';
  }
  // Only rows that passed the Differs test set the flag, so a difference that the comparison lets
  // through under the threshold leaves the status at 0.
  return differ ? 1 : 0;
}

// remap writes a PNG: an output named as another format would be misread later.
void RefuseOtherThanPng(const std::string& output) {
  const std::string extension = ExtensionOf(output);
  // No extension is let through, as is one no format claims: "out" and "out.xyz" pass, while
  // "out.jpg" is refused below.
  if (extension.empty() || extension == ".png") return;
  // JPEG is named by hand beside the extensions that the table of formats lists.
  bool known = extension == ".jpg" || extension == ".jpeg";
  for (const TFormatInfo& info : Formats()) {
    for (const std::string& known_extension : info.Extensions)
      known |= known_extension == extension;
  }
  if (known) {
    throw EFormatError(output + ": the name says another format than PNG, which remap writes");
  }
}

int RunRemap(const TRemapJob& job, const TImageCodec& images, std::ostream& errors) {
  return Reported(job.Picture, "remap", errors, [&] {
    RefuseOtherThanPng(job.Output);
    // Comes before the reads and the write: writing onto the picture or the palette would destroy
    // an input of this very command.
    RefuseOutputOntoInput(job.Output, {job.Picture, job.Palette});
    const TPalette palette = ReadPaletteArgument(job.Palette, job.Source, images, errors);
    const TPicture picture = ReadPictureFile(job.Picture, images);
    NoteCutTiles(job.Picture, picture, job.View.Banks, job.View.Tile, errors);
    // The same colours serve for matching and for the PNG's colour table, so each index written
    // means the colour it was matched to.
    const TPalette colours = job.View.Shown(palette);
    const std::vector<std::uint8_t> entries =
        RemapTiles(picture, colours, job.View.Banks, job.View.Tile, job.Dither);
    WriteOutput(job.Output,
                images.WriteIndexedPng(picture.Width, picture.Height, entries, colours));
  });
}

int RunQuantize(const TQuantizeJob& job, const TImageCodec& images, std::ostream& errors) {
  return Reported(job.Image, "quantize", errors, [&] {
    const bool onMachine = job.View.Machine != nullptr;
    const TBankLayout& layout = job.View.Banks;
    // On a machine the output's words take the view's encoding; off one, nullopt passes no machine
    // encoding on.
    const TFormat to = WordsWrittenAs(OutputFormat(job.To, job.Output),
                                      onMachine ? std::optional(job.View.Encoding) : std::nullopt);
    RefuseOutputOntoInput(job.Output, {job.Image});
    // The picture is optional, so its name is checked only when given, and before the image is
    // read: a bad name costs no decoding and leaves no palette file behind.
    if (!job.Picture.empty()) {
      RefuseOtherThanPng(job.Picture);
      RefuseOutputOntoInput(job.Picture, {job.Image});
      RefuseOneFileForTwoOutputs(job.Output, job.Picture);
    }
    const TPicture picture = ReadPictureFile(job.Image, images);
    // On a machine the colours are its own whatever the file's format.
    const TEntryEncoding encoding =
        onMachine ? job.View.Encoding : EncodingOfOutput(to, job.ToEncoding);
    // Fitted among the colours the machine shows; off a machine the file's colours are drawn.
    const TShownCodes codes(encoding, onMachine ? job.View.Levels : TLevels::Shifted);
    NoteCutTiles(job.Image, picture, layout, job.View.Tile, errors);
    // Starts zeroed, which is black, so entries that the branches below do not fill stay black.
    TPalette palette{};
    // This table is kept only without banks, when the picture is indexed and the table is no
    // larger than the number of colours asked for. With 16 colours asked, a table of 16 is encoded
    // in place, index for index, while one of 17 goes through QuantizeColours.
    const std::vector<TColor>& table = picture.ColourTable;
    if (!layout.None()) {
      const TBankColours banks = QuantizeBanks(picture, job.View.Tile, layout, codes, palette, {});
      // The fitted colours still have to be put where the layout wants its banks. PixelEntries is
      // given the same layout, so both must use this one.
      palette = PlaceBanks(palette, banks, layout);
      // A warning, not a failure: the palette is still written and the exit status stays 0.
      if (!banks.Packed) {
        errors << job.Image << ": the tiles' colours do not fit in " << BankLayoutTitle(layout)
               << ": each tile is drawn with the nearest colours of its bank\n";
      }
    } else if (picture.Indexed() && table.size() <= static_cast<std::size_t>(job.Colours)) {
      // An indexed picture's pixels name their entries: its own table, index for index, as
      // Palette from picture takes it.
      for (std::size_t i = 0; i < table.size(); ++i) palette[i] = EncodedColor(table[i], encoding);
    } else {
      const std::vector<TColor> colours = QuantizeColours(picture.Pixels, job.Colours, codes);
      // Fills from entry 0 on, so job.Colours must not ask for more than PaletteSize.
      std::copy(colours.begin(), colours.end(), palette.begin());
    }
    // What the machine shows of the palette (its own words, whatever the output's format),
    // the conversion remap and info make of the file written: 8-bit formats and the picture
    // get those colours.
    const TPalette shown = onMachine ? job.View.Shown(palette) : palette;
    // Word formats get the kept colours and 8-bit ones the shown colours. Giving shown colours to
    // a word format would apply the machine's view again when the file is next read for that
    // machine. Off a machine the two palettes are the same.
    WriteOutput(job.Output, WritePaletteAs(to, HoldsWords(to) ? palette : shown, job.Output, images,
                                           job.ToEncoding));
    // Ends the work, not the function: Reported then returns 0.
    if (job.Picture.empty()) return;
    // Matched against the shown colours because the same palette becomes the PNG's colour table.
    const std::vector<std::uint8_t> entries =
        PixelEntries(picture, shown, layout, job.View.Tile, job.Dither);
    WriteOutput(job.Picture, images.WriteIndexedPng(picture.Width, picture.Height, entries, shown));
  });
}

namespace {

// The files a tiles command writes but its picture, each raw or, named .h, a C header; the
// tiles, map and attributes only where there is a format of tiles.
std::vector<TSetFile> MachineFiles(const TTilesJob& job, const TMachineTiles& tiles,
                                   const TTileFormat* format, const TBankLayout& layout,
                                   const TPalette& palette) {
  const auto made = [&](const std::string& path, const std::vector<std::uint8_t>& bytes, bool words,
                        bool wordsBigEndian, const std::string& what) {
    // Raw outputs ignore the word and byte order arguments, since the bytes are already laid out;
    // only the header text needs them, to print its values.
    if (ExtensionOf(path) != ".h") return bytes;
    const std::string text = TileHeader(path, bytes, words, wordsBigEndian, what);
    return std::vector<std::uint8_t>(text.begin(), text.end());
  };
  // The machine must be set: it is dereferenced even when only the palette is asked for.
  const std::string machine = job.View.Machine->Title;
  std::vector<TSetFile> files;
  // An empty name means the output was not asked for. RunTileSet relies on this, blanking names to
  // pick which files a call makes.
  if (format != nullptr && !job.Tiles.empty()) {
    files.push_back(
        {job.Tiles, made(job.Tiles, TileBytes(tiles, *format), false, false,
                         machine + " tiles, " + std::to_string(tiles.Depth) + " bits a pixel")});
  }
  if (format != nullptr && !job.Map.empty()) {
    // Each Game Boy Color map cell is one byte, so its header lists bytes; the other kinds' maps
    // are listed as words in the format's byte order.
    files.push_back(
        {job.Map, made(job.Map, MapBytes(tiles, *format), format->Kind != TTileMachine::Gbc,
                       MapWordsBigEndian(*format), machine + " map")});
  }
  if (format != nullptr && !job.Attributes.empty()) {
    files.push_back({job.Attributes, made(job.Attributes, AttributeBytes(tiles, *format), false,
                                          false, machine + " attribute map")});
  }
  // Does not ask for a format: a machine without tiles still gets its palette.
  if (!job.Palette.empty()) {
    const TEntryEncoding& encoding = job.View.Encoding;
    // The banks fitted, loaded from the palette offset on: within colour memory.
    files.push_back({job.Palette, made(job.Palette, PaletteBytes(palette, layout, encoding), true,
                                       encoding.Bytes == TByteOrder::HighFirst,
                                       machine + " palette words, " + EncodingTitle(encoding))});
  }
  return files;
}

// A Game Boy Color map says only a tile number a cell: its cells of other palettes, flips or
// tiles past 255 need the attribute map beside it.
void RefuseMapWithoutAttributes(const TMachineTiles& tiles) {
  const auto needs = [&](const TMapCell& cell) {
    // The cell's number counts from the tile base and must fit in a byte. With a base of 56, tile
    // 199 gives 255 and fits, while tile 200 gives 256 and does not.
    return cell.Palette != 0 || cell.HFlip || cell.VFlip || cell.Tile + tiles.TileBase >= 256;
  };
  const auto count = std::count_if(tiles.Map.begin(), tiles.Map.end(), needs);
  // When no cell needs more than its number, the map alone is complete and is accepted.
  if (count == 0) return;
  throw EFormatError("the map alone cannot say the palettes, flips or tiles past 255 of " +
                     std::to_string(count) + " of its " + std::to_string(tiles.Map.size()) +
                     " cells: write the Game Boy Color's attribute map too, with --attributes");
}

}  // namespace

int RunTiles(const TTilesJob& job, const TImageCodec& images, std::ostream& out,
             std::ostream& errors) {
  return Reported(job.Image, "make tiles of", errors, [&] {
    // A machine whose backgrounds are no tiles (the Neo Geo's) still has its palette.
    const bool tileOutputs = !job.Tiles.empty() || !job.Map.empty() || !job.Attributes.empty();
    // Asked for only when a tile, map or attribute output is wanted; otherwise format stays null
    // and the code below must test it before use.
    const TTileFormat* format = tileOutputs ? &TileFormatOf(*job.View.Machine) : nullptr;
    // The banks the depth, the palette offset and the number of palettes leave room for.
    const TTileFormat* banksOf = FindTileFormat(*job.View.Machine);
    // When the machine has no tile format, the view's banks are taken unchanged.
    const TBankLayout layout =
        banksOf ? TileBanks(job.View.Banks, *banksOf, job.Options) : job.View.Banks;
    const std::vector<std::string> outputs = {job.Tiles, job.Map, job.Attributes, job.Palette,
                                              job.Picture};
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      if (outputs[k].empty()) continue;
      RefuseOutputOntoInput(outputs[k], {job.Image});
      // Starting at k + 1 compares each pair of names once and never a name with itself.
      for (std::size_t other = k + 1; other < outputs.size(); ++other) {
        if (!outputs[other].empty()) RefuseOneFileForTwoOutputs(outputs[k], outputs[other]);
      }
    }
    // format cannot be null here: a name for the attributes makes tileOutputs true.
    if (!job.Attributes.empty() && format->Kind != TTileMachine::Gbc) {
      throw EFormatError(std::string(format->Title) +
                         " maps hold their attributes in their words: --attributes is for the "
                         "Game Boy Color");
    }
    if (!job.Picture.empty()) RefuseOtherThanPng(job.Picture);
    const TPicture picture = ReadPictureFile(job.Image, images);
    TPalette palette{};
    const TBankColours banks = QuantizeBanks(picture, job.View.Tile, layout,
                                             {job.View.Encoding, job.View.Levels}, palette, {});
    palette = PlaceBanks(palette, banks, layout);
    // As in quantize, the user is told and the work goes on.
    if (!banks.Packed) {
      errors << job.Image << ": the tiles' colours do not fit in " << BankLayoutTitle(layout)
             << ": each tile is drawn with the nearest colours of its bank\n";
    }
    // The kept palette goes to the palette file; this shown one is used for matching the pixels
    // and for the PNG.
    const TPalette shown = job.View.Shown(palette);
    const std::vector<std::uint8_t> entries =
        PixelEntries(picture, shown, layout, job.View.Tile, job.Dither);
    // A copy, because the job is const and ForMap depends on which outputs were named.
    TTileOptions options = job.Options;
    options.ForMap = !job.Map.empty() || !job.Attributes.empty();
    // Without tile outputs an empty result stands in. Its Note is empty and MachineFiles, given a
    // null format, does not look at its cells.
    const TMachineTiles tiles =
        tileOutputs ? CutTiles(entries, picture.Width, picture.Height, layout, *format, options)
                    : TMachineTiles{};
    if (!tiles.Note.empty()) errors << job.Image << ": " << tiles.Note << '\n';
    // The null test must come first, as a job for a palette or picture alone has no format.
    if (format != nullptr && format->Kind == TTileMachine::Gbc && !job.Map.empty() &&
        job.Attributes.empty()) {
      RefuseMapWithoutAttributes(tiles);
    }
    // Everything is made, and every refusal said, before anything is written.
    std::vector<TSetFile> files = MachineFiles(job, tiles, format, layout, palette);
    // Joins the same list, so the picture is written or held back together with the machine's
    // files.
    if (!job.Picture.empty()) {
      files.push_back(
          {job.Picture, images.WriteIndexedPng(picture.Width, picture.Height, entries, shown)});
    }
    // All together or none: new tiles never stand beside an old map.
    try {
      WriteFileSet(files);
    } catch (const EInOutError& error) {
      // Turned into the type that Reported catches, so a failed write ends as a message and status
      // 1.
      throw EFormatError(error.what());
    }
    // Must come before the count, which dereferences format; a palette or picture alone has no
    // tiles to count.
    if (!tileOutputs) return;
    out << TileCountText(tiles, *format) << ", a map of " << tiles.Columns << " \u00D7 "
        << tiles.Rows << '\n';
  });
}

namespace {

// An output's name for one picture of a set: {name} is the picture's own name.
std::string NamedFor(const std::string& pattern, const std::string& image) {
  // Keeps an output that was not asked for empty, which the callers test for.
  if (pattern.empty()) return {};
  std::string name = ExtractName(image);
  // Only the last extension goes: "a.b.png" gives "a.b". A name whose only dot comes first, such
  // as ".png", is kept whole and not emptied.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
    name.resize(dot);
  std::string out = pattern;
  // The search resumes after the text put in, so a picture itself called "{name}" is not replaced
  // again and again.
  for (std::size_t at = out.find("{name}"); at != std::string::npos;
       at = out.find("{name}", at + name.size())) {
    // 6 is the length of "{name}". The pattern "map_{name}.bin" with "hero.png" becomes
    // "map_hero.bin".
    out.replace(at, 6, name);
  }
  return out;
}

}  // namespace

int RunTileSet(const TTilesJob& job, const TImageCodec& images, std::ostream& out,
               std::ostream& errors) {
  // The pictures as a message names them: all of a few, the first of many.
  const std::string all = job.Images.size() <= 3
                              ? Listed(job.Images)
                              : job.Images.front() + " and the " +
                                    std::to_string(job.Images.size() - 1) + " other pictures";
  return Reported(all, "make tiles of", errors, [&] {
    // Unlike RunTiles, a set always asks for a tile format, even if only a palette is named.
    const TTileFormat& format = TileFormatOf(*job.View.Machine);
    const TBankLayout layout = TileBanks(job.View.Banks, format, job.Options);
    // Every output named before anything is read: none onto a picture or onto another.
    std::vector<std::string> outputs = {job.Tiles, job.Palette};
    // Two pictures give 2 + 2 x 3 = 8 names, empty ones included. A pattern without {name} gives
    // both pictures the same output, which the pair check below is there to catch.
    for (const std::string& image : job.Images) {
      for (const std::string* pattern : {&job.Map, &job.Attributes, &job.Picture})
        outputs.push_back(NamedFor(*pattern, image));
    }
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      if (outputs[k].empty()) continue;
      // Compared with the whole list of pictures, since one picture's output could be named as
      // another picture.
      RefuseOutputOntoInput(outputs[k], job.Images);
      for (std::size_t other = k + 1; other < outputs.size(); ++other) {
        if (!outputs[other].empty()) RefuseOneFileForTwoOutputs(outputs[k], outputs[other]);
      }
    }
    if (!job.Attributes.empty() && format.Kind != TTileMachine::Gbc) {
      throw EFormatError(std::string(format.Title) +
                         " maps hold their attributes in their words: --attributes is for the "
                         "Game Boy Color");
    }
    if (!job.Picture.empty()) RefuseOtherThanPng(NamedFor(job.Picture, job.Images.front()));
    // These three lists follow the order of job.Images. The loop below uses one index k for the
    // images, sizes, maps and stack positions, so a picture must not be skipped or reordered.
    std::vector<TPicture> pictures;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::string> names;
    for (const std::string& image : job.Images) {
      pictures.push_back(ReadPictureFile(image, images));
      sizes.emplace_back(pictures.back().Width, pictures.back().Height);
      names.push_back(image);
    }
    // The pictures become one, so that a single fit of the banks serves them together and they
    // share one palette.
    const TStackedPictures stack = StackPictures(pictures);
    TPalette palette{};
    const TBankColours banks = QuantizeBanks(stack.Picture, job.View.Tile, layout,
                                             {job.View.Encoding, job.View.Levels}, palette, {});
    palette = PlaceBanks(palette, banks, layout);
    if (!banks.Packed) {
      errors << all << ": the tiles' colours do not fit in " << BankLayoutTitle(layout)
             << ": each tile is drawn with the nearest colours of its bank\n";
    }
    const TPalette shown = job.View.Shown(palette);
    const std::vector<std::uint8_t> entries =
        PixelEntries(stack.Picture, shown, layout, job.View.Tile, job.Dither);
    // Takes the sizes as well as the stack, because the stacked picture alone does not say how
    // wide or high each picture was.
    const TTileSet set = CutTileSet(entries, stack, sizes, layout, format, job.Options, names);
    std::vector<TSetFile> files;
    TTilesJob shared = job;  // the tile file and the palette, once for the set
    // With the map and attributes blanked, MachineFiles makes just the tile file and the palette
    // from this copy; those two must not be made again for each picture.
    shared.Map.clear();
    shared.Attributes.clear();
    files = MachineFiles(shared, set.Tiles, &format, layout, palette);
    for (std::size_t k = 0; k < job.Images.size(); ++k) {
      const std::string& image = job.Images[k];
      // The reverse of the shared job: the tile and palette names stay empty, so only this
      // picture's map and attributes are made. The view is still needed for the machine's title.
      TTilesJob one;
      one.View = job.View;
      one.Map = NamedFor(job.Map, image);
      one.Attributes = NamedFor(job.Attributes, image);
      if (format.Kind == TTileMachine::Gbc && !one.Map.empty() && one.Attributes.empty()) {
        // The refusal counts cells but does not know whose they are, so the picture's name is
        // added here. Nothing has been written yet, so one such map stops the whole set.
        try {
          RefuseMapWithoutAttributes(set.Maps[k]);
        } catch (const EFormatError& error) {
          throw EFormatError(image + ": " + error.what());
        }
      }
      for (TSetFile& file : MachineFiles(one, set.Maps[k], &format, layout, palette))
        files.push_back(std::move(file));
      if (!job.Picture.empty()) {
        const auto [width, height] = sizes[k];
        // Cast before multiplying, so the product is worked out in size_t and not in int.
        std::vector<std::uint8_t> own(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
          // Top counts rows of tiles 8 pixels high, and each picture begins at the stack's left
          // edge. With Top 3, y 2 and a stack 32 wide, the row is 3 x 8 + 2 = 26 and starts at
          // entry 832; a picture 20 wide copies 20 entries to place 40 of its own.
          const auto row = entries.begin() +
                           static_cast<std::ptrdiff_t>(stack.Top[k] * 8 + y) * stack.Picture.Width;
          std::copy(row, row + width, own.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        files.push_back(
            {NamedFor(job.Picture, image), images.WriteIndexedPng(width, height, own, shown)});
      }
    }
    try {
      // One call for the shared files and those of each picture, so the maps are not replaced
      // without the tiles they number.
      WriteFileSet(files);
    } catch (const EInOutError& error) {
      throw EFormatError(error.what());
    }
    // Reached only after the set is written; a failed write has already left through the throw
    // above.
    out << TileSetCountText(set, format) << '\n';
  });
}
