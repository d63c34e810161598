// How fast every command of the main window answers, each beside the least its work can
// cost, measured in the same run: filling a 256-line checkable list and painting 256
// swatches straight with Qt for the commands, and a bare Qt window for start-up. The ratios
// are the result; absolute times vary with the machine.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/formats/formats.h"
#include "core/numbers.h"
#include "core/picture/remap.h"
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/image_codec.h"
#include "main_window.h"
#include "same_controls.h"

namespace {

std::string SamplePath() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "tinvar-bench.col").string();
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 512; ++i) out.put(static_cast<char>(i * 37));
    return file;
  }();
  return path;
}

// Untimed changes of colours before a timed command, made through commands: every entry one
// colour, or entry 0 another colour than it has.
void FillAll(TPaletteDocument& document, TColor colour) {
  TTicks all;
  all.fill(true);
  document.SetTicks(all);
  document.OneColor(colour);
}

void ChangeEntryZero(TPaletteDocument& document) {
  document.DropColor(0, document.Working()[0] ^ 0x0F0F0F);
}

// Each window starts as on a first run: the view another row left is not read.
struct TFirstRun {
  TFirstRun() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) {
      std::filesystem::remove(std::string(config) + "/tinvar/tinvar.conf");
    }
  }
};

// A main window with the sample palette open.
struct TOpenWindow {
  // machine: the View › Machine item chosen after opening, none for a plain display.
  explicit TOpenWindow(std::optional<std::size_t> machine = std::nullopt) {
    TModalSeam::AnswerOpen(SamplePath());
    Window.OpenClick();
    if (machine) {
      TModalSeam::AnswerChoice(0);  // the palette's colours converted into the machine's words
      Window.MachineItems[*machine]->Click();
    }
  }
  void TickAll() {
    for (int i = 0; i < PaletteSize; ++i) Window.EntryList->SetChecked(i, true);
    Window.EntryListClickCheck();  // as the user's ticks reach the document
  }
  TFirstRun Fresh;
  TMainWindow Window;
};

void Commands_FileOpen(benchmark::State& state) {
  TOpenWindow open;
  for (auto _ : state) {
    TModalSeam::AnswerOpen(SamplePath());
    open.Window.OpenClick();
  }
}

void Commands_DrawPalette(benchmark::State& state) {
  TOpenWindow open;
  TPaletteDocument& document = open.Window.Document();
  // A double click whose colour dialog is cancelled redraws the whole palette.
  for (auto _ : state) document.EditEntry(0, std::nullopt);
}

void Commands_HighlightAll(benchmark::State& state) {
  TOpenWindow open;
  open.TickAll();
  for (auto _ : state) open.Window.EntryListClickCheck();
}

void Commands_ChannelStep(benchmark::State& state) {
  TOpenWindow open;
  open.TickAll();
  open.Window.EntryListClickCheck();
  open.Window.ChannelClick();
  bool up = true;
  for (auto _ : state) {
    open.Window.RedUpDown->Step(up ? TUpDownDirection::Up : TUpDownDirection::Down);
    up = !up;
  }
}

void OneColorOn(benchmark::State& state, std::optional<std::size_t> machine) {
  TOpenWindow open(machine);
  for (auto _ : state) {
    state.PauseTiming();
    open.TickAll();
    TModalSeam::AnswerColor(0x336699);
    state.ResumeTiming();
    open.Window.OneColorClick();
  }
}
void Commands_OneColor(benchmark::State& state) {
  OneColorOn(state, std::nullopt);
}

void Commands_CancelAll(benchmark::State& state) {
  TOpenWindow open;
  for (auto _ : state) open.Window.CancelAllItem->Click();
}

// Undo and Redo each take one step of One color back or again.
void Commands_Undo(benchmark::State& state) {
  TOpenWindow open;
  open.TickAll();
  TModalSeam::AnswerColor(0x336699);
  open.Window.OneColorClick();
  for (auto _ : state) {
    open.Window.UndoClick();
    state.PauseTiming();
    open.Window.RedoClick();
    state.ResumeTiming();
  }
}

void Commands_Redo(benchmark::State& state) {
  TOpenWindow open;
  open.TickAll();
  TModalSeam::AnswerColor(0x336699);
  open.Window.OneColorClick();
  for (auto _ : state) {
    state.PauseTiming();
    open.Window.UndoClick();
    state.ResumeTiming();
    open.Window.RedoClick();
  }
}

// Snap to file colours, in the program's own encoding or another chosen first.
void SnapToFileColours(benchmark::State& state, const char* encoding) {
  TOpenWindow open;
  open.Window.Document().SetView({.Encoding = *EncodingNamed(encoding)});
  for (auto _ : state) {
    state.PauseTiming();
    FillAll(open.Window.Document(), 0x3366FF);
    state.ResumeTiming();
    open.Window.SnapItem->Click();
  }
}

void Commands_SnapToFileColours(benchmark::State& state) {
  SnapToFileColours(state, "rgb565le");
}

// The same commands with another entry encoding chosen: Snap, the redraw of the colours a
// BGR 4-4-4 display holds, and the switch between two displays with their colours shown.
void Commands_SnapToFileColoursBgr555be(benchmark::State& state) {
  SnapToFileColours(state, "bgr555be");
}

void Commands_DrawFileColoursBgr444be(benchmark::State& state) {
  TOpenWindow open;
  TPaletteDocument& document = open.Window.Document();
  document.SetView({.Encoding = *EncodingNamed("bgr444be")});
  open.Window.FileColoursItem->Click();
  // A double click whose colour dialog is cancelled redraws the whole palette.
  for (auto _ : state) document.EditEntry(0, std::nullopt);
}

