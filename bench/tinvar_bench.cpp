// How fast every command of the main window answers, each beside the least its work can
// cost, measured in the same run: filling a 256-line checkable list and painting 256
// swatches straight with Qt for the commands, and a bare Qt window for start-up. The ratios
// are the result; absolute times vary with the machine.
#include <benchmark/benchmark.h>

#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "framework/application.h"
#include "framework/dialogs.h"
#include "main_tinvar.h"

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

// A main window with the sample palette open.
struct TOpenWindow {
  TOpenWindow() {
    Form1 = &Window;
    TModalSeam::AnswerOpen(SamplePath());
    Window.N2Click();
  }
  ~TOpenWindow() { Form1 = nullptr; }
  void TickAll() {
    for (int i = 0; i < PaletteSize; ++i) Window.CheckListBox1->SetChecked(i, true);
  }
  TForm1 Window;
};

void Commands_FileOpen(benchmark::State& state) {
  TOpenWindow open;
  for (auto _ : state) {
    TModalSeam::AnswerOpen(SamplePath());
    open.Window.N2Click();
  }
}

void Commands_DrawPalette(benchmark::State& state) {
  TOpenWindow open;
  for (auto _ : state) DrawPalette(WorkingPalette);
}

void Commands_HighlightAll(benchmark::State& state) {
  TOpenWindow open;
  open.TickAll();
  for (auto _ : state) open.Window.CheckListBox1ClickCheck();
}

void Commands_ChannelStep(benchmark::State& state) {
  TOpenWindow open;
  open.TickAll();
  open.Window.CheckListBox1ClickCheck();
  open.Window.Button3Click();
  bool up = true;
  for (auto _ : state) {
    open.Window.UpDown1->Step(up ? TUpDownDirection::Up : TUpDownDirection::Down);
    up = !up;
  }
}

void Commands_OneColor(benchmark::State& state) {
  TOpenWindow open;
  for (auto _ : state) {
    state.PauseTiming();
    open.TickAll();
    TModalSeam::AnswerColor(0x336699);
    state.ResumeTiming();
    open.Window.Button2Click();
  }
}

void Commands_CancelAll(benchmark::State& state) {
  TOpenWindow open;
  for (auto _ : state) open.Window.N6Click();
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

void StartUp_MainWindow(benchmark::State& state) {
  for (auto _ : state) {
    TForm1 window;
    Form1 = &window;
    window.Show();
    if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not exposed");
  }
  Form1 = nullptr;
}

void Floor_BareWindow(benchmark::State& state) {
  for (auto _ : state) {
    QMainWindow window;
    window.resize(786, 572);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) state.SkipWithError("window not exposed");
  }
}

BENCHMARK(Commands_FileOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_DrawPalette)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_HighlightAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_ChannelStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_OneColor)->Unit(benchmark::kMicrosecond);
BENCHMARK(Commands_CancelAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_ListAndSwatches)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartUp_MainWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor_BareWindow)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's real time per iteration, for the table of ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // With repetitions, the median stands for the benchmark.
      if (run.run_type == Run::RT_Iteration ||
          (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")) {
        Times[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> Times;
};

void PrintRatios(const std::map<std::string, double>& times) {
  const auto floor = [&](const std::string& name) {
    return name.rfind("StartUp_", 0) == 0 ? "Floor_BareWindow" : "Floor_ListAndSwatches";
  };
  std::printf("\n%-24s %12s %12s %8s %6s\n", "command", "time (us)", "floor (us)", "ratio", "goal");
  for (const auto& [name, time] : times) {
    if (name.rfind("Floor_", 0) == 0 || !times.count(floor(name))) continue;
    const double ratio = time / times.at(floor(name));
    const double goal = name.rfind("StartUp_", 0) == 0 ? 1.1 : 1.5;
    std::printf("%-24s %12.1f %12.1f %8.2f %6.1f %s\n", name.c_str(), time, times.at(floor(name)),
                ratio, goal, ratio <= goal ? "" : "over");
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication application(argc, argv);
  TModalSeam::Engage();
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter.Times);
  benchmark::Shutdown();
  return 0;
}
