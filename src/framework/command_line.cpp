/*
 * Turns the program's arguments into either a finished command with an exit status or a list of
 * files for the editor. RunCommandLine wraps argv in TRawArguments, which puts tokens in place of
 * arguments that do not survive decoding. RunCommand parses the resulting strings, checks the
 * options against the command and fills a job for the core functions, using Take to turn tokens
 * back into the bytes of file names. Usage errors go to standard error with status 2, and
 * FinishStandardOutput turns a status into 1 when the output could not be written.
 */
#include "framework/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "core/converter.h"
#include "core/picture/picture_commands.h"
#include "core/version.h"
#include "framework/image_codec.h"

namespace {

const char* Usage =
    "Usage:\n"
    "  tinvar [FILE]                          the editor, opening FILE if given\n"
    "  tinvar convert [--from F] [--to F] INPUT OUTPUT\n"
    "  tinvar convert --to F --output-dir DIR INPUT...\n"
    "  tinvar convert --to h --encoding E INPUT OUTPUT.h\n"
    "  tinvar info [--from F] [--encoding E] FILE\n"
    "                                         each entry: index, R, G, B, file bytes (in E)\n"
    "  tinvar diff [--from F] [--threshold D] A B\n"
    "                                         entries whose colours differ; status 0 same,\n"
    "                                         1 different, 2 trouble\n"
    "  tinvar remap [--from F] [--encoding E] [--dither none|fs|bayer] IMAGE PALETTE OUT.png\n"
    "                                         IMAGE as an indexed PNG of PALETTE's colours as\n"
    "                                         E (rgb565le unless raw) holds them\n"
    "  tinvar quantize [--colours N] [--to F] IMAGE OUT\n"
    "                                         a palette of the N (256) colours, as the file\n"
    "                                         holds them, that represent IMAGE best\n"
    "  tinvar --help | --version\n";

// Builds the two tables of --help from Formats() and Encodings(), so a new entry in either list
// appears without a change here.
std::string FormatList() {
  std::string list = "Formats (F):\n";
  for (const TFormatInfo& info : Formats()) {
    // Raw is skipped because the second table covers it, with one line for each encoding.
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
  list +=
      "\nEntry encodings (E), each also a format F of 256 raw 16-bit entries (.bin), read and "
      "written:\n";
  for (const TEntryEncoding& encoding : Encodings()) {
    list += "  " + EncodingName(encoding) + "\t" + EncodingTitle(encoding) +
            (encoding == OwnEncoding ? " (this program's own)" : "") + "\n";
  }
  return list;
}

// Returns 2 so that a caller can report the error and leave with the exit status in one return
// statement.
int UsageError(const std::string& message) {
  std::cerr << "tinvar: " << message << "\n" << Usage;
  return 2;
}

// The arguments as the system gave them: a file name need not be valid text, and two names
// of different bytes may read the same once decoded. An argument that does not decode and
// encode back to its own bytes reaches the parser as a token of its own ("--name=" options
// keep their name), and Take gives its bytes back.
class TRawArguments {
 public:
  // Arguments gets one string for each element of argv, in order, so the program name stays first,
  // where QCommandLineParser expects it.
  TRawArguments(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
      const QByteArray bytes(argv[i]);
      const QString text = QString::fromLocal8Bit(bytes);
      if (text.toLocal8Bit() == bytes) {
        Arguments << text;
        continue;
      }
      const qsizetype equals = bytes.startsWith("--") ? bytes.indexOf('=') : -1;
      // The number is the position the bytes are about to take in Raw, so it must be read before
      // push_back. The first such argument becomes U+0001 followed by arg0; if it was
      // --output-dir=BYTES, the parser sees --output-dir= followed by that token. The leading
      // control character keeps a bare token from being read as an option.
      const QString token = QStringLiteral("\u0001arg%1").arg(Raw.size());
      Raw.push_back(equals < 0 ? bytes.toStdString() : bytes.mid(equals + 1).toStdString());
      Arguments << (equals < 0 ? token : QString::fromLocal8Bit(bytes.left(equals + 1)) + token);
    }
  }
  // What the parser is given.
  const QStringList& ForParser() const { return Arguments; }
  // The bytes of an argument the parser gave back.
  std::string Take(const QString& seen) const {
    // The index starts at position 4, after the control character and the three letters of arg.
    // Text without a valid number there, or with an index past the end of Raw, is encoded like an
    // ordinary argument.
    if (seen.startsWith(QChar(1)) && seen.mid(1).startsWith("arg")) {
      bool number = false;
      const qsizetype index = seen.mid(4).toLongLong(&number);
      if (number && index >= 0 && index < static_cast<qsizetype>(Raw.size())) {
        return Raw[static_cast<std::size_t>(index)];
      }
    }
    return seen.toLocal8Bit().toStdString();
  }

 private:
  QStringList Arguments;
  std::vector<std::string> Raw;
};

// A format named on the command line; an entry encoding's name is raw entries in it.
std::optional<TFormat> FormatOption(const QCommandLineParser& parser, const QString& option,
                                    TEntryEncoding& encoding, bool& bad) {
  // An absent option and an unknown name both return nullopt; only the unknown name sets bad. The
  // flag is never cleared here, so one variable can collect the result of several calls.
  if (!parser.isSet(option)) return std::nullopt;
  const std::string name = parser.value(option).toStdString();
  // Encodings are looked up before formats, so a name found in both would mean raw entries. The
  // encoding parameter is written only on this path and otherwise keeps the caller's value.
  if (const std::optional<TEntryEncoding> named = EncodingNamed(name)) {
    encoding = *named;
    return TFormat::Raw;
  }
  const std::optional<TFormat> format = FormatNamed(name);
  if (!format) bad = true;
  return format;
}

// remap and quantize: the options they take, checked, and the command run.
int RunPictureCommand(const std::string& command, const QCommandLineParser& parser,
                      const std::vector<std::string>& files, const TConversion& conversion,
                      const TEntryEncoding& wordsIn) {
  // Options that neither command takes are refused first; each branch below then refuses those
  // that belong only to the other.
  if (parser.isSet("output-dir") || parser.isSet("threshold")) {
    return UsageError(command + " takes no --output-dir nor --threshold");
  }
  if (command == "remap") {
    if (files.size() != 3 || parser.isSet("to") || parser.isSet("colours")) {
      return UsageError("remap takes IMAGE, PALETTE and OUT.png");
    }
    TRemapJob job{files[0], files[1], files[2], conversion.From, conversion.FromEncoding};
    // With --encoding, wordsIn is the encoding it names; with --from alone, it is what --from left
    // in FromEncoding; with neither, OwnEncoding is used.
    job.Encoding = parser.isSet("encoding") || conversion.From ? wordsIn : OwnEncoding;
    if (parser.isSet("dither")) {
      const std::optional<TDither> dither = DitherNamed(parser.value("dither").toStdString());
      if (!dither) return UsageError("--dither takes none, fs or bayer");
      job.Dither = *dither;
    }
    return RemapPictureFile(job, QtImageCodec(), std::cerr);
  }
  if (files.size() != 2 || parser.isSet("from") || parser.isSet("encoding") ||
      parser.isSet("dither")) {
    return UsageError("quantize takes IMAGE and OUT");
  }
  TQuantizeJob job{files[0], files[1], PaletteSize, conversion.To, conversion.ToEncoding};
  if (parser.isSet("colours")) {
    bool number = false;
    // toInt clears number for text that is not a whole number, so 12x fails there, while 0 and 300
    // parse but fall outside the range.
    job.Colours = parser.value("colours").toInt(&number);
    if (!number || job.Colours < 1 || job.Colours > PaletteSize) {
      return UsageError("--colours takes a number from 1 to 256");
    }
  }
  return QuantizePictureFile(job, QtImageCodec(), std::cerr);
}

// Works in a fixed order: parse, answer --help or --version, resolve formats and encodings, then
// choose the command. A check such as the one for --threshold stands after the commands that
// handle that option themselves, so moving it up would make them refuse their own option.
int RunCommand(const QStringList& arguments, const TRawArguments& raw) {
  QCommandLineParser parser;
  // In this mode -from reads the same as --from instead of as a row of one-letter options.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption from("from", "input format", "F");
  const QCommandLineOption to("to", "output format", "F");
  const QCommandLineOption outputDir("output-dir", "folder for the outputs", "DIR");
  const QCommandLineOption encodingOption("encoding", "the entry encoding info shows", "E");
  const QCommandLineOption thresholdOption("threshold", "the least distance diff reports", "D");
  const QCommandLineOption ditherOption("dither", "how remap dithers", "D");
  const QCommandLineOption coloursOption("colours", "how many colours quantize makes", "N");
  const QCommandLineOption help({"h", "help"}, "this text");
  const QCommandLineOption version("version", "the version");
  parser.addOptions({from, to, outputDir, encodingOption, thresholdOption, ditherOption,
                     coloursOption, help, version});
  // parse, unlike process, returns on an error and leaves the message and the exit status to this
  // code.
  if (!parser.parse(arguments)) return UsageError(parser.errorText().toStdString());
  if (parser.isSet(help)) {
    std::cout << Product::Description << "\n\n" << Usage << "\n" << FormatList();
    return 0;
  }
  if (parser.isSet(version)) {
    std::cout << "tinvar " << Product::Version << " (" << Product::Description << ")\n";
    return 0;
  }
  QStringList words = parser.positionalArguments();
  const QString command = words.isEmpty() ? QString() : words.takeFirst();
  std::vector<std::string> files;
  // Each name goes through Take so that the core functions receive the bytes given on the command
  // line.
  for (const QString& word : words) files.push_back(raw.Take(word));

  bool badFormat = false;
  TConversion conversion;
  conversion.From = FormatOption(parser, "from", conversion.FromEncoding, badFormat);
  conversion.To = FormatOption(parser, "to", conversion.ToEncoding, badFormat);
  // FormatOption may have written FromEncoding just above, so this copy must come after those
  // calls. It stands unless --encoding replaces it.
  TEntryEncoding wordsIn = conversion.FromEncoding;
  if (parser.isSet(encodingOption)) {
    const std::optional<TEntryEncoding> named =
        EncodingNamed(parser.value(encodingOption).toStdString());
    if (!named) return UsageError("unknown encoding; see tinvar --help for the encodings");
    wordsIn = *named;
  }
  if (badFormat) return UsageError("unknown format; see tinvar --help for the formats");

  if (command == "remap" || command == "quantize") {
    return RunPictureCommand(command.toStdString(), parser, files, conversion, wordsIn);
  }
  if (parser.isSet(ditherOption)) return UsageError("--dither is for remap");
  if (parser.isSet(coloursOption)) return UsageError("--colours is for quantize");
  if (command == "diff") {
    if (files.size() != 2 || parser.isSet(to) || parser.isSet(outputDir)) {
      return UsageError("diff takes two files, A and B");
    }
    // Stays empty without --threshold, so DiffPalettes can tell an absent threshold from a
    // threshold of 0.
    std::optional<double> threshold;
    if (parser.isSet(thresholdOption)) {
      bool number = false;
      threshold = parser.value(thresholdOption).toDouble(&number);
      if (!number || *threshold < 0) return UsageError("--threshold takes a distance, 0 or more");
    }
    return DiffPalettes(files[0], files[1], conversion.From, conversion.FromEncoding, threshold,
                        QtImageCodec(), std::cout, std::cerr);
  }
  if (parser.isSet(thresholdOption)) return UsageError("--threshold is for diff");
  if (command == "info") {
    if (files.size() != 1 || parser.isSet(to) || parser.isSet(outputDir)) {
      return UsageError("info takes one FILE");
    }
    // Two encodings are passed: FromEncoding is for reading raw input and wordsIn for the printed
    // bytes. They are the same unless --encoding was given.
    return PrintPaletteInfo(files.front(), conversion.From, conversion.FromEncoding, wordsIn,
                            QtImageCodec(), std::cout, std::cerr);
  }
  // A C header's words may be given in any encoding.
  if (parser.isSet(encodingOption)) {
    // An empty optional compares unequal to a value, so --encoding without --to is refused as
    // well, even when OUTPUT ends in .h.
    if (conversion.To != TFormat::Header) return UsageError("--encoding is for info and --to h");
    conversion.ToEncoding = wordsIn;
  }
  if (parser.isSet(outputDir)) {
    // With a folder there is no output name on the command line to suggest a format, so --to has
    // to supply it.
    if (!conversion.To) return UsageError("--output-dir needs --to");
    if (files.empty()) return UsageError("convert needs at least one INPUT");
    // The folder may also be a token, since an option's value can hold bytes that do not decode.
    conversion.OutputDir = raw.Take(parser.value(outputDir));
    conversion.Inputs = files;
  } else {
    if (files.size() != 2) return UsageError("convert takes INPUT and OUTPUT");
    conversion.Inputs = {files[0]};
    conversion.Output = files[1];
  }
  return ConvertPalettes(conversion, QtImageCodec(), std::cerr);
}

}  // namespace

