/*
 * Runs the program's modal boxes with Qt, or answers them without showing anything once TModalSeam
 * is engaged. Each dialog function first asks whether the seam is engaged; if so it takes its
 * result from a queue of prepared answers, and otherwise it builds a Qt dialog and waits for the
 * user. Both ways lead to the same results, so callers need not know which one ran. The queue and
 * the records of what was asked live in one shared state, and answers must be queued in the order
 * the dialogs will ask for them.
 */
#include "framework/dialogs.h"

#include <algorithm>
#include <utility>

#include <filesystem>

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "framework/dispatch.h"
#include "framework/qt_colors.h"

namespace {

// One prepared answer for a dialog of any kind; Kind decides which of the other fields are read.
// The defaults amount to a cancel, so an answer built from only the first four fields declines a
// question too.
struct TAnswer {
  TModalKind Kind;
  bool Confirmed;
  // Also carries the typed text when the answer is for an input box.
  std::string Path;
  TColor Color;
  int FilterIndex = 1;
  TSaveChangesAnswer Choice = TSaveChangesAnswer::Cancel;
  std::optional<int> Chosen = std::nullopt;  // AskChoice's
};

struct TSeamState {
  bool Engaged = false;
  std::deque<TAnswer> Answers;
  std::vector<TShownBox> Boxes;
  std::vector<std::string> Unexpected;
  std::vector<std::string> ProposedNames;
  std::function<void()> DuringWork;
};

// The state is built on first use, so it does not depend on the order in which static objects of
// other files are set up.
TSeamState& Seam() {
  static TSeamState state;
  return state;
}

const char* KindName(TModalKind kind) {
  switch (kind) {
    case TModalKind::OpenDialog:
      return "open dialog";
    case TModalKind::SaveDialog:
      return "save dialog";
    case TModalKind::ColorDialog:
      return "colour dialog";
    case TModalKind::Message:
      return "message box";
    case TModalKind::Error:
      return "error box";
    case TModalKind::Question:
      return "question";
    case TModalKind::Progress:
      return "progress window";
    case TModalKind::Input:
      return "input box";
  }
  return "dialog";
}

// The answer queued for this dialog, or a cancel, recorded as unexpected, when there is none.
TAnswer TakeAnswer(TModalKind dialog) {
  auto& answers = Seam().Answers;
  // Only the front of the queue is looked at. An answer of another kind stays there, so one dialog
  // out of order cancels this one and also keeps blocking later dialogs until its own kind asks.
  if (answers.empty() || answers.front().Kind != dialog) {
    Seam().Unexpected.push_back(std::string("unexpected ") + KindName(dialog));
    return {dialog, false, {}, 0};
  }
  TAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

// "desc|*.a;*.b|desc2|*.c" becomes Qt's "desc (*.a *.b)", "desc2 (*.c)".
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  QStringList filters;
  // Parts are taken in pairs of description and patterns, so a last description without patterns
  // is dropped. An empty filter splits into one empty part and gives no filters at all.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << parts[i] + QStringLiteral(" (") + parts[i + 1].split(u';').join(u' ') + u')';
  }
  return filters;
}

QString TitleText() {
  return QString::fromStdString(ApplicationTitle());
}