void Commands_SwitchEncodingShowingFileColours(benchmark::State& state) {
  TOpenWindow open;
  open.Window.FileColoursItem->Click();
  bool other = false;
  for (auto _ : state) {
    other = !other;
    open.Window.EncodingItems[other ? 9 : 4]->Click();  // BGR555 high first, RGB444 low first
  }
}

// Comparing: the sample beside a variant, the Compare window open and following each edit.
struct TComparingWindow : TOpenWindow {
  TComparingWindow() {
    const std::string variant =
        (std::filesystem::temp_directory_path() / "tinvar-bench-variant.col").string();
    std::ofstream out(variant, std::ios::binary);
    for (int i = 0; i < 512; ++i) out.put(static_cast<char>(i * 37 + (i % 7 == 0)));
    out.close();
    TModalSeam::AnswerOpen(variant);
    Window.CompareItem->Click();
  }
};

void Commands_SelectDifferences(benchmark::State& state) {
  TComparingWindow open;
  for (auto _ : state) open.Window.SelectDifferencesItem->Click();
}

void Commands_TakeFromOther(benchmark::State& state) {
  TComparingWindow open;
  for (auto _ : state) {
    state.PauseTiming();
    ChangeEntryZero(open.Window.Document());
    open.TickAll();
    state.ResumeTiming();
    open.Window.TakeFromOtherItem->Click();
  }
}

// File/Open Recent of the sample, as File/Open is measured.
void Commands_OpenRecent(benchmark::State& state) {
  TOpenWindow open;
  for (auto _ : state) open.Window.OpenRecent(SamplePath());
}

// An Edit command on all 256 entries ticked; the ticks are set again, untimed, before each
// run, since the command's redraw clears them.
void OnAllTicked(benchmark::State& state, TMenuItem* TMainWindow::*command,
                 std::optional<std::size_t> machine = std::nullopt) {
  TOpenWindow open(machine);
  for (auto _ : state) {
    state.PauseTiming();
    // so that every run changes something
    ChangeEntryZero(open.Window.Document());
    open.TickAll();
    state.ResumeTiming();
    (open.Window.*command)->Click();
  }
}

void Commands_GradientRgb(benchmark::State& state) {
  OnAllTicked(state, &TMainWindow::GradientRgbItem);
}
void Commands_GradientPerceptual(benchmark::State& state) {
  OnAllTicked(state, &TMainWindow::GradientPerceptualItem);
}
void Commands_SortByLightness(benchmark::State& state) {
  OnAllTicked(state, &TMainWindow::SortByLightnessItem);
}
void Commands_SortByHue(benchmark::State& state) {
  OnAllTicked(state, &TMainWindow::SortByHueItem);
}
void Commands_Reverse(benchmark::State& state) {
  OnAllTicked(state, &TMainWindow::ReverseItem);
}
// A choice of the View menu back and forth between its first item and another: every swatch
// drawn anew each time.
void BackAndForth(benchmark::State& state, std::vector<TMenuItem*> TMainWindow::*items,
                  std::size_t other) {
  TOpenWindow open;
  bool away = false;
  for (auto _ : state) {
    away = !away;
    // A machine of other words asks what to do with the palette's: its colours converted.
    if (items == &TMainWindow::MachineItems) TModalSeam::AnswerChoice(0);
    (open.Window.*items)[away ? other : 0]->Click();
  }
}

// View › Simulate colour vision: protanopia and back.
void Commands_SimulateColourVision(benchmark::State& state) {
  BackAndForth(state, &TMainWindow::VisionItems, 1);
}

// Edit › Select confusable under protanopia: every pair of entries compared twice.
void Commands_SelectConfusable(benchmark::State& state) {
  TOpenWindow open;
  open.Window.VisionItems[1]->Click();
  for (auto _ : state) {
    TModalSeam::AnswerInput("5");
    open.Window.SelectConfusableItem->Click();
  }
}

// View › Banks: 16 banks of 16 with their bounds, and back.
void Commands_Banks(benchmark::State& state) {
  BackAndForth(state, &TMainWindow::BankItems, 1);
}

// Edit › Select bank: sixteen entries ticked and highlighted.
void Commands_SelectBank(benchmark::State& state) {
  TOpenWindow open;
  open.Window.BankItems[1]->Click();
  open.Window.Document().FocusEntry(40);
  for (auto _ : state) open.Window.SelectBankItem->Click();
}

// Edit › Lock bank: the focused bank locked and unlocked, its marks drawn each time.
void Commands_LockBank(benchmark::State& state) {
  TOpenWindow open;
  open.Window.BankItems[1]->Click();
  open.Window.Document().FocusEntry(40);
  for (auto _ : state) open.Window.LockBankItem->Click();
}

// View › Machine › SNES sprites: the layer's banks from entry 128, and back to a plain display.
void Commands_MachineLayer(benchmark::State& state) {
  BackAndForth(state, &TMainWindow::MachineItems,
               static_cast<std::size_t>(MachineNamed("snes", "sprites") - Machines().data()));
}

// The same commands with the SNES chosen (its encoding, 16 banks of 16 with their bounds drawn,
// full-range levels): a machine should make no command slower.
constexpr std::size_t Snes = 1;
void Machine_OneColorOnSnes(benchmark::State& state) {
  OneColorOn(state, Snes);
}
void Machine_HighlightAllOnSnes(benchmark::State& state) {
  TOpenWindow open(Snes);
  open.TickAll();
  for (auto _ : state) open.Window.EntryListClickCheck();
}
void Machine_GradientRgbOnSnes(benchmark::State& state) {
  OnAllTicked(state, &TMainWindow::GradientRgbItem, Snes);
}
// View › Machine: the SNES, and back to a plain display.
void Commands_Machine(benchmark::State& state) {
  BackAndForth(state, &TMainWindow::MachineItems, Snes);
}

