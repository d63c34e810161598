// Windows and their menus.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include <string>

#include "framework/controls.h"

// A menu command.
class TMenuItem : public QAction {
 public:
  TMenuItem(QObject* parent, const std::string& caption);
  std::string Caption() const { return text().toStdString(); }
  void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  // Chooses the command as the user would.
  void Click() { trigger(); }

  TNotifyEvent OnClick;
};

// A menu of the menu bar.
class TMenu : public QMenu {
 public:
  TMenu(QWidget* parent, const std::string& caption);
  TMenuItem* Add(const std::string& caption);
};

enum class TBorderStyle { Single, Dialog };

// A top-level window with a fixed client area, placed at the centre of the screen when shown.
class TForm : public QMainWindow {
 public:
  // An owned window closes with its owner and never keeps the program running alone.
  TForm(TBorderStyle border, int clientWidth, int clientHeight, QWidget* owner = nullptr);

  std::string Caption() const { return windowTitle().toStdString(); }
  void SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
  void SetFont(const std::string& family, int pixelHeight);
  // The parent of the window's controls.
  QWidget* ClientArea() const { return centralWidget(); }
  int ClientWidth() const { return centralWidget()->width(); }
  int ClientHeight() const { return centralWidget()->height(); }
  TMenu* AddMenu(const std::string& caption);

  void Show();
  void Close() { close(); }
  // A window that is destroyed, not hidden, when it closes.
  void FreeOnClose() { setAttribute(Qt::WA_DeleteOnClose); }
};

// A reference to a window that reads as no window once the window is destroyed.
template <class Form>
using TFormRef = QPointer<Form>;