void ShowBox(TModalKind kind, QMessageBox::Icon icon, const std::string& text) {
  // Message and error boxes need no queued answer: they are recorded and the caller goes on at
  // once.
  if (TModalSeam::Engaged()) {
    Seam().Boxes.push_back({kind, TitleText().toStdString(), text});
    return;
  }
  QMessageBox box(icon, TitleText(), QString::fromStdString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

// Under the seam a box is recorded and takes the answer queued for it.
TAnswer RecordAndAnswer(TModalKind kind, const std::string& text) {
  Seam().Boxes.push_back({kind, TitleText().toStdString(), text});
  return TakeAnswer(kind);
}

}  // namespace

// Choosing comes first and the question about replacing second, so FileName already holds the new
// choice when the user declines to replace and this returns false.
bool TFileDialog::Execute() {
  if (!Choose()) return false;
  if (!ForSaving || !AsksToReplace) return true;
  std::error_code unknown;
  // With an error code passed in, status does not throw: a missing file gives not_found and a
  // failed look gives none, and neither leads to a question.
  const auto kind = std::filesystem::status(FileName, unknown).type();
  // A folder is never replaced: the save then says what is wrong.
  const bool replaces = kind != std::filesystem::file_type::not_found &&
                        kind != std::filesystem::file_type::directory &&
                        kind != std::filesystem::file_type::none;
  if (!replaces) return true;
  // Saving over the file named by OwnFile needs no question. The files themselves are compared,
  // not their spelling, so another path to the same file counts; if the comparison fails it gives
  // false and the user is asked.
  if (!OwnFile.empty() && std::filesystem::equivalent(FileName, OwnFile, unknown)) return true;
  const std::string name = std::filesystem::path(FileName).filename().string();
  return AskReplace(name + " already exists.\nDo you want to replace it?");
}

bool TFileDialog::Choose() {
  const TModalKind kind = ForSaving ? TModalKind::SaveDialog : TModalKind::OpenDialog;
  if (TModalSeam::Engaged()) {
    // Recorded before an answer can overwrite it, so this is the name the caller proposed.
    Seam().ProposedNames.push_back(FileName);
    const TAnswer answer = TakeAnswer(kind);
    if (answer.Confirmed) {
      FileName = answer.Path;
      FilterIndex = answer.FilterIndex;
    }
    return answer.Confirmed;
  }
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const QStringList filters = NameFilters(Filter);
  dialog.setNameFilters(filters);
  // FilterIndex counts from 1 while the list counts from 0: with three filters, 1 to 3 select
  // entries 0 to 2, and any other value leaves Qt's own selection.
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[FilterIndex - 1]);
  }
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(ForSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Execute asks about replacing, so Qt's own question would be a second one.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
  dialog.setSizeGripEnabled(true);
  if (!FileName.empty()) {
    const QFileInfo given(QFile::decodeName(FileName.c_str()));
    dialog.setDirectory(given.absolutePath());
    dialog.selectFile(given.fileName());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // Back to counting from 1: the entry at 2 gives 3, and a filter not found (-1) gives 0.
  FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  // The system's own encoding of file names, so the name reaches the file system as it is.
  FileName = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
  return true;
}

bool TColorDialog::Execute() {
  if (TModalSeam::Engaged()) {
    const TAnswer answer = TakeAnswer(TModalKind::ColorDialog);
    if (answer.Confirmed) Color = answer.Color;
    return answer.Confirmed;
  }
  // Qt keeps custom colours for the whole program, not for one dialog, so this slot is set again
  // each time.
  QColorDialog::setCustomColor(0, ToQColor(FirstCustomColor));
  QColorDialog dialog(ToQColor(Color), QApplication::activeWindow());
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  Color = FromQRgb(dialog.selectedColor().rgb());
  return true;
}

TSaveChangesAnswer AskSaveChanges(const std::string& text) {
  if (TModalSeam::Engaged()) {
    return RecordAndAnswer(TModalKind::Question, text).Choice;
  }
  QMessageBox box(QMessageBox::Warning, TitleText(), QString::fromStdString(text),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                  QApplication::activeWindow());
  box.setDefaultButton(QMessageBox::Save);
  // Escape or closing the box counts as Cancel, which the default case below returns.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return TSaveChangesAnswer::Save;
    case QMessageBox::Discard:
      return TSaveChangesAnswer::Discard;
    default:
      return TSaveChangesAnswer::Cancel;
  }
}

bool InputQuery(const std::string& prompt, std::string& value) {
  if (TModalSeam::Engaged()) {
    const TAnswer answer = RecordAndAnswer(TModalKind::Input, prompt);
    if (answer.Confirmed) value = answer.Path;
    return answer.Confirmed;
  }
  bool confirmed = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), TitleText(),
                                             QString::fromStdString(prompt), QLineEdit::Normal,
                                             QString::fromStdString(value), &confirmed);
  // After a cancel the caller's value stays as it was.
  if (confirmed) value = text.toStdString();
  return confirmed;
}