// View › Machine answered Read the file again: the file's bytes read in the SNES's words, and
// back in the program's own.
void Commands_MachineReadingTheFileAgain(benchmark::State& state) {
  TOpenWindow open;
  bool away = false;
  for (auto _ : state) {
    away = !away;
    TModalSeam::AnswerChoice(1);
    open.Window.MachineItems[away ? Snes : 0]->Click();
  }
}

// File › New: a palette of black entries drawn, over the one open.
void Commands_FileNew(benchmark::State& state) {
  TOpenWindow open;
  for (auto _ : state) open.Window.NewItem->Click();
}

void Commands_SelectDuplicates(benchmark::State& state) {
  OnAllTicked(state, &TMainWindow::SelectDuplicatesItem);
}
void Commands_Copy(benchmark::State& state) {
  OnAllTicked(state, &TMainWindow::CopyItem);
}
void Commands_Paste(benchmark::State& state) {
  TOpenWindow open;
  open.TickAll();
  open.Window.CopyClick();
  OnAllTicked(state, &TMainWindow::PasteItem);
}

// Beside the benchmark's own executable.
std::string SiblingProgram(const char* name) {
  return (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / name)
      .string();
}

// A folder of 1,000 palettes to convert, made once.
const std::filesystem::path& ThousandPalettes() {
  static const std::filesystem::path folder = [] {
    const auto path = std::filesystem::temp_directory_path() / "tinvar-bench-many";
    std::filesystem::create_directories(path / "in");
    for (int f = 0; f < 1000; ++f) {
      std::ofstream out(path / "in" / ("p" + std::to_string(f) + ".col"), std::ios::binary);
      for (int i = 0; i < 512; ++i) out.put(static_cast<char>(i * 37 + f));
    }
    return path;
  }();
  return folder;
}

std::vector<std::string> ThousandInputs() {
  std::vector<std::string> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(ThousandPalettes() / "in")) {
    inputs.push_back(entry.path().string());
  }
  return inputs;
}

// One call of the converter, as a process: 1,000 palettes to GIMP palettes.
void Convert_ThousandPalettes(benchmark::State& state) {
  const std::vector<std::string> inputs = ThousandInputs();
  const std::string program = SiblingProgram("tinvar");
  const std::string output = (ThousandPalettes() / "out").string();
  std::filesystem::create_directories(output);
  std::vector<const char*> argv = {program.c_str(), "convert",      "--to",
                                   "gpl",           "--output-dir", output.c_str()};
  for (const std::string& input : inputs) argv.push_back(input.c_str());
  argv.push_back(nullptr);
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("convert failed");
  }
}

// The floor: reading each palette and writing the same bytes to a new file, synced as a
// careful save must be before it counts as written.
void Floor_ReadAndWriteThousand(benchmark::State& state) {
  const std::vector<std::string> inputs = ThousandInputs();
  const auto output = ThousandPalettes() / "floor";
  std::filesystem::create_directories(output);
  for (auto _ : state) {
    for (const std::string& input : inputs) {
      std::ifstream in(input, std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
      const std::string target = (output / std::filesystem::path(input).filename()).string();
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        state.SkipWithError("cannot write");
      }
      ::fsync(fd);
      ::close(fd);
    }
  }
}

// Parsing and writing one palette in each format.
void Format_ReadAndWrite(benchmark::State& state) {
  const TFormat format = static_cast<TFormat>(state.range(0));
  TPalette palette{};
  for (int i = 0; i < PaletteSize; ++i) palette[i] = i * 0x010203;
  const std::vector<std::uint8_t> bytes = WritePaletteAs(format, palette, "b", QtImageCodec());
  state.SetLabel(FormatInfo(format).Name);
  for (auto _ : state) {
    const TImportedPalette read = ReadPaletteAs(format, bytes, "b", QtImageCodec());
    benchmark::DoNotOptimize(WritePaletteAs(format, read.Palette, "b", QtImageCodec()));
  }
}

// ---- Pictures ----

// A picture with the look of a photograph: gradients in two directions and a little noise,
// the same every run.
TPicture PhotoLike(int width, int height) {
  TPicture picture{width, height, {}, {}, {}};
  picture.Pixels.reserve(static_cast<std::size_t>(width) * height);
  unsigned noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245 + 12345;
      const int n = static_cast<int>((noise >> 16) % 9) - 4;
      const auto channel = [n](int v) { return std::clamp(v + n, 0, 255); };
      picture.Pixels.push_back(channel(x * 255 / width) | channel(y * 255 / height) << 8 |
                               channel((x / 3 + y / 2) % 256) << 16);
    }
  }
  return picture;
}

// The same photograph as a PNG file, for the commands that read one.
std::string PhotoFile(int width, int height) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tinvar-bench-" + std::to_string(width) + ".png"))
          .string();
  if (!std::filesystem::exists(path)) {
    const TPicture photo = PhotoLike(width, height);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const TColor c = photo.Pixels[static_cast<std::size_t>(y) * width + x];
        image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
      }
    }
    image.save(QString::fromStdString(path));
  }
  return path;
}

