// A fresh main window, with a fresh document, for each test; dialogs
// answered through the modal seam, and a check that no dialog came unasked.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/palette_file.h"
#include "core/palette_view.h"
#include "framework/application.h"
#include "framework/dialogs.h"
#include "main_window.h"
#include "temp_folder.h"

// Entry i of the sample palette has the file bytes i and 255 - i, except entries 5 and 17,
// which are pure green (E0 07).
inline std::vector<std::uint8_t> SampleBytes() {
  std::vector<std::uint8_t> bytes(PaletteFileSize);
  for (int i = 0; i < PaletteSize; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(i);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(255 - i);
  }
  for (int i : {5, 17}) {
    bytes[2 * i] = 0xE0;
    bytes[2 * i + 1] = 0x07;
  }
  return bytes;
}

// The window under test, for the helpers of every test file.
inline TMainWindow* MainForm = nullptr;
inline TPaletteDocument& Doc() {
  return MainForm->Document();
}

// Chooses the machine of View › Machine's item at, answering the question a change of words
// asks while a file's palette is shown: 0 converts the colours, 1 reads the file again.
inline void ChooseMachineAt(std::size_t at, int answer = 0) {
  if (Doc().PaletteShown() && Doc().CanReadAgain() && Machines()[at].Encoding != Doc().Encoding())
    TModalSeam::AnswerChoice(answer);
  MainForm->MachineItems[at]->Click();
}

// The list lines ticked now.
inline std::vector<int> TickedLines() {
  std::vector<int> ticked;
  for (int i = 0; i < PaletteSize; ++i) {
    if (MainForm->EntryList->Checked(i)) ticked.push_back(i);
  }
  return ticked;
}

class MainWindowTest : public testing::Test {
 protected:
  // Each test starts as a first run does: no recent files, places or view from another test
  // run in the same process. A test that reads back what it kept calls SetUp again.
  MainWindowTest() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) {
      std::filesystem::remove(std::string(config) + "/tinvar/tinvar.conf");
    }
  }
  void SetUp() override {
    TModalSeam::Reset();
    Window = std::make_unique<TMainWindow>();
    MainForm = Window.get();
  }

  void TearDown() override {
    for (const std::string& surprise : TModalSeam::Unexpected()) ADD_FAILURE() << surprise;
    for (const std::string& unused : TModalSeam::UnusedAnswers()) ADD_FAILURE() << unused;
    MainForm = nullptr;
  }

  // Opens a file as the user would, letting unsaved edits go when asked.
  void Open(const std::string& path) {
    if (Doc().Modified()) TModalSeam::AnswerQuestion(TSaveChangesAnswer::Discard);
    TModalSeam::AnswerOpen(path);
    MainForm->OpenItem->Click();
  }

  std::string OpenSample(const std::string& name = "sea.col") {
    const std::string path = Folder.Write(name, SampleBytes());
    Open(path);
    return path;
  }

  TColor Pixel(int x, int y) { return MainForm->SwatchGrid->Canvas().Pixel(x, y); }

  TTempFolder Folder;
  std::unique_ptr<TMainWindow> Window;
};
