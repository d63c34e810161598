#include "framework/forms.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>

#include "framework/application.h"

TMenuItem::TMenuItem(QObject* parent, const std::string& caption)
    : QAction(QString::fromStdString(caption), parent) {
  connect(this, &QAction::triggered, this, [this] { Dispatch(OnClick); });
}

TMenu::TMenu(QWidget* parent, const std::string& caption)
    : QMenu(QString::fromStdString(caption), parent) {}

TMenuItem* TMenu::Add(const std::string& caption) {
  auto* item = new TMenuItem(this, caption);
  addAction(item);
  return item;
}

TForm::TForm(TBorderStyle border, int clientWidth, int clientHeight, QWidget* owner)
    : QMainWindow(owner) {
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  flags |=
      border == TBorderStyle::Dialog ? Qt::Dialog : (Qt::Window | Qt::WindowMinimizeButtonHint);
  setWindowFlags(flags);
  auto* client = new QWidget(this);
  client->setFixedSize(clientWidth, clientHeight);
  setCentralWidget(client);
  // The window is as large as its client area and menu bar, and the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm::SetFont(const std::string& family, int pixelHeight) {
  QFont formFont(QString::fromStdString(family));
  formFont.setPixelSize(pixelHeight);
  setFont(formFont);
}

TMenu* TForm::AddMenu(const std::string& caption) {
  auto* menu = new TMenu(this, caption);
  menuBar()->addMenu(menu);
  return menu;
}

void TForm::Show() {
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
}