// A 1920 x 1080 indexed picture in the preview, at 1x.
struct TPreviewOpen {
  TPreviewOpen() {
    TPicture picture{1920, 1080, {}, {}, {}};
    picture.Indices.resize(1920 * 1080);
    for (std::size_t i = 0; i < picture.Indices.size(); ++i) {
      picture.Indices[i] = static_cast<std::uint8_t>((i % 1920) / 8 + i / 1920 / 64);
    }
    picture.Pixels.assign(picture.Indices.size(), 0);
    open.Window.Document().SetPicture(std::move(picture), "sprites.png");
    open.Window.PreviewView = new TPictureWindow(&open.Window, open.Window.Document());
    open.Window.PreviewView->Show();
    Exposed = QTest::qWaitForWindowExposed(open.Window.PreviewView->WidgetForTesting());
  }
  bool Exposed = false;
  QWidget* Canvas() {
    return static_cast<QScrollArea*>(open.Window.PreviewView->View->WidgetForTesting())->widget();
  }
  TOpenWindow open;
};

// The live recolour: the preview's colour table changes and the picture is painted again.
void Picture_Recolour1080p(benchmark::State& state) {
  TPreviewOpen preview;
  if (!preview.Exposed) state.SkipWithError("window not exposed");
  TPalette colours = preview.open.Window.Document().Pictures().Colours();
  bool flip = false;
  for (auto _ : state) {
    colours[7] = flip ? 0x0000F8 : 0x00F800;
    flip = !flip;
    preview.open.Window.PreviewView->View->SetColours(colours);
    preview.Canvas()->repaint();
  }
}

// Its floor: repainting the same indexed picture at 1x in a window of the same size.
void Floor_Repaint1080p(benchmark::State& state) {
  TPreviewOpen preview;
  const QSize size = preview.open.Window.PreviewView->View->WidgetForTesting()->size();
  QImage picture(1920, 1080, QImage::Format_Indexed8);
  picture.setColorCount(256);
  for (int i = 0; i < 256; ++i) picture.setColor(i, qRgb(i, 255 - i, i / 2));
  picture.fill(7);
  struct TPlain : QWidget {
    QImage* Picture = nullptr;
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, *Picture); }
  } plain;
  plain.Picture = &picture;
  plain.resize(size);
  plain.show();
  if (!QTest::qWaitForWindowExposed(&plain)) state.SkipWithError("window not exposed");
  for (auto _ : state) plain.repaint();
}

// The remap of a truecolour picture: the nearest-entry table built for the palette, then a
// look-up a pixel.
void Picture_Remap1080p(benchmark::State& state) {
  const TPicture photo = PhotoLike(1920, 1080);
  TPalette colours{};
  for (int i = 0; i < PaletteSize; ++i) colours[i] = EncodedColor(i * 0x010305, OwnEncoding);
  for (auto _ : state) benchmark::DoNotOptimize(RemapPicture(photo, colours, TDither::None));
}

// Its floor: one look-up a pixel in a table already built.
void Floor_TableLookup1080p(benchmark::State& state) {
  const TPicture photo = PhotoLike(1920, 1080);
  std::vector<std::uint8_t> table(65536);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> entries(photo.Pixels.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < photo.Pixels.size(); ++i) {
      entries[i] = table[TNearestEntries::CellOf(photo.Pixels[i])];
    }
    benchmark::DoNotOptimize(entries.data());
  }
}

// View/Image preview of a 640 x 400 photograph: read, remapped and shown.
void Picture_ImagePreview(benchmark::State& state) {
  TOpenWindow open;
  const std::string photo = PhotoFile(640, 400);
  for (auto _ : state) {
    TModalSeam::AnswerOpen(photo);
    open.Window.ImagePreviewItem->Click();
  }
}

// Its floor: Qt reading the same PNG.
void Floor_ReadPng640(benchmark::State& state) {
  const QString photo = QString::fromStdString(PhotoFile(640, 400));
  for (auto _ : state) benchmark::DoNotOptimize(QImage(photo).bits());
}

// Select unused again: what the picture leaves unused is kept until its entries change.
void Picture_SelectUnused(benchmark::State& state) {
  TPreviewOpen preview;
  for (auto _ : state) preview.open.Window.SelectUnusedItem->Click();
}

// The first Select unused on a picture, which reads all its pixels' entries; and its floor:
// one pass over the same entries marking those used.
void Picture_SelectUnusedFirst(benchmark::State& state) {
  TPreviewOpen preview;
  TPaletteDocument& document = preview.open.Window.Document();
  for (auto _ : state) {
    state.PauseTiming();
    document.SetPicture(TPicture(document.Pictures().Picture()), "sprites.png");
    state.ResumeTiming();
    preview.open.Window.SelectUnusedItem->Click();
  }
}
void Floor_ScanEntries1080p(benchmark::State& state) {
  TPreviewOpen preview;
  const std::vector<std::uint8_t>& entries =
      preview.open.Window.Document().Pictures().Picture().Indices;
  for (auto _ : state) {
    std::array<bool, PaletteSize> used{};
    for (const std::uint8_t e : entries) used[e] = true;
    benchmark::DoNotOptimize(used.data());
  }
}

// File/Export picture of the 1920 x 1080 picture, and its floor: Qt writing the same
// indexed PNG.
void Picture_ExportPicture(benchmark::State& state) {
  TPreviewOpen preview;
  const std::string out =
      (std::filesystem::temp_directory_path() / "tinvar-bench-out.png").string();
  for (auto _ : state) {
    TModalSeam::AnswerSave(out);
    preview.open.Window.ExportPictureItem->Click();
  }
}
void Floor_WritePng1080p(benchmark::State& state) {
  TPreviewOpen preview;
  const TPicture& picture = preview.open.Window.Document().Pictures().Picture();
  const std::string out =
      (std::filesystem::temp_directory_path() / "tinvar-bench-floor.png").string();
  for (auto _ : state) {
    QImage image(picture.Width, picture.Height, QImage::Format_Indexed8);
    image.setColorCount(256);
    for (int y = 0; y < picture.Height; ++y) {
      std::copy_n(picture.Indices.data() + static_cast<std::size_t>(y) * picture.Width,
                  picture.Width, image.scanLine(y));
    }
    image.save(QString::fromStdString(out));
  }
}

