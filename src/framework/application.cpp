/*
 * Runs Qt's application object and brings errors to one error box. The constructor builds the Qt
 * object first, because the first title comes from its file path, then installs HandleException as
 * the error handler and publishes the object in Application. The destructor withdraws both, if
 * Application still points to this object. Errors that escape into Qt's event delivery are caught
 * in notify and shown by the same HandleException.
 */
#include "framework/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include "framework/dialogs.h"

TApplication* Application = nullptr;

// Qt's application, with a last guard for anything that did not go through Dispatch.
namespace QtSide {

class App : public QApplication {
 public:
  App(int& argc, char** argv, TApplication& owner) : QApplication(argc, argv), Owner(owner) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      Owner.HandleException(error);
    } catch (...) {
      Owner.HandleException(std::runtime_error("Unknown error"));
    }
    // After an error the event is reported as not handled.
    return false;
  }

 private:
  TApplication& Owner;
};

}  // namespace QtSide

TApplication::TApplication(int& argc, char** argv)
    : QtApplication(std::make_unique<QtSide::App>(argc, argv, *this)) {
  // Until the program names itself, its title is the executable's name.
  SetApplicationTitle(
      QFileInfo(QApplication::applicationFilePath()).completeBaseName().toStdString());
  SetErrorHandler([this](const std::exception& error) { HandleException(error); });
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  Application = this;
}

TApplication::~TApplication() {
  if (Application == this) {
    Application = nullptr;
    // The handler holds this, so it must not outlive the object.
    SetErrorHandler(nullptr);
  }
}

void TApplication::HandleException(const std::exception& error) {
  std::string text = error.what();
  // "Disk full" shows as "Disk full."; an empty message shows as a lone full stop.
  if (text.empty() || text.back() != '.') text += '.';
  ShowErrorBox(text);
}

int TApplication::Run() {
  return QApplication::exec();
}

// Only the name and version: a display name would be appended to every window caption.
void TApplication::SetVersionRecord(const std::string& productName, const std::string& version) {
  QApplication::setApplicationName(QString::fromStdString(productName));
  QApplication::setApplicationVersion(QString::fromStdString(version));
}

void TApplication::SetDesktopIdentity(const std::string& desktopFileName,
                                      const std::string& iconResource) {
  QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
  QApplication::setWindowIcon(QIcon(QString::fromStdString(iconResource)));
}

void TApplication::RunWhenStarted(const std::function<void()>& handler) {
  // A timer of 0 ms fires only once the event loop turns, so the handler may be given before Run.
  QTimer::singleShot(0, QtApplication.get(), [handler] { Dispatch(handler); });
}
