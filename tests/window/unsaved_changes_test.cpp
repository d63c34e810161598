// Unsaved edits are never lost without a word: closing the window, Quit, Open, Import and a
// dropped file ask first, and each answer does what it says; nothing is asked when nothing
// is unsaved, and the title's modified mark shows exactly when something is.
#include <sys/stat.h>

#include <functional>

#include "window_fixture.h"

namespace {

const TColor Plum = JoinColor({200, 0, 200});

// A change the file can hold, so that what is saved reads back as it was made.
void EditEntryOne() {
  MainForm->Document().DropColor(1, Plum);
}

struct TWay {
  const char* Name;
  // Queues what the command asks after the question, when it goes on, and runs it.
  std::function<void(const std::string& other, bool goesOn)> Run;
  // Whether the command went on (the window closed, the other file opened).
  std::function<bool(const std::string& other)> WentOn;
};

std::vector<TWay> Ways() {
  const auto opened = [](const std::string& other) { return Doc().Path() == other; };
  const auto closed = [](const std::string&) { return !MainForm->Showing(); };
  return {
      {"close the window", [](const std::string&, bool) { MainForm->Close(); }, closed},
      {"File/Quit", [](const std::string&, bool) { MainForm->QuitItem->Click(); }, closed},
      {"File/Open",
       [](const std::string& other, bool goesOn) {
         if (goesOn) TModalSeam::AnswerOpen(other);
         MainForm->OpenItem->Click();
       },
       opened},
      {"File/Import",
       [](const std::string& other, bool goesOn) {
         if (goesOn) TModalSeam::AnswerOpen(other);
         MainForm->ImportItem->Click();
       },
       opened},
      {"a dropped file",
       [](const std::string& other, bool) {
         Dispatch([&] { MainForm->FormDropFiles({other}); });  // as a drop event runs it
       },
       opened},
  };
}

struct TAnswerCase {
  const char* Name;
  // Queues the answers; returns whether the command then goes on.
  std::function<bool(const TTempFolder& folder)> Answer;
  bool Saved;  // the edits reached saved.col
  bool ErrorShown;
};

using UnsavedChanges = MainWindowTest;

TEST_F(UnsavedChanges, EachWayOfLosingEditsAsksAndEachAnswerDoesWhatItSays) {
  const std::vector<TAnswerCase> answers = {
      {"Discard",
       [](const TTempFolder&) {
         TModalSeam::AnswerQuestion(TSaveChangesAnswer::Discard);
         return true;
       },
       false, false},
      {"Cancel",
       [](const TTempFolder&) {
         TModalSeam::AnswerQuestion(TSaveChangesAnswer::Cancel);
         return false;
       },
       false, false},
      {"Save",
       [](const TTempFolder& folder) {
         TModalSeam::AnswerQuestion(TSaveChangesAnswer::Save);
         TModalSeam::AnswerSave(folder / "saved.col");
         return true;
       },
       true, false},
      {"Save, then cancel the save dialog",
       [](const TTempFolder&) {
         TModalSeam::AnswerQuestion(TSaveChangesAnswer::Save);
         TModalSeam::AnswerCancel(TModalKind::SaveDialog);
         return false;
       },
       false, false},
      {"Save, and the save fails",
       [](const TTempFolder& folder) {
         TModalSeam::AnswerQuestion(TSaveChangesAnswer::Save);
         TModalSeam::AnswerSave(folder / "a folder");
         return false;
       },
       false, true},
  };
  for (const TWay& way : Ways()) {
    for (const TAnswerCase& answer : answers) {
      SCOPED_TRACE(std::string(way.Name) + ", " + answer.Name);
      TearDown();
      SetUp();
      TTempFolder folder;
      ::mkdir((folder / "a folder").c_str(), 0700);
      const std::string other = folder.Write("other.col", SampleBytes());
      OpenSample();
      MainForm->Show();
      EditEntryOne();
      EXPECT_TRUE(MainForm->Modified()) << "the title shows the mark";

      const bool goesOn = answer.Answer(folder);
      way.Run(other, goesOn);

      ASSERT_FALSE(TModalSeam::Boxes().empty());
      EXPECT_EQ(TModalSeam::Boxes()[0].Kind, TModalKind::Question);
      EXPECT_EQ(TModalSeam::Boxes()[0].Text, "Save the changes to sea.col?");
      EXPECT_EQ(way.WentOn(other), goesOn);
      if (!goesOn) {
        EXPECT_EQ(Doc().Working()[1], Plum) << "the edits stay";
        EXPECT_TRUE(MainForm->Modified());
      }
      std::ifstream saved(folder / "saved.col", std::ios::binary);
      EXPECT_EQ(saved.good(), answer.Saved);
      if (answer.Saved) {
        std::vector<std::uint8_t> bytes(512);
        saved.read(reinterpret_cast<char*>(bytes.data()), 512);
        TRawBytes first{}, second{};
        ParsePalette(bytes, first, second);
        EXPECT_EQ(DecodePalette(first, second)[1], Plum);
      }
      const bool errorShown =
          TModalSeam::Boxes().size() > 1 && TModalSeam::Boxes()[1].Kind == TModalKind::Error;
      EXPECT_EQ(errorShown, answer.ErrorShown);
    }
  }
}

TEST_F(UnsavedChanges, NothingIsAskedWhenNothingIsUnsaved) {
  OpenSample();
  EXPECT_FALSE(MainForm->Modified());
  EXPECT_EQ(MainForm->Caption(), "Tinvar sea.col") << "the mark is no part of the caption";
  EditEntryOne();
  MainForm->UndoItem->Click();  // back to the colours as opened
  EXPECT_FALSE(MainForm->Modified());
  OpenSample("second.col");

  EditEntryOne();
  TModalSeam::AnswerSave(Folder / "kept.col");
  MainForm->SaveItem->Click();
  EXPECT_FALSE(MainForm->Modified()) << "what was saved is no unsaved change";
  MainForm->Show();
  MainForm->QuitItem->Click();
  EXPECT_FALSE(MainForm->Showing());
  EXPECT_TRUE(TModalSeam::Boxes().empty()) << "nothing was asked";
}

}  // namespace