// Edit/Palette from picture on a 640 x 400 photograph, every entry filled, and its floor:
// pngquant making its 256 colours of the same picture, as a process.
void Picture_PaletteFromPicture(benchmark::State& state) {
  TOpenWindow open;
  TModalSeam::AnswerOpen(PhotoFile(640, 400));
  open.Window.ImagePreviewItem->Click();
  for (auto _ : state) open.Window.PaletteFromPictureItem->Click();
}
// Palette from picture with 16 banks of 16 colours on a 256 x 224 screen: the tiles and the
// banks chosen together, many quantisations where pngquant makes one.
void Picture_PaletteFromPictureBanks(benchmark::State& state) {
  TOpenWindow open;
  open.Window.BankItems[1]->Click();
  TModalSeam::AnswerOpen(PhotoFile(256, 224));
  open.Window.ImagePreviewItem->Click();
  for (auto _ : state) open.Window.PaletteFromPictureItem->Click();
}
void Floor_Pngquant640(benchmark::State& state) {
  const std::string command = "pngquant 256 --force --output /tmp/tinvar-bench-pq.png '" +
                              PhotoFile(640, 400) + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("pngquant failed");
  }
}

// The irreducible work of a redraw: 256 checkable lines and 256 swatches, straight with Qt.
void Floor_ListAndSwatches(benchmark::State& state) {
  QListWidget list;
  list.resize(790, 403);
  QImage image(514, 130, QImage::Format_RGB32);
  QStringList lines;
  for (int i = 0; i < 256; ++i)
    lines << QStringLiteral("\u2116%1; %2 %3 %4").arg(i).arg(i).arg(255 - i).arg(i / 2);
  for (auto _ : state) {
    list.clear();
    for (int i = 0; i < 256; ++i) {
      auto* item = new QListWidgetItem(lines[i]);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
      list.addItem(item);
    }
    QPainter painter(&image);
    for (int i = 0; i < 256; ++i) {
      painter.fillRect(QRect(16 * (i % 32), 16 * (i / 32), 16, 16), QColor(i, 255 - i, i / 2));
    }
    benchmark::DoNotOptimize(image.bits());
  }
}

// The window's loop while slow picture work runs: a 1 ms timer's ticks, and the longest time
// between two of them (the longest the window could not draw or answer).
class TLoopGaps {
 public:
  TLoopGaps() {
    QObject::connect(&Tick, &QTimer::timeout, [this] {
      const auto now = std::chrono::steady_clock::now();
      Longest = std::max(Longest, now - Last);
      Last = now;
    });
    Tick.start(1);
  }
  double LongestSeconds() const { return std::chrono::duration<double>(Longest).count(); }

 private:
  QTimer Tick;
  std::chrono::steady_clock::time_point Last = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration Longest{};
};

// Times one slow command with the loop watched: the longest gap is the row's time, and the
// command's own time (until the window has drawn what it made) is a counter beside it.
void WatchLoop(benchmark::State& state, const std::function<void()>& command) {
  TLoopGaps gaps;
  const auto start = std::chrono::steady_clock::now();
  command();
  QTest::qWait(300);  // what the command made is drawn
  const auto work = std::chrono::steady_clock::now() - start - std::chrono::milliseconds(300);
  state.SetIterationTime(gaps.LongestSeconds());
  state.counters["work_us"] = std::chrono::duration<double, std::micro>(work).count();
}

// The photograph of the loop's rows: 18 megapixels, or a small one where the benchmark only
// checks that every row still runs (TINVAR_BENCH_SMOKE, as the tests run it).
std::pair<int, int> GapPhotoSize() {
  if (std::getenv("TINVAR_BENCH_SMOKE") != nullptr) return {320, 200};
  return {5200, 3464};
}

// Palette from picture on an 18-megapixel photograph.
void Gap_PaletteFromPicture18MP(benchmark::State& state) {
  TOpenWindow open;
  const auto [width, height] = GapPhotoSize();
  open.Window.Document().SetPicture(PhotoLike(width, height), "photo.png");
  for (auto _ : state) {
    WatchLoop(state, [&] { open.Window.PaletteFromPictureItem->Click(); });
    open.Window.UndoItem->Click();
  }
}

// A command with the Image preview of an 18-megapixel photograph open, the loop watched
// until the preview shows the new pixels (its remap beside the window done) and has drawn.
void WatchPreviewEdit(benchmark::State& state, const std::function<void(TMainWindow&)>& command,
                      const std::function<void(TMainWindow&)>& undo) {
  TOpenWindow open;
  open.Window.Show();
  const auto [width, height] = GapPhotoSize();
  TModalSeam::AnswerOpen(PhotoFile(width, height));
  open.Window.ImagePreviewItem->Click();
  TPicturePreview& pictures = open.Window.Document().Pictures();
  for (auto _ : state) {
    TLoopGaps gaps;
    const auto start = std::chrono::steady_clock::now();
    command(open.Window);
    if (!QTest::qWaitFor([&] { return pictures.EntriesCurrent(); }, 120000)) {
      state.SkipWithError("the preview's pixels never arrived");
      return;
    }
    QTest::qWait(300);  // the new pixels are drawn
    const auto work = std::chrono::steady_clock::now() - start - std::chrono::milliseconds(300);
    state.SetIterationTime(gaps.LongestSeconds());
    state.counters["work_us"] = std::chrono::duration<double, std::micro>(work).count();
    undo(open.Window);
    if (!QTest::qWaitFor([&] { return pictures.EntriesCurrent(); }, 120000)) return;
  }
}