bool AskReplace(const std::string& text) {
  if (TModalSeam::Engaged()) {
    // Yes is queued as Save, which is how AnswerReplace puts it; a missing answer comes back as
    // Cancel and so means no.
    return RecordAndAnswer(TModalKind::Question, text).Choice == TSaveChangesAnswer::Save;
  }
  QMessageBox box(QMessageBox::Warning, TitleText(), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  // Pressing Enter at once keeps the existing file.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::optional<int> AskChoice(const std::string& text, const std::vector<std::string>& answers) {
  if (TModalSeam::Engaged()) {
    const TAnswer answer = RecordAndAnswer(TModalKind::Question, text);
    // A queued index must fit the answers offered: with three, 0 to 2 pass and 3 counts as a
    // cancel.
    if (!answer.Confirmed || !answer.Chosen || *answer.Chosen < 0 ||
        *answer.Chosen >= static_cast<int>(answers.size()))
      return std::nullopt;
    return answer.Chosen;
  }
  QMessageBox box(QMessageBox::Question, TitleText(), QString::fromStdString(text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  std::vector<QAbstractButton*> buttons;
  for (const std::string& caption : answers) {
    buttons.push_back(box.addButton(QString::fromStdString(caption), QMessageBox::AcceptRole));
  }
  // Cancel is left out of buttons, so clicking it or pressing Escape is not found below and gives
  // no choice.
  box.setEscapeButton(box.addButton(QMessageBox::Cancel));
  if (!buttons.empty()) box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  box.exec();
  const auto clicked = std::find(buttons.begin(), buttons.end(), box.clickedButton());
  if (clicked == buttons.end()) return std::nullopt;
  // The position in answers, whatever order the box shows its buttons in: the second caption gives
  // 1.
  return static_cast<int>(clicked - buttons.begin());
}

void ShowMessage(const std::string& text) {
  ShowBox(TModalKind::Message, QMessageBox::NoIcon, text);
}

void ShowErrorBox(const std::string& text) {
  ShowBox(TModalKind::Error, QMessageBox::Critical, text);
}

void TModalSeam::Engage() {
  Seam().Engaged = true;
}
bool TModalSeam::Engaged() {
  return Seam().Engaged;
}

// Empties the queue and the records but leaves the seam engaged.
void TModalSeam::Reset() {
  Seam().Answers.clear();
  Seam().Boxes.clear();
  Seam().Unexpected.clear();
  Seam().ProposedNames.clear();
  Seam().DuringWork = {};
}

void TModalSeam::AnswerOpen(const std::string& path, int filterIndex) {
  Seam().Answers.push_back({TModalKind::OpenDialog, true, path, 0, filterIndex});
}
void TModalSeam::AnswerSave(const std::string& path, int filterIndex) {
  Seam().Answers.push_back({TModalKind::SaveDialog, true, path, 0, filterIndex});
}
void TModalSeam::AnswerColor(TColor color) {
  Seam().Answers.push_back({TModalKind::ColorDialog, true, {}, color});
}
void TModalSeam::AnswerCancel(TModalKind dialog) {
  Seam().Answers.push_back({dialog, false, {}, 0});
}
void TModalSeam::AnswerCancelWork() {
  Seam().Answers.push_back({TModalKind::Progress, false, {}, 0});
}

void TModalSeam::DuringNextWork(std::function<void()> action) {
  Seam().DuringWork = std::move(action);
}

std::function<void()> TModalSeam::TakeDuringWork() {
  if (!Engaged()) return {};
  // Taking the action also clears it, so it runs for one piece of work only.
  return std::exchange(Seam().DuringWork, {});
}

bool TModalSeam::TakeCancelWork(const std::string& caption) {
  auto& answers = Seam().Answers;
  // Unlike TakeAnswer, finding no answer here is not recorded as unexpected: the work simply runs
  // without being cancelled.
  if (!Engaged() || answers.empty() || answers.front().Kind != TModalKind::Progress) return false;
  answers.pop_front();
  Seam().Boxes.push_back({TModalKind::Progress, caption, "Cancel"});
  return true;
}

void TModalSeam::AnswerInput(const std::string& text) {
  Seam().Answers.push_back({TModalKind::Input, true, text, 0});
}

void TModalSeam::AnswerReplace(bool replace) {
  AnswerQuestion(replace ? TSaveChangesAnswer::Save : TSaveChangesAnswer::Cancel);
}

void TModalSeam::AnswerChoice(std::optional<int> answer) {
  // Confirmed is set even without an index; AskChoice then sees the empty Chosen and reports a
  // cancel.
  TAnswer queued{TModalKind::Question, true, {}, 0};
  queued.Chosen = answer;
  Seam().Answers.push_back(queued);
}

void TModalSeam::AnswerQuestion(TSaveChangesAnswer answer) {
  Seam().Answers.push_back({TModalKind::Question, true, {}, 0, 1, answer});
}

const std::vector<TShownBox>& TModalSeam::Boxes() {
  return Seam().Boxes;
}

const std::vector<std::string>& TModalSeam::ProposedNames() {
  return Seam().ProposedNames;
}

const std::vector<std::string>& TModalSeam::Unexpected() {
  return Seam().Unexpected;
}

// Lists what is still queued without removing it, one line for each answer.
std::vector<std::string> TModalSeam::UnusedAnswers() {
  std::vector<std::string> unused;
  for (const TAnswer& answer : Seam().Answers) {
    unused.push_back(std::string("unused answer for the ") + KindName(answer.Kind));
  }
  return unused;
}

// Drops only the queued answers; the recorded boxes, proposed names and unexpected dialogs stay
// readable.
void TModalSeam::DiscardAnswers() {
  Seam().Answers.clear();
}
