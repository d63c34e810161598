// The modal dialogs and boxes, and the one seam through which tests answer them.
//
// In the running program every dialog and box is a real Qt widget dialog. Once a test
// engages TModalSeam, nothing modal is shown: each dialog takes the answer queued for it
// beforehand, every box is recorded, and a dialog with no answer queued is recorded as
// unexpected and cancelled instead of blocking.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/color.h"

// A file dialog of the editor. Filter has the form "description|patterns|description|...",
// patterns separated by ';'.
class TFileDialog {
 public:
  std::string Filter;
  std::string DefaultExt;
  std::string FileName;
  // The filter the user chose, counting from 1, as the filter list gives them.
  int FilterIndex = 1;
  // Saving: the file that may be replaced without a question (none: every file asks).
  std::string OwnFile;
  // Saving: false when the caller asks itself, naming every file it replaces at once.
  bool AsksToReplace = true;

  // True when the user chose a file, whose path is then in FileName.
  bool Execute();

 protected:
  explicit TFileDialog(bool forSaving) : ForSaving(forSaving) {}

 private:
  bool Choose();
  bool ForSaving;
};

// Opens any name the user types; the file need not exist.
class TOpenDialog : public TFileDialog {
 public:
  TOpenDialog() : TFileDialog(false) {}
};

// Opens in the folder of FileName, with its name, when one is given. Asks before replacing an
// existing file other than OwnFile: the user's own file is saved over without a question.
class TSaveDialog : public TFileDialog {
 public:
  TSaveDialog() : TFileDialog(true) {}
};

// The colour dialog keeps its colour between uses: it opens with Color and, when the user
// confirms, Color becomes the chosen colour, with all eight bits of each channel.
class TColorDialog {
 public:
  TColor Color = 0;
  TColor FirstCustomColor = 0;

  bool Execute();
};

// A plain message box with an OK button, captioned with the application title.
void ShowMessage(const std::string& text);
// The error box with a stop icon, captioned with the application title.
void ShowErrorBox(const std::string& text);

enum class TSaveChangesAnswer { Save, Discard, Cancel };
// The question before unsaved changes are lost: "Save the changes to sea.col?", with the
// platform's Save, Discard and Cancel buttons; Escape cancels.
TSaveChangesAnswer AskSaveChanges(const std::string& text);

// A one-line question with OK and Cancel, opening with value: true, and value what was typed,
// when the user confirms.
bool InputQuery(const std::string& prompt, std::string& value);

// The question before a save replaces a file: Yes or No, No the default.
bool AskReplace(const std::string& text);

// A question of several answers, each a button of its caption, then Cancel, which Escape
// presses: the answer's place among them, counting from 0, or none for Cancel.
std::optional<int> AskChoice(const std::string& text, const std::vector<std::string>& answers);

enum class TModalKind {
  OpenDialog,
  SaveDialog,
  ColorDialog,
  Message,
  Error,
  Question,
  Progress,
  Input
};

struct TShownBox {
  TModalKind Kind;
  std::string Caption;
  std::string Text;
};

class TModalSeam {
 public:
  static void Engage();
  static bool Engaged();
  // Forgets queued answers and every record.
  static void Reset();

  static void AnswerOpen(const std::string& path, int filterIndex = 1);
  static void AnswerSave(const std::string& path, int filterIndex = 1);
  static void AnswerColor(TColor color);
  static void AnswerCancel(TModalKind dialog);
  static void AnswerQuestion(TSaveChangesAnswer answer);
  static void AnswerReplace(bool replace);
  // The answer of AskChoice, counting from 0; none: Cancel.
  static void AnswerChoice(std::optional<int> answer);
  static void AnswerInput(const std::string& text);
  // The next slow work is cancelled as soon as it starts, as if its progress window's Cancel
  // were pressed; it is recorded as a box of its caption.
  static void AnswerCancelWork();
  // Runs action on the window's thread as the next slow work begins, as a user's command
  // while it runs would.
  static void DuringNextWork(std::function<void()> action);
  static std::function<void()> TakeDuringWork();
  // For the work itself: whether a cancel is queued for it (and then records it).
  static bool TakeCancelWork(const std::string& caption);

  // Every message and error box and question shown since the last Reset.
  static const std::vector<TShownBox>& Boxes();
  // The file each file dialog opened on (its FileName then), in order.
  static const std::vector<std::string>& ProposedNames();
  // Dialogs that were shown with no answer queued.
  static const std::vector<std::string>& Unexpected();
  // Answers queued but not used yet, and a way to drop them.
  static std::vector<std::string> UnusedAnswers();
  static void DiscardAnswers();
};