// One colour edited, a bank layout chosen, and an undo.
void Gap_EditColour18MP(benchmark::State& state) {
  WatchPreviewEdit(
      state,
      [](TMainWindow& w) {
        w.Document().EditEntry(100, JoinColor({250, 10, 10}));
      },
      [](TMainWindow& w) { w.UndoItem->Click(); });
}

void Gap_BankLayout18MP(benchmark::State& state) {
  WatchPreviewEdit(
      state, [](TMainWindow& w) { w.BankItems[1]->Click(); },
      [](TMainWindow& w) { w.BankItems[0]->Click(); });
}

void Gap_Dithering18MP(benchmark::State& state) {
  WatchPreviewEdit(
      state, [](TMainWindow& w) { w.PreviewView->DitherItems[1]->Click(); },
      [](TMainWindow& w) { w.PreviewView->DitherItems[0]->Click(); });
}

void Gap_Undo18MP(benchmark::State& state) {
  WatchPreviewEdit(
      state,
      [](TMainWindow& w) {
        w.Document().EditEntry(100, JoinColor({250, 10, 10}));
        w.UndoItem->Click();
      },
      [](TMainWindow&) {});
}

// Select unused right after an edit, before the edit's remap is done: the ticks come with it.
void Gap_SelectUnused18MP(benchmark::State& state) {
  WatchPreviewEdit(
      state,
      [](TMainWindow& w) {
        w.Document().EditEntry(100, JoinColor({250, 10, 10}));
        w.SelectUnusedItem->Click();
      },
      [](TMainWindow& w) { w.UndoItem->Click(); });
}

// RED's arrow held for 3 s with every entry ticked and a picture of width x height in the
// preview: the arrow repeats every 100 ms after 300 ms, as a held button does, each step
// when the window's loop comes to it. The row's time is the longest gap in the loop, and the
// percentage reached a counter: a busy loop repeats the arrow less often.
void HeldArrow(benchmark::State& state, int width, int height) {
  TOpenWindow open;
  open.Window.Show();
  TModalSeam::AnswerOpen(PhotoFile(width, height));
  open.Window.ImagePreviewItem->Click();
  open.TickAll();
  for (auto _ : state) {
    open.Window.ChannelClick();  // opens at 0 %
    TLoopGaps gaps;
    QTimer repeat;
    QObject::connect(&repeat, &QTimer::timeout, [&] {
      open.Window.RedUpDown->Step(TUpDownDirection::Up);
      repeat.setInterval(100);
    });
    repeat.start(300);
    QTest::qWait(3000);
    repeat.stop();
    state.SetIterationTime(gaps.LongestSeconds());
    state.counters["percent"] = StrToInt(open.Window.RedPercentEdit->Text());
    open.Window.ChannelCancelButton->Click();
    open.TickAll();
  }
}

void Gap_HeldArrow18MP(benchmark::State& state) {
  const auto [width, height] = GapPhotoSize();
  HeldArrow(state, width, height);
}

void Gap_HeldArrowScreen(benchmark::State& state) {
  HeldArrow(state, 256, 224);
}

// The Image preview of an 18-megapixel photograph: read, remapped and shown at Fit.
void Gap_ImagePreview18MP(benchmark::State& state) {
  TOpenWindow open;
  open.Window.Show();
  const auto [width, height] = GapPhotoSize();
  const std::string photo = PhotoFile(width, height);
  for (auto _ : state) {
    TModalSeam::AnswerOpen(photo);
    WatchLoop(state, [&] { open.Window.ImagePreviewItem->Click(); });
    open.Window.PreviewView->Close();
    QCoreApplication::processEvents();
  }
}

// A row of the window's loop: one run a repetition, timed by the longest gap; a held arrow
// (3 s a run) is run once.
void LoopRow(benchmark::internal::Benchmark* row) {
  row->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMicrosecond);
}
void LoopRowOnce(benchmark::internal::Benchmark* row) {
  row->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMicrosecond);
}

void StartUp_MainWindow(benchmark::State& state) {
  for (auto _ : state) {
    TMainWindow window;
    window.Show();
    QWidget* shown = window.WidgetForTesting();
    if (!QTest::qWaitForWindowExposed(shown)) state.SkipWithError("window not exposed");
  }
}

void Floor_SameControlsWindow(benchmark::State& state) {
  for (auto _ : state) {
    QMainWindow window;
    BuildSameControls(window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not exposed");
  }
}

// Microseconds from exec() of a program to the first window it maps on the X display, or a
// negative number when there is no display or no window came within ten seconds.
double MicrosecondsToMappedWindow(const std::string& program, const char* argument) {
  // An X server here refuses a connection now and then: try again before giving up.
  xcb_connection_t* x = nullptr;
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (x != nullptr) {
      xcb_disconnect(x);
      ::usleep(100000);
    }
    x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x) == 0) break;
  }
  if (xcb_connection_has_error(x) != 0) {
    xcb_disconnect(x);
    return -1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Events xcb has already read sit in its queue, where poll() cannot see them: drain the
  // queue before every wait.
  double elapsed = -1;
  const auto deadline = start + std::chrono::seconds(10);
  pollfd watch{xcb_get_file_descriptor(x), POLLIN, 0};
  while (elapsed < 0 && xcb_connection_has_error(x) == 0) {
    if (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
        elapsed =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
      }
      std::free(event);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) <= 0) break;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  xcb_disconnect(x);
  return elapsed;
}

