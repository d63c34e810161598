#include "framework/application.h"

#include <QFileInfo>

#include "framework/dialogs.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Until the program names itself, its title is the executable's name.
  TitleText = QFileInfo(QApplication::applicationFilePath()).completeBaseName().toStdString();
  setAttribute(Qt::AA_DontUseNativeDialogs);
  Application = this;
}

TApplication::~TApplication() {
  if (Application == this) Application = nullptr;
}

void TApplication::HandleException(const std::exception& error) {
  std::string text = error.what();
  if (text.empty() || text.back() != '.') text += '.';
  ShowErrorBox(text);
}

int TApplication::Run() {
  return exec();
}

// Only the name and version: a display name would be appended to every window caption.
void TApplication::SetVersionRecord(const std::string& productName, const std::string& version) {
  setApplicationName(QString::fromStdString(productName));
  setApplicationVersion(QString::fromStdString(version));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    HandleException(error);
  } catch (...) {
    HandleException(std::runtime_error("Unknown error"));
  }
  return false;
}

void Dispatch(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& error) {
    if (Application == nullptr) throw;
    Application->HandleException(error);
  }
}