namespace {

// What a command printed must have reached standard output: a full disk or a closed pipe
// turns success into status 1, with a message.
int FinishStandardOutput(int status) {
  // Flushing std::cout hands its buffer to the C stream, and fflush then hands that to the system;
  // ferror catches a write that failed earlier. errno is cleared in between so that a stale value
  // is not reported as the reason, and when it stays 0 the message gives no reason.
  std::cout.flush();
  errno = 0;
  if (std::cout.good() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  // Copied at once, because writing to std::cerr may change errno.
  const int error = errno;
  std::cerr << "tinvar: cannot write to standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
  return 1;
}

}  // namespace

// A command or a usage error returns a status and no files; an editor start returns the files and
// leaves the status at its default.
TStartUp RunCommandLine(int argc, char** argv) {
  const TRawArguments raw(argc, argv);
  const QStringList& arguments = raw.ForParser();
  const QStringList rest = arguments.mid(1);
  // A command counts only as the first argument, so a file named convert has to be opened as
  // ./convert. The help and version words below count in any position.
  const bool command =
      !rest.isEmpty() && (rest[0] == "convert" || rest[0] == "info" || rest[0] == "diff" ||
                          rest[0] == "remap" || rest[0] == "quantize");
  const bool askedForText =
      rest.contains("--help") || rest.contains("-h") || rest.contains("--version");
  if (command || askedForText) {
    // No window and no display: only the core of Qt, for its image plug-ins.
    int count = 1;
    // With a count of 1, Qt sees just the program name and cannot take an argument meant for the
    // command. Qt keeps a reference to count, so it must live as long as the application object.
    QCoreApplication application(count, argv);
    return {FinishStandardOutput(RunCommand(arguments, raw)), {}};
  }
  TStartUp startUp;
  for (const QString& word : rest) {
    // A leading dash is always an error here, so such a file name needs a path in front, as in
    // ./-x.
    if (word.startsWith('-')) return {UsageError("unknown option " + word.toStdString()), {}};
    startUp.Files.push_back(raw.Take(word));
  }
  return startUp;
}