void TimeProcess(benchmark::State& state, const std::string& program,
                 const char* argument = nullptr) {
  for (auto _ : state) {
    double micros = MicrosecondsToMappedWindow(program, argument);
    // The program itself may have been refused by the display: one more start.
    if (micros < 0) micros = MicrosecondsToMappedWindow(program, argument);
    if (micros < 0) {
      state.SkipWithError("needs an X display (scripts/bench.sh starts Xvfb)");
      break;
    }
    state.SetIterationTime(micros / 1e6);
  }
}

void Process_TinvarToMappedWindow(benchmark::State& state) {
  TimeProcess(state, SiblingProgram("tinvar"));
}

void Floor_BareQtProcess(benchmark::State& state) {
  TimeProcess(state, SiblingProgram("bare_qt_window"));
}

// For comparison only: a process that shows the same controls built straight with Qt.
void Process_SameControlsQtToMappedWindow(benchmark::State& state) {
  TimeProcess(state, SiblingProgram("bare_qt_window"), "--same-controls");
}

BENCHMARK(Commands_FileOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_DrawPalette)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_HighlightAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_ChannelStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_OneColor)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_CancelAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_Undo)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_Redo)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SnapToFileColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SnapToFileColoursBgr555be)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_DrawFileColoursBgr444be)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SwitchEncodingShowingFileColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SelectDifferences)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_TakeFromOther)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_OpenRecent)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_GradientRgb)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_GradientPerceptual)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SortByLightness)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SortByHue)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_Reverse)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SelectDuplicates)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SimulateColourVision)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SelectConfusable)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_Banks)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_SelectBank)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_LockBank)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_MachineLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_Machine)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_MachineReadingTheFileAgain)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_FileNew)->Unit(benchmark::kMicrosecond);
BENCHMARK(Machine_OneColorOnSnes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Machine_HighlightAllOnSnes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Machine_GradientRgbOnSnes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_Copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_Paste)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_ListAndSwatches)->Unit(benchmark::kMicrosecond);
BENCHMARK(Picture_Recolour1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_Repaint1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(Picture_Remap1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_TableLookup1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(Picture_ImagePreview)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_ReadPng640)->Unit(benchmark::kMicrosecond);
BENCHMARK(Picture_SelectUnused)->Unit(benchmark::kMicrosecond);
BENCHMARK(Picture_SelectUnusedFirst)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_ScanEntries1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(Picture_ExportPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_WritePng1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(Picture_PaletteFromPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(Picture_PaletteFromPictureBanks)->Unit(benchmark::kMicrosecond);
BENCHMARK(Gap_PaletteFromPicture18MP)->Apply(LoopRow);
BENCHMARK(Gap_ImagePreview18MP)->Apply(LoopRow);
BENCHMARK(Gap_EditColour18MP)->Apply(LoopRow);
BENCHMARK(Gap_BankLayout18MP)->Apply(LoopRow);
BENCHMARK(Gap_Dithering18MP)->Apply(LoopRow);
BENCHMARK(Gap_Undo18MP)->Apply(LoopRow);
BENCHMARK(Gap_SelectUnused18MP)->Apply(LoopRow);
BENCHMARK(Gap_HeldArrow18MP)->Apply(LoopRowOnce);
BENCHMARK(Gap_HeldArrowScreen)->Apply(LoopRowOnce);
BENCHMARK(Floor_Pngquant640)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Convert_ThousandPalettes)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Floor_ReadAndWriteThousand)->Unit(benchmark::kMicrosecond);
BENCHMARK(Format_ReadAndWrite)
    ->Unit(benchmark::kMicrosecond)
    ->DenseRange(static_cast<int>(TFormat::Own), static_cast<int>(TFormat::Hex));
BENCHMARK(Format_ReadAndWrite)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(static_cast<int>(TFormat::Image));
BENCHMARK(StartUp_MainWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_SameControlsWindow)->Unit(benchmark::kMicrosecond);
// Whole processes: a few runs each, timed from exec to the mapped window.
BENCHMARK(Process_TinvarToMappedWindow)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Process_SameControlsQtToMappedWindow)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_BareQtProcess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's real time per iteration, for the table of ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        const std::string name = run.run_name.str();
        Failed.insert(name.substr(0, name.find('/')));
        continue;
      }
      // With repetitions, the median stands for the benchmark.
      if (run.run_type == Run::RT_Iteration ||
          (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) {
        // "Process_X/iterations:10/manual_time" stands for "Process_X".
        const std::string name = run.run_name.str();
        Times[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
        if (const auto work = run.counters.find("work_us"); work != run.counters.end()) {
          Work[name.substr(0, name.find('/'))] = work->second.value;
        }
        if (const auto reached = run.counters.find("percent"); reached != run.counters.end()) {
          Percent[name.substr(0, name.find('/'))] = reached->second.value;
        }
      }
    }
  }
  std::map<std::string, double> Times;
  std::map<std::string, double> Work;
  std::map<std::string, double> Percent;  // how far a held arrow took its channel
  std::set<std::string> Failed;
};

