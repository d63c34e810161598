/*
 * Turns the program's words into one of two things: a command run without a window, or the list of
 * files for the window to open. RunCommandLine makes that choice; RunCommand then parses the words
 * and settles formats, encodings, machine and levels into one TConversion and one TMachineView,
 * which the job functions receive. The order of checks matters: a refusal made early is relied on
 * later, so code after the --machine check can take the machine's encoding, banks and levels as
 * the ones in force. Usage errors return status 2 before a job starts, and a command's status
 * passes through FinishStandardOutput last. The same option table serves the parser and the
 * spotting of mistyped commands.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <tuple>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "core/machines.h"
#include "core/numbers.h"
#include "core/version.h"
#include "framework/image_codec.h"
#include "framework/windowless.h"

namespace {

// The usage, a part at a time: each command's help shows the parts that name it, and the
// whole help shows them all, in this order.
struct THelpPart {
  std::vector<std::string> For;  // the commands whose help shows it; none: the whole help's alone
  // Appended to the help as it stands, so each text carries its own line breaks, the last one
  // included.
  const char* Text;
};

// A command sees the parts whose list holds its name, in this order. For remap that is five: its
// own usage, then BANKS, L, D and --machine; for tiles it is three: its own, D and --machine. A
// new command or shared option must be added to these lists by hand, as nothing ties them to the
// Options table.
const THelpPart UsageParts[] = {
    {{}, "  tinvar [FILE]                          the editor, opening FILE if given\n"},
    {{"convert"},
     "  tinvar convert [--from F] [--to F] [--levels L] INPUT OUTPUT\n"
     "  tinvar convert --to F --output-dir DIR INPUT...\n"
     "  tinvar convert --to h --encoding E INPUT OUTPUT.h\n"},
    {{"info"},
     "  tinvar info [--from F] [--encoding E] [--levels L] [--simulate none|protan|deutan|tritan]\n"
     "              FILE                       each entry: index, R, G, B (in levels L), file\n"
     "                                         bytes (in E), then R, G, B as the colour vision\n"
     "                                         sees them\n"},
    {{"diff"},
     "  tinvar diff [--from F] [--threshold D] A B\n"
     "                                         entries whose colours differ; status 0 same,\n"
     "                                         1 different, 2 trouble\n"},
    {{"remap"},
     "  tinvar remap [--from F] [--encoding E] [--levels L] [--dither D] [BANKS]\n"
     "               IMAGE PALETTE OUT.png     IMAGE as an indexed PNG of PALETTE's colours as\n"
     "                                         E (rgb565le unless raw) holds them\n"},
    {{"quantize"},
     "  tinvar quantize [--colours N | BANKS] [--to F] [--picture OUT.png [--dither D]] IMAGE\n"
     "                  OUT                    a palette of the N (256) colours, as the file\n"
     "                                         holds them, that represent IMAGE best, darkest\n"
     "                                         first; past IMAGE's colours the entries are black;\n"
     "                                         --picture also writes IMAGE in those colours\n"},
    {{"tiles"},
     "  tinvar tiles --machine NAME [--tiles OUT] [--map OUT] [--attributes OUT] [--palette OUT]\n"
     "              [--picture OUT.png] [--dither D] [--tile WxH] [--bpp N] [--no-flip]\n"
     "              [--no-dedupe] [--blank-first] [--palette-offset P] [--palettes N]\n"
     "              [--tile-base N] IMAGE...\n"
     "                                         what the machine loads to show IMAGE as a\n"
     "                                         background, fitted to its banks: its 8x8 tiles,\n"
     "                                         each stored once (flipped too where it flips),\n"
     "                                         the map that places them (the Game Boy Color's\n"
     "                                         attribute map apart), the banks' palette words\n"
     "                                         from palette P on (N of them at most with\n"
     "                                         --palettes), the tiles numbered from N (by\n"
     "                                         default past the PC Engine's BAT, 0 elsewhere); an\n"
     "                                         OUT named .h is a C header; several IMAGEs\n"
     "                                         make one set: one tile file and palette, a map\n"
     "                                         (attributes, picture) each, named with {name}\n"},
    {{"remap", "quantize"},
     "  BANKS: --banks NxK [--tile WxH] [--reserve-zero]\n"
     "                                         every WxH (8x8) tile of IMAGE drawn from one of N\n"
     "                                         banks of K entries (index = bank x K + i), colour\n"
     "                                         0 of each bank left alone with --reserve-zero\n"},
    {{"convert", "info", "remap"},
     "  L: shifted (31 -> 248, the default), full (31 -> 255) or measured (the Mega Drive's)\n"},
    {{"remap", "quantize", "tiles"},
     "  D: none (the default), fs (Floyd-Steinberg), bayer (ordered, 8x8) or pattern (a 2x2\n"
     "                                         pattern of two entries of the tile's bank)\n"},
    {{"convert", "info", "diff", "remap", "quantize", "tiles"},
     "  --machine NAME [--layer bg|sprites]    any command as on that machine, on the layer\n"
     "                                         named or its first (see the list below): its\n"
     "                                         palette files (.col, .pl), raw files (.bin) and\n"
     "                                         C headers are read and written in its words,\n"
     "                                         8-bit formats, pictures and simulations are the\n"
     "                                         colours it shows, and remap and quantize use the\n"
     "                                         layer's banks; beside it, --from and --to name\n"
     "                                         formats, never encodings\n"},
    {{}, "  tinvar --help | --version\n"},
};

// The names are matched exactly, and the unknown command message lists them in this order. A name
// added here also needs its own branch in RunCommand, because a command that matches no branch
// there runs on into the convert code at the end.
const char* const Commands[] = {"convert", "info", "diff", "remap", "quantize", "tiles"};

// One table for all commands: the parser accepts an option here whichever command it follows, and
// refusing it where it has no meaning is left to the checks in RunCommand and the functions it
// calls. A new option therefore needs such checks too. TArguments keeps a span on the
// specifications it is given, so they must outlive it, as this constant array does.
const TOptionSpec Options[] = {
    {{"from"}, true},         {{"to"}, true},
    {{"output-dir"}, true},   {{"encoding"}, true},
    {{"threshold"}, true},    {{"dither"}, true},
    {{"colours"}, true},      {{"picture"}, true},
    {{"simulate"}, true},     {{"h", "help"}, false},
    {{"version"}, false},     {{"banks"}, true},
    {{"levels"}, true},       {{"machine"}, true},
    {{"tile"}, true},         {{"reserve-zero"}, false},
    {{"layer"}, true},        {{"tiles"}, true},
    {{"map"}, true},          {{"attributes"}, true},
    {{"palette"}, true},      {{"bpp"}, true},
    {{"no-flip"}, false},     {{"no-dedupe"}, false},
    {{"blank-first"}, false}, {{"palette-offset"}, true},
    {{"tile-base"}, true},    {{"palettes"}, true},
};

// RunCommand refuses these for convert, info and diff. The options tiles shares with remap or
// quantize (--tile, --dither, --picture) are left out, since they have their own checks and
// messages there.
const char* const TileOptions[] = {
    "tiles",     "map",         "attributes",     "palette",   "bpp",     "no-flip",
    "no-dedupe", "blank-first", "palette-offset", "tile-base", "palettes"};

// tiles: the options it takes, checked, and the command run.
int RunTilesCommand(const TArguments& arguments, const std::vector<std::string>& files,
                    TMachineView view);

// Raw is skipped because the user never names it as such: an encoding's name stands for it, and
// EncodingLines lists those. The own format gets "pl" added as a second name beside the one in its
// TFormatInfo.
std::string FormatLines() {
  std::string list = "Formats (F):\n";
  for (const TFormatInfo& info : Formats()) {
    if (info.Format == TFormat::Raw) continue;
    std::string extensions;
    for (const std::string& extension : info.Extensions) {
      extensions += (extensions.empty() ? "" : " ") + extension;
    }
    const char* direction = info.Readable && info.Writable ? "read and written"
                            : info.Readable                ? "read only"
                                                           : "written only";
    list += "  " + std::string(info.Name) + (info.Format == TFormat::Own ? ", pl" : "") + "\t" +
            info.Description + " (" + extensions + "), " + direction + "\n";
  }
  return list;
}

// Marks the encoding equal to OwnEncoding, which is also the one RunCommand starts from when the
// words name none.
std::string EncodingLines() {
  std::string list =
      "Entry encodings (E), each also a format F of 256 raw 16-bit entries (.bin), read and "
      "written:\n";
  for (const TEntryEncoding& encoding : Encodings()) {
    list += "  " + EncodingName(encoding) + "\t" + EncodingTitle(encoding) +
            (encoding == OwnEncoding ? " (this program's own)" : "") + "\n";
  }
  return list;
}

// A machine with layers has one entry, and so one line, for each layer. Layer is a C string that
// is empty for a machine without layers, so testing its first character decides whether " --layer
// " is printed.
std::string MachineLines() {
  std::string list = "Machines (NAME and LAYER): encoding, banks, levels\n";
  for (const TMachine& machine : Machines()) {
    list += "  " + std::string(machine.Name) + (*machine.Layer ? " --layer " : "") + machine.Layer +
            "\t" + MachineCaption(machine) + ": " + EncodingName(machine.Encoding) + ", " +
            BankLayoutTitle(machine.Banks) + ", " + LevelsName(machine.Levels) + "\n";
  }
  return list;
}

// The lists after the usage, each shown by the commands whose options name its items.
const struct {
  // Matched like the For of a usage part: tiles is found in the last list alone, so its help shows
  // the machines but neither formats nor encodings.
  std::vector<std::string> For;
  std::string (*Lines)();
} ListParts[] = {
    {{"convert", "info", "diff", "remap", "quantize"}, FormatLines},
    {{"convert", "info", "diff", "remap", "quantize"}, EncodingLines},
    {{"convert", "info", "diff", "remap", "quantize", "tiles"}, MachineLines},
};

bool IsCommand(const std::string& word) {
  return std::find(std::begin(Commands), std::end(Commands), word) != std::end(Commands);
}

// A command's help, or with none the whole help: the product, every part and every list.
std::string Help(const std::string& command) {
  // An empty command means the whole help, where everything is shown. Otherwise a part with an
  // empty list stays hidden, as a search in it finds nothing.
  const auto shown = [&](const std::vector<std::string>& commands) {
    return command.empty() ||
           std::find(commands.begin(), commands.end(), command) != commands.end();
  };
  std::string help =
      command.empty() ? std::string(Product::Description) + "\n\nUsage:\n" : "Usage:\n";
  for (const THelpPart& part : UsageParts) {
    if (shown(part.For)) help += part.Text;
  }
  for (const auto& part : ListParts) {
    if (shown(part.For)) help += "\n" + part.Lines();
  }
  return help;
}

std::string UnknownCommand(const std::string& word) {
  return "unknown command '" + word + "'; the commands are " +
         Listed({std::begin(Commands), std::end(Commands)});
}

// Whether a word is one of the commands' options, however written ("-to", "--to=h").
bool IsCommandOption(const std::string& word) {
  // Expects a word that starts with a dash, which its caller has checked. For "--to=h" two dashes
  // are skipped and the "=" at 4 leaves 4 - 2 = 2 characters, "to". For "-to" no "=" is found, so
  // the count is huge and substr cuts it at the end of the word. A lone "-" gives an empty name,
  // which matches no option.
  const std::size_t dashes = word.rfind("--", 0) == 0 ? 2 : 1;
  const std::string name = word.substr(dashes, word.find('=', dashes) - dashes);
  return std::any_of(std::begin(Options), std::end(Options), [&](const TOptionSpec& option) {
    return std::find(option.Names.begin(), option.Names.end(), name) != option.Names.end();
  });
}

// What --layer may name for a machine: "snes has the layers bg and sprites".
std::string LayersOf(const std::string& name) {
  // Called once the machine's name is known to exist, so an empty list means that the machine has
  // no layers, not that it is unknown.
  std::vector<std::string> layers;
  for (const TMachine& machine : Machines()) {
    if (name == machine.Name && *machine.Layer) layers.emplace_back(machine.Layer);
  }
  if (layers.empty())
    return name + " draws backgrounds and sprites from the same banks: give no --layer";
  return name + " has the layers " + Listed(layers);
}

// What was wrong in one line, and where to read more: the command's help, when the words
// named a command, or the whole help.
int UsageError(const std::string& command, const std::string& message) {
  // Goes to standard error, so output that is piped on stays free of it. The status 2 agrees with
  // what diff promises for trouble, where 1 means "different".
  const std::string tinvar = command.empty() ? "tinvar" : "tinvar " + command;
  std::cerr << tinvar << ": " << message << "\nTry '" << tinvar << " --help'\n";
  return 2;
}

// A format named on the command line; an entry encoding's name is raw entries in it.
std::optional<TFormat> FormatOption(const TArguments& arguments, const std::string& option,
                                    TEntryEncoding& encoding, bool& bad) {
  // An empty result has two meanings, not given and unknown, and bad tells them apart. It is set
  // but never cleared, so one flag can serve --from and --to in turn. The encodings are tried
  // before the formats, and the caller's encoding keeps its value unless one of them is named.
  if (!arguments.IsSet(option)) return std::nullopt;
  const std::string name = arguments.Value(option);
  if (const std::optional<TEntryEncoding> named = EncodingNamed(name)) {
    encoding = *named;
    return TFormat::Raw;
  }
  const std::optional<TFormat> format = FormatNamed(name);
  if (!format) bad = true;
  return format;
}

// How palettes named on the command line are read: raw entries in the words --from names,
// or, on a machine, a .bin in the machine's.
TPaletteSource SourceOf(std::optional<TFormat> from, const TEntryEncoding& raw,
                        const TMachine* machine) {
  TPaletteSource source;
  source.From = from;
  source.RawEncoding = raw;
  source.EncodingNamedBy = "--from ENCODING or --machine NAME";
  // Here the user names the words each time: a .col or .pl is in the machine's words.
  if (machine) source.MachineWords = source.OwnFileWords = machine->Encoding;
  return source;
}

// remap and quantize: the options they take, checked, and the command run.
int RunPictureCommand(const std::string& command, const TArguments& arguments,
                      const std::vector<std::string>& files, const TConversion& conversion,
                      TMachineView view) {
  // May be null, when no --machine was given. With a machine, RunCommand has already refused
  // --banks and --reserve-zero, so of the bank options only --tile can still arrive here beside
  // one.
  const TMachine* machine = view.Machine;
  if (arguments.IsSet("output-dir") || arguments.IsSet("threshold")) {
    return UsageError(command, command + " takes no --output-dir nor --threshold");
  }
  // Value gives an empty text for an option not given, so a failed look-up counts as an error only
  // when --dither is set. Without it the job keeps its own default unless a value was found.
  const std::optional<TDither> dither = DitherNamed(arguments.Value("dither"));
  if (arguments.IsSet("dither") && !dither)
    return UsageError(command, "--dither takes none, fs, bayer or pattern");
  // A tile size or a reserved entry means something only where there are banks, which come from
  // --banks or from the machine.
  if (!arguments.IsSet("banks") && !machine &&
      (arguments.IsSet("tile") || arguments.IsSet("reserve-zero"))) {
    return UsageError(command, "--tile and --reserve-zero go with --banks");
  }
  // The two readers report a malformed value by throwing; it is caught here so that the user gets
  // the usage message and status 2 like for other bad words.
  try {
    if (arguments.IsSet("banks")) {
      view.Banks = BankLayoutNamed(arguments.Value("banks"), arguments.IsSet("reserve-zero"));
    }
    if (arguments.IsSet("tile")) view.Tile = TileSizeNamed(arguments.Value("tile"));
  } catch (const EConvertError& error) {
    return UsageError(command, error.what());
  }
  if (command == "remap") {
    // The count is exact: the three positions alone tell picture, palette and output apart. --to
    // is refused because the output is a PNG whatever its options.
    if (files.size() != 3 || arguments.IsSet("to") || arguments.IsSet("colours") ||
        arguments.IsSet("picture")) {
      return UsageError(command, "remap takes IMAGE, PALETTE and OUT.png");
    }
    TRemapJob job;
    job.Picture = files[0];
    job.Palette = files[1];
    job.Output = files[2];
    job.Source = conversion.Source;
    job.View = view;
    if (!arguments.IsSet("encoding") && !conversion.Source.From && !machine)
      job.View.Encoding = OwnEncoding;
    if (dither) job.Dither = *dither;
    return RunRemap(job, QtImageCodec(), std::cerr);
  }
  // The input is a picture, not a palette, so --from and --encoding have nothing to describe. The
  // words written come from --to or the machine instead.
  if (files.size() != 2 || arguments.IsSet("from") || arguments.IsSet("encoding")) {
    return UsageError(command, "quantize takes IMAGE and OUT");
  }
  // The dither changes the picture written with --picture, not the choice of palette, so alone it
  // would have no effect.
  if (arguments.IsSet("dither") && !arguments.IsSet("picture")) {
    return UsageError(command, "quantize takes --dither with --picture");
  }
  // An empty value, as in "--picture=", would leave job.Picture the same as when the option is
  // absent, and the request would be lost without a word.
  if (arguments.IsSet("picture") && arguments.Value("picture").empty()) {
    return UsageError(command, "--picture takes OUT.png");
  }
  TQuantizeJob job;
  job.Image = files[0];
  job.Output = files[1];
  job.To = conversion.To;
  job.ToEncoding = conversion.ToEncoding;
  job.Picture = arguments.Value("picture");
  if (dither) job.Dither = *dither;
  job.View = view;
  if (arguments.IsSet("colours") && arguments.IsSet("banks")) {
    return UsageError(command, "quantize takes --colours or --banks, not both");
  }
  // A machine whose layout is None leaves the number of colours open, so --colours is still
  // allowed with it.
  if (arguments.IsSet("colours") && machine && !machine->Banks.None()) {
    return UsageError(command, std::string("quantize takes --colours without --machine: the ") +
                                   machine->Title + "'s banks set how many colours each tile has");
  }
  if (arguments.IsSet("colours")) {
    // The range is checked on the long long, before the cast to int, so a large number cannot wrap
    // into the range: "300" is parsed, found above PaletteSize and refused. The message spells out
    // 256 and must be changed along with that constant.
    const std::optional<long long> colours = WholeNumber(arguments.Value("colours"));
    if (!colours || *colours < 1 || *colours > PaletteSize) {
      return UsageError(command, "--colours takes a number from 1 to 256");
    }
    job.Colours = static_cast<int>(*colours);
  }
  return RunQuantize(job, QtImageCodec(), std::cerr);
}

int RunTilesCommand(const TArguments& arguments, const std::vector<std::string>& files,
                    TMachineView view) {
  // The machine check in RunCommand has already turned away --encoding, --banks, --reserve-zero
  // and --levels by the time this passes. The loop below refuses the other options that belong to
  // palettes rather than tiles.
  if (!view.Machine)
    return UsageError("tiles", "tiles takes --machine NAME: the tiles are its own");
  for (const char* option : {"from", "to", "output-dir", "threshold", "colours", "encoding"}) {
    if (arguments.IsSet(option))
      return UsageError("tiles", "tiles takes no --" + std::string(option));
  }
  if (files.empty()) return UsageError("tiles", "tiles takes one IMAGE, or several for one set");
  TTilesJob job;
  job.Image = files[0];
  // Filled only for two or more pictures, and its being empty is what later selects RunTiles over
  // RunTileSet. Image holds the first picture in both cases.
  if (files.size() > 1) job.Images = files;
  job.Tiles = arguments.Value("tiles");
  job.Map = arguments.Value("map");
  job.Attributes = arguments.Value("attributes");
  job.Palette = arguments.Value("palette");
  job.Picture = arguments.Value("picture");
  // An output left out is an empty name, so this also catches an option given with an empty value.
  // With none of the five there would be nothing to write.
  if (job.Tiles.empty() && job.Map.empty() && job.Attributes.empty() && job.Palette.empty() &&
      job.Picture.empty()) {
    return UsageError("tiles",
                      "tiles needs at least one of --tiles, --map, --attributes, --palette and "
                      "--picture");
  }
  const std::optional<TDither> dither = DitherNamed(arguments.Value("dither"));
  if (arguments.IsSet("dither") && !dither)
    return UsageError("tiles", "--dither takes none, fs, bayer or pattern");
  if (dither) job.Dither = *dither;
  try {
    if (arguments.IsSet("tile")) view.Tile = TileSizeNamed(arguments.Value("tile"));
  } catch (const EConvertError& error) {
    return UsageError("tiles", error.what());
  }
  // Each row is an option, the TTileOptions member it sets and its largest value.
  // "--palette-offset 15" is stored through the member pointer, while 16 is above the row's 15 and
  // is refused. The rows must share one type, so a member added here has to be an int. Options not
  // given are skipped and keep the job's defaults.
  for (const auto& [option, field, most] :
       {std::tuple{"bpp", &TTileOptions::Depth, 8},
        std::tuple{"palette-offset", &TTileOptions::PaletteOffset, 15},
        std::tuple{"tile-base", &TTileOptions::TileBase, 4095},
        std::tuple{"palettes", &TTileOptions::Palettes, 16}}) {
    if (!arguments.IsSet(option)) continue;
    const std::optional<long long> number = WholeNumber(arguments.Value(option));
    if (!number || *number < 0 || *number > most) {
      return UsageError("tiles", "--" + std::string(option) + " takes a number from 0 to " +
                                     std::to_string(most));
    }
    job.Options.*field = static_cast<int>(*number);
  }
  // The loop lets 0 through for all its rows, so a depth of 0 has to be refused apart.
  if (arguments.IsSet("bpp") && job.Options.Depth == 0)
    return UsageError("tiles", "--bpp takes 2, 4 or 8");
  // The first two options are worded as negatives, hence the "!": without them flipping and
  // storing each tile once are on. BlankFirst is off until asked for.
  job.Options.Flips = !arguments.IsSet("no-flip");
  job.Options.Dedupe = !arguments.IsSet("no-dedupe");
  job.Options.BlankFirst = arguments.IsSet("blank-first");
  job.View = view;
  if (job.Images.empty()) return RunTiles(job, QtImageCodec(), std::cout, std::cerr);
  // A set: one tile file and palette, and a file a picture for the others.
  for (const auto& [option, value] :
       {std::pair{"map", job.Map}, std::pair{"attributes", job.Attributes},
        std::pair{"picture", job.Picture}}) {
    if (!value.empty() && value.find("{name}") == std::string::npos) {
      return UsageError("tiles", "with several IMAGEs --" + std::string(option) +
                                     " names a file for each: put {name} in it (--" + option +
                                     " '{name}." +
                                     (std::string(option) == "picture" ? "png"
                                      : option == std::string("map")   ? "map"
                                                                       : "atr") +
                                     "')");
    }
  }
  // Stricter than for a single picture, where --palette, --attributes or --picture alone is
  // enough.
  if (job.Tiles.empty() && job.Map.empty()) {
    return UsageError("tiles", "a set of several IMAGEs takes --tiles or --map");
  }
  return RunTileSet(job, QtImageCodec(), std::cout, std::cerr);
}

int RunCommand(const std::vector<std::string>& words) {
  // Nothing is thrown for bad words: the parser keeps its error, which is reported further down,
  // once the command is known and can be named in the message.
  const TArguments arguments(words, Options);
  std::vector<std::string> files = arguments.Positional();
  // A copy, because the erase below removes the element from the vector. What stays in files is
  // the command's own file names, in the order given.
  const std::string first = files.empty() ? std::string() : files.front();
  if (!files.empty()) files.erase(files.begin());
  // The command its errors are told of; none when the first word names none.
  const std::string command = IsCommand(first) ? first : std::string();
  if (arguments.Error()) return UsageError(command, *arguments.Error());
  // Parse errors come before this, so a bad option is reported even beside --help. Help wins over
  // --version. "tinvar --help" has no first word and gets the whole help, while an unknown first
  // word gets an error rather than the whole help.
  if (arguments.IsSet("help")) {
    if (command.empty() && !first.empty()) return UsageError("", UnknownCommand(first));
    std::cout << Help(command);
    return 0;
  }
  if (arguments.IsSet("version")) {
    std::cout << "tinvar " << Product::Version << " (" << Product::Description << ")\n";
    return 0;
  }
  // Still reachable although the caller saw a command, --help or --version: in "tinvar -- --help"
  // the word after "--" is positional, so it is not the option and is reported as an unknown
  // command.
  if (command.empty()) return UsageError("", UnknownCommand(first));

  bool badFormat = false;
  TConversion conversion;
  // The words raw input is read in, changed only by an encoding named with --from. wordsIn below
  // is how the entries are shown or held: it starts as the same encoding, and --encoding changes
  // it alone, so a file can be read in one encoding and shown in another.
  TEntryEncoding rawIn = OwnEncoding;
  const std::optional<TFormat> from = FormatOption(arguments, "from", rawIn, badFormat);
  conversion.To = FormatOption(arguments, "to", conversion.ToEncoding, badFormat);
  TEntryEncoding wordsIn = rawIn;
  if (arguments.IsSet("encoding")) {
    const std::optional<TEntryEncoding> named = EncodingNamed(arguments.Value("encoding"));
    if (!named) return UsageError(command, "unknown encoding; see tinvar --help for the encodings");
    wordsIn = *named;
  }
  // One check covers --from and --to, since both calls share the flag.
  if (badFormat) return UsageError(command, "unknown format; see tinvar --help for the formats");
  TVision vision = TVision::Normal;
  if (arguments.IsSet("simulate")) {
    if (command != "info") return UsageError(command, "--simulate is for info");
    const std::optional<TVision> named = VisionNamed(arguments.Value("simulate"));
    if (!named) return UsageError(command, "--simulate takes none, protan, deutan or tritan");
    vision = *named;
  }

  TLevels levels = TLevels::Shifted;
  const TMachine* machine = nullptr;
  if (arguments.IsSet("layer") && !arguments.IsSet("machine")) {
    return UsageError(command, "--layer goes with --machine");
  }
  if (arguments.IsSet("machine")) {
    const std::string name = arguments.Value("machine");
    // Looked up by name alone first, so that an unknown machine and a wrong layer get different
    // messages. The second look-up adds the layer, empty when not given.
    if (!MachineNamed(name))
      return UsageError(command, "unknown machine; see tinvar --help for the machines");
    machine = MachineNamed(name, arguments.Value("layer"));
    // The second half refuses --layer for a machine without layers, even if the look-up returned
    // that machine.
    if (!machine || (arguments.IsSet("layer") && !*machine->Layer)) {
      return UsageError(command, LayersOf(name));
    }
    if (arguments.IsSet("encoding") || arguments.IsSet("banks") ||
        arguments.IsSet("reserve-zero") || arguments.IsSet("levels")) {
      return UsageError(command,
                        "--machine sets the encoding, the banks and the levels: give none of them");
    }
    // One rule: the machine's words are the only words of raw files; a format may be named.
    if (from == TFormat::Raw || conversion.To == TFormat::Raw) {
      return UsageError(
          command,
          "--machine sets the words of raw files: beside it --from and --to name a format, not "
          "an encoding");
    }
    // Replaces the starting encoding on both sides, for what is shown and for what is written.
    // Nothing the user named is lost, because --encoding and encodings in --from or --to were
    // refused just above.
    wordsIn = conversion.ToEncoding = machine->Encoding;
    levels = machine->Levels;
  }
  // Has to wait until the machine is settled, as the machine's words go into the source. A null
  // machine leaves the source with the encoding from --from.
  conversion.Source = SourceOf(from, rawIn, machine);
  // Cannot override a machine's levels: the two options together were refused above.
  if (arguments.IsSet("levels")) {
    if (command != "info" && command != "remap" && command != "convert") {
      return UsageError(command, "--levels is for info, convert and remap");
    }
    const std::optional<TLevels> named = LevelsNamed(arguments.Value("levels"));
    if (!named) return UsageError(command, "--levels takes shifted, full or measured");
    levels = *named;
  }

  // How the palette is seen, as the window would see it on the same machine and levels.
  TMachineView view = machine ? TMachineView{}.On(*machine) : TMachineView{};
  // Set after On, so these values win over what it put there. On a machine the encoding and levels
  // are the machine's own in any case.
  view.Encoding = wordsIn;
  view.Levels = levels;
  view.Vision = vision;
  // remap, quantize and tiles leave here, before the refusals below, which would turn away options
  // they take. What follows serves convert, info and diff.
  if (command == "remap" || command == "quantize") {
    return RunPictureCommand(command, arguments, files, conversion, view);
  }
  if (command == "tiles") return RunTilesCommand(arguments, files, view);
  for (const char* option : TileOptions) {
    if (arguments.IsSet(option))
      return UsageError(command, "--" + std::string(option) + " is for tiles");
  }
  if (arguments.IsSet("dither")) return UsageError(command, "--dither is for remap");
  if (arguments.IsSet("picture")) return UsageError(command, "--picture is for quantize");
  if (arguments.IsSet("colours")) return UsageError(command, "--colours is for quantize");
  if (arguments.IsSet("banks") || arguments.IsSet("tile") || arguments.IsSet("reserve-zero")) {
    return UsageError(command, "--banks, --tile and --reserve-zero are for remap and quantize");
  }
  conversion.Levels = levels;
  // A reference into conversion, so diff and info read the same source that convert would use.
  const TPaletteSource& source = conversion.Source;
  if (command == "diff") {
    if (files.size() != 2 || arguments.IsSet("to") || arguments.IsSet("output-dir")) {
      return UsageError(command, "diff takes two files, A and B");
    }
    // Stays empty when not given, which RunDiff can tell from a threshold of 0. A text that is no
    // number and a negative one get the same message.
    std::optional<double> threshold;
    if (arguments.IsSet("threshold")) {
      threshold = DecimalNumber(arguments.Value("threshold"));
      if (!threshold || *threshold < 0)
        return UsageError(command, "--threshold takes a distance, 0 or more");
    }
    return RunDiff(files[0], files[1], source, view, threshold, QtImageCodec(), std::cout,
                   std::cerr);
  }
  // diff has returned by now, so this refuses the option for info and convert.
  if (arguments.IsSet("threshold")) return UsageError(command, "--threshold is for diff");
  if (command == "info") {
    if (files.size() != 1 || arguments.IsSet("to") || arguments.IsSet("output-dir")) {
      return UsageError(command, "info takes one FILE");
    }
    return RunInfo(files.front(), source, view, QtImageCodec(), std::cout, std::cerr);
  }
  // A C header's words may be given in any encoding.
  if (arguments.IsSet("encoding")) {
    // The header must be asked for with --to: an OUTPUT named .h is not enough, because To is then
    // empty and the option is refused.
    if (conversion.To != TFormat::Header)
      return UsageError(command, "--encoding is for info and --to h");
    conversion.ToEncoding = wordsIn;
  }
  // With a directory there is no OUTPUT whose name could tell the format, so --to is required, and
  // the remaining words are all inputs. Without it exactly two words are expected, and the second
  // is the output.
  if (arguments.IsSet("output-dir")) {
    if (!conversion.To) return UsageError(command, "--output-dir needs --to");
    if (files.empty()) return UsageError(command, "convert needs at least one INPUT");
    conversion.OutputDir = arguments.Value("output-dir");
    conversion.Inputs = files;
  } else {
    if (files.size() != 2) return UsageError(command, "convert takes INPUT and OUTPUT");
    conversion.Inputs = {files[0]};
    conversion.Output = files[1];
  }
  return RunConvert(conversion, QtImageCodec(), std::cerr);
}

// What a command printed must have reached standard output: a full disk or a closed pipe
// is trouble, with a message: status 1, or 2 for diff, whose 1 means "different".
int FinishStandardOutput(int status, int trouble) {
  // Moves what std::cout holds on to stdout, which fflush then hands to the system. errno is
  // cleared between the two, so a reason is added to the message only if the steps after it set
  // one. ferror also catches a write that failed earlier, even if this last flush succeeds. On
  // failure the command's own status is dropped for trouble.
  std::cout.flush();
  errno = 0;
  if (std::cout.good() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  // Copied at once, since writing to std::cerr may change errno.
  const int error = errno;
  std::cerr << "tinvar: cannot write to standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
  return trouble;
}

}  // namespace

TStartUp RunCommandLine(int argc, char** argv) {
  // Skips the program's name. The min keeps the range valid when argc is 0: both ends are then
  // argv and the list is empty.
  const std::vector<std::string> rest(argv + std::min(argc, 1), argv + argc);
  const auto has = [&](const char* word) {
    return std::find(rest.begin(), rest.end(), word) != rest.end();
  };
  // A command counts only as the first word, but the help and version words count anywhere. Inside
  // the branch rest has at least one word, so front() and argv[0] may be used.
  if ((!rest.empty() && IsCommand(rest[0])) || has("--help") || has("-h") || has("--version")) {
    // diff's 1 means "different": its trouble is 2.
    const int trouble = rest.front() == "diff" ? 2 : 1;
    const int status = RunWithoutWindow(argv[0], [&] { return RunCommand(rest); });
    return {FinishStandardOutput(status, trouble), {}};
  }
  TStartUp startUp;
  // Words without a dash, empty ones included, are files; the first word with a dash ends in an
  // error and the files collected are dropped. "tinvar convrt --to=h a" is told that the command
  // 'convrt' is unknown, since --to belongs to commands. "tinvar --to h" starts with a dash, so it
  // is told of an unknown option instead.
  for (const std::string& word : rest) {
    if (word.empty() || word[0] != '-') {
      startUp.Files.push_back(word);
      continue;
    }
    // The window takes no options: before a command's, a first word is a command mistyped.
    if (rest[0][0] != '-' && IsCommandOption(word))
      return {UsageError("", UnknownCommand(rest[0])), {}};
    return {UsageError("", "unknown option " + word), {}};
  }
  // Reached when there were no words or only file names; no command has run and nothing was
  // printed.
  return startUp;
}