// The longest gaps in the window's loop beside the work's own time; goal: under 50 ms.
bool PrintGaps(const TRatioReporter& runs) {
  constexpr double GoalUs = 50000;
  std::printf("\n%-38s %12s %12s %12s\n", "while", "gap (us)", "work (us)", "goal (us)");
  bool measured = true;
  for (const char* name : {"Gap_PaletteFromPicture18MP", "Gap_ImagePreview18MP",
                           "Gap_EditColour18MP", "Gap_BankLayout18MP", "Gap_Dithering18MP",
                           "Gap_Undo18MP", "Gap_SelectUnused18MP", "Gap_HeldArrow18MP"}) {
    const bool work = runs.Work.count(name) != 0 || runs.Percent.count(name) != 0;
    if (!runs.Times.count(name) || !work) {
      std::printf("%-38s %12s %12s %12.0f\n", name, "error", "error", GoalUs);
      measured = false;
      continue;
    }
    const double gap = runs.Times.at(name);
    char done[32] = "-";  // a held arrow's work is how far it went, printed below
    if (runs.Work.count(name) != 0) std::snprintf(done, sizeof done, "%.1f", runs.Work.at(name));
    std::printf("%-38s %12.1f %12s %12.0f %s\n", name, gap, done, GoalUs,
                gap < GoalUs ? "" : "over");
  }
  // The held arrow goes as far with the large picture as with a screen's: within 10%.
  const auto reached = [&](const char* name) {
    return runs.Percent.count(name) != 0 ? std::optional(runs.Percent.at(name)) : std::nullopt;
  };
  const std::optional<double> large = reached("Gap_HeldArrow18MP");
  const std::optional<double> screen = reached("Gap_HeldArrowScreen");
  if (large && screen && *screen > 0) {
    std::printf("%-38s %11.0f%% %11.0f%% %12s %s\n", "RED held 3 s: 18 MP, 256 x 224", *large,
                *screen, "within 10%", *large >= 0.9 * *screen ? "" : "over");
  } else {
    std::printf("%-38s %12s %12s %12s\n", "RED held 3 s: 18 MP, 256 x 224", "error", "error",
                "within 10%");
    measured = false;
  }
  return measured;
}

// Every command has a row; one whose time or floor could not be measured reads "error".
// Returns whether every row was measured.
bool PrintRatios(const std::map<std::string, double>& times, const std::set<std::string>& failed) {
  const auto starts = [](const std::string& name, const char* prefix) {
    return name.rfind(prefix, 0) == 0;
  };
  // The picture rows' floors and goals.
  const std::map<std::string, std::pair<const char*, double>> pictures = {
      {"Picture_Recolour1080p", {"Floor_Repaint1080p", 1.5}},
      {"Picture_Remap1080p", {"Floor_TableLookup1080p", 3.0}},
      {"Picture_ImagePreview", {"Floor_ReadPng640", 2.0}},
      {"Picture_SelectUnused", {"Floor_ListAndSwatches", 1.5}},
      {"Picture_SelectUnusedFirst", {"Floor_ScanEntries1080p", 1.5}},
      {"Picture_ExportPicture", {"Floor_WritePng1080p", 1.5}},
      {"Picture_PaletteFromPicture", {"Floor_Pngquant640", 1.0}},
      {"Picture_PaletteFromPictureBanks", {"Floor_Pngquant640", 10.0}},
      // With a machine chosen, beside the same command on a plain display: no slower, within
      // the noise of a run.
      {"Machine_OneColorOnSnes", {"Commands_OneColor", 1.1}},
      {"Machine_HighlightAllOnSnes", {"Commands_HighlightAll", 1.1}},
      {"Machine_GradientRgbOnSnes", {"Commands_GradientRgb", 1.1}}};
  const auto floor = [&](const std::string& name) {
    if (pictures.count(name)) return pictures.at(name).first;
    if (starts(name, "StartUp_")) return "Floor_SameControlsWindow";
    if (starts(name, "Process_")) return "Floor_BareQtProcess";
    if (starts(name, "Convert_")) return "Floor_ReadAndWriteThousand";
    return "Floor_ListAndSwatches";
  };
  const auto goal = [&](const std::string& name) {
    if (pictures.count(name)) return pictures.at(name).second;
    if (starts(name, "StartUp_")) return 1.05;
    if (starts(name, "Process_")) return 1.10;
    if (starts(name, "Convert_")) return 2.0;
    return 1.5;
  };
  std::printf("\n%-38s %12s %12s %8s %6s\n", "command", "time (us)", "floor (us)", "ratio", "goal");
  std::set<std::string> names(failed);
  for (const auto& entry : times) names.insert(entry.first);
  bool measured = true;
  for (const std::string& name : names) {
    if (starts(name, "Floor_") || starts(name, "Format_") || starts(name, "Gap_")) continue;
    if (!times.count(name) || !times.count(floor(name))) {
      std::printf("%-38s %12s %12s %8s %6.2f\n", name.c_str(), "error", "error", "error",
                  goal(name));
      measured = false;
      continue;
    }
    const double time = times.at(name);
    const double ratio = time / times.at(floor(name));
    std::printf("%-38s %12.1f %12.1f %8.2f %6.2f %s\n", name.c_str(), time, times.at(floor(name)),
                ratio, goal(name), ratio <= goal(name) ? "" : "over");
  }
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The windows' settings (recent files, the view chosen) go to a folder of this run's own:
  // each row starts from the same view, and the user's settings are left alone.
  char folder[] = "/tmp/tinvar-bench-config-XXXXXX";
  if (::mkdtemp(folder) != nullptr) ::setenv("XDG_CONFIG_HOME", folder, 1);
  TApplication application(argc, argv);
  TModalSeam::Engage();
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool ratios = PrintRatios(reporter.Times, reporter.Failed);
  const bool measured = PrintGaps(reporter) && ratios;
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return measured ? 0 : 1;
}
