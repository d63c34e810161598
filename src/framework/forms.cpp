#include "framework/forms.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QUrl>

#include "framework/dispatch.h"
#include "framework/qt_link.h"

namespace {

QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

// A menu entry's caption shows as written: Qt would take "&" for a mnemonic, so it is
// doubled on the way in and undone on the way out.
QString MenuText(const std::string& caption) {
  return ToQString(caption).replace(u'&', QStringLiteral("&&"));
}
std::string CaptionOf(const QAction* action) {
  return action->text().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
}

// Local files among what is dragged, as the system names them: any name the file system
// allows survives, whatever its encoding.
std::vector<std::string> DroppedPaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

}  // namespace

// The Qt window of a form: passes dropped files to the form.
namespace QtSide {

class FormWindow : public QMainWindow {
 public:
  FormWindow(TForm* form, QWidget* owner) : QMainWindow(owner), Form(form) {}

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (!DroppedPaths(event->mimeData()).empty()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    const std::vector<std::string> paths = DroppedPaths(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    Dispatch([this, &paths] {
      if (Form->OnDropFiles) Form->OnDropFiles(paths);
    });
  }
  // The window closes only when the form allows it; an error while it asks keeps it open.
  void closeEvent(QCloseEvent* event) override {
    bool allowed = false;
    Dispatch([this, &allowed] { allowed = !Form->OnCloseQuery || Form->OnCloseQuery(); });
    if (allowed) {
      QMainWindow::closeEvent(event);
    } else {
      event->ignore();
    }
  }

 private:
  TForm* Form;
};

}  // namespace QtSide

TMenuItem::TMenuItem(QAction* action) : TQtBound(action), Action(action) {
  QObject::connect(Action, &QAction::triggered, Action, [this] { Dispatch(OnClick); });
}

std::string TMenuItem::Caption() const {
  return CaptionOf(Action);
}
void TMenuItem::SetCaption(const std::string& caption) {
  Action->setText(MenuText(caption));
}
bool TMenuItem::Enabled() const {
  return Action->isEnabled();
}
void TMenuItem::SetEnabled(bool enabled) {
  Action->setEnabled(enabled);
}
bool TMenuItem::Checked() const {
  return Action->isChecked();
}
void TMenuItem::SetChecked(bool checked) {
  Action->setChecked(checked);
}
void TMenuItem::Click() {
  Action->trigger();
}

void TMenuItem::SetShortCuts(const std::vector<std::string>& keys) {
  QList<QKeySequence> sequences;
  for (const std::string& key : keys) {
    sequences << QKeySequence::fromString(ToQString(key), QKeySequence::PortableText);
  }
  Action->setShortcuts(sequences);
}

std::vector<std::string> TMenuItem::ShortCuts() const {
  std::vector<std::string> keys;
  for (const QKeySequence& sequence : Action->shortcuts()) {
    keys.push_back(sequence.toString(QKeySequence::PortableText).toStdString());
  }
  return keys;
}

TMenu::TMenu(QMenu* menu) : TQtBound(menu), Menu(menu) {}

TMenu* TMenu::AddSubmenu(const std::string& caption) {
  auto* submenu = new QMenu(MenuText(caption), Menu);
  Menu->addMenu(submenu);
  return new TMenu(submenu);
}

void TMenu::Clear() {
  // The items' layer objects go with their actions, which the menu owns.
  for (QAction* action : Menu->actions()) {
    Menu->removeAction(action);
    if (action->parent() == Menu) action->deleteLater();
  }
}

TMenuItem* TMenu::Add(const std::string& caption) {
  auto* action = new QAction(MenuText(caption), Menu);
  Menu->addAction(action);
  return new TMenuItem(action);
}

TMenuItem* TMenu::AddCheckItem(const std::string& caption) {
  TMenuItem* item = Add(caption);
  item->Action->setCheckable(true);
  return item;
}

TMenuItem* TMenu::AddRadioItem(const std::string& caption) {
  if (RadioGroup == nullptr) RadioGroup = new QActionGroup(Menu);
  TMenuItem* item = AddCheckItem(caption);
  RadioGroup->addAction(item->Action);
  return item;
}

void TMenu::AddSeparator() {
  Menu->addSeparator();
}

std::vector<std::string> TMenu::ItemCaptions() const {
  std::vector<std::string> captions;
  for (const QAction* action : Menu->actions()) {
    captions.push_back(action->isSeparator() ? "-" : CaptionOf(action));
  }
  return captions;
}

std::vector<std::string> TMenu::ItemShortCuts() const {
  std::vector<std::string> keys;
  for (const QAction* action : Menu->actions()) {
    for (const QKeySequence& sequence : action->shortcuts()) {
      keys.push_back(sequence.toString(QKeySequence::PortableText).toStdString());
    }
  }
  return keys;
}

std::string TMenu::Caption() const {
  // "&&" is an ampersand written; a lone "&" marks the mnemonic.
  const QString title = Menu->title();
  QString caption;
  for (qsizetype i = 0; i < title.size(); ++i) {
    if (title[i] == u'&' && i + 1 < title.size()) ++i;
    caption += title[i];
  }
  return caption.toStdString();
}

std::optional<char> TMenu::Mnemonic() const {
  const QKeySequence key = QKeySequence::mnemonic(Menu->title());
  if (key.isEmpty()) return std::nullopt;
  const QString text = key.toString(QKeySequence::PortableText);  // "Alt+F"
  return static_cast<char>(text.back().toLatin1());
}

bool TMenu::Open() const {
  return Menu->isVisible();
}

namespace {

QWidget* OwnerWindow(TForm* owner) {
  return owner != nullptr ? QtSide::Access::WidgetOf(owner) : nullptr;
}

}  // namespace

TForm::TForm(TBorderStyle border, int clientWidth, int clientHeight, TForm* owner)
    : TWinControl(new QtSide::FormWindow(this, OwnerWindow(owner))),
      Window(static_cast<QtSide::FormWindow*>(Widget)),
      Owner(owner),
      FirstWidth(clientWidth),
      FirstHeight(clientHeight) {
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  flags |=
      border == TBorderStyle::Dialog ? Qt::Dialog : (Qt::Window | Qt::WindowMinimizeButtonHint);
  Window->setWindowFlags(flags);
  auto* client = new QWidget(Window);
  client->setFixedSize(clientWidth, clientHeight);
  Window->setCentralWidget(client);
  // The window is as large as its client area and menu bar, and the user cannot resize it.
  Window->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TForm::~TForm() = default;

QWidget* TForm::ChildArea() const {
  return Window->centralWidget();
}

// The title carries Qt's placeholder for the modified mark, which shows only while the form
// says it is modified; the caption is the title without it.
std::string TForm::Caption() const {
  QString title = Window->windowTitle();
  title.remove(QStringLiteral("[*]"));
  return title.toStdString();
}
void TForm::SetCaption(const std::string& caption) {
  Window->setWindowTitle(ToQString(caption) + QStringLiteral("[*]"));
}
bool TForm::Modified() const {
  return Window->isWindowModified();
}
void TForm::SetModified(bool modified) {
  Window->setWindowModified(modified);
}

int TForm::ClientWidth() const {
  return Window->centralWidget()->width();
}
int TForm::ClientHeight() const {
  return Window->centralWidget()->height();
}

TMenu* TForm::AddMenu(const std::string& caption, std::optional<char> mnemonic) {
  // The caption shows as written, as an item's does; the mnemonic marks its first letter.
  QString title = MenuText(caption);
  if (mnemonic) {
    const qsizetype at = title.indexOf(QChar::fromLatin1(*mnemonic), 0, Qt::CaseInsensitive);
    if (at >= 0) title.insert(at, u'&');
  }
  auto* menu = new QMenu(title, Window);
  Window->menuBar()->addMenu(menu);
  return new TMenu(menu);
}

void TForm::SetMenuKey(const std::string& key) {
  auto* shortcut =
      new QShortcut(QKeySequence::fromString(ToQString(key), QKeySequence::PortableText), Window);
  QObject::connect(shortcut, &QShortcut::activated, Window, [bar = Window->menuBar()] {
    if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().first());
  });
}

void TForm::SetCloseKeys(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    auto* shortcut =
        new QShortcut(QKeySequence::fromString(ToQString(key), QKeySequence::PortableText), Window);
    QObject::connect(shortcut, &QShortcut::activated, Window,
                     [window = Window] { window->close(); });
  }
}

void TForm::SetResizable(int minClientWidth, int minClientHeight) {
  Resizable = true;
  QWidget* client = Window->centralWidget();
  client->setMinimumSize(minClientWidth, minClientHeight);
  client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  Window->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  Window->setWindowFlags(Window->windowFlags() | Qt::WindowMaximizeButtonHint);
}

void TForm::SetPlaceBesideOwner() {
  BesideOwner = true;
}

TWindowPlace TForm::Place() const {
  return {Window->x(), Window->y(), Window->width(), Window->height()};
}

void TForm::SetPlace(const TWindowPlace& place) {
  Remembered = place;
}

void TForm::Show() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!Window->isVisible()) Window->adjustSize();
  if (Window->isVisible() || screen == nullptr) {
    Window->show();
    return;
  }
  const QRect room = screen->availableGeometry();
  // Where the user left it, when its title bar is still whole on a screen; no larger than
  // that screen.
  if (Remembered) {
    std::vector<TWindowPlace> screens;
    for (const QScreen* each : QGuiApplication::screens()) {
      const QRect area = each->availableGeometry();
      screens.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    const int titleHeight = std::max(1, Window->geometry().top() - Window->frameGeometry().top());
    if (const std::optional<TWindowPlace> place =
            PlaceOnScreens(*Remembered, titleHeight, screens)) {
      Window->resize(place->Width, place->Height);
      Window->move(place->Left, place->Top);
      Window->show();
      return;
    }
  }
  if (Resizable) {
    // Its first size, within the screen: at twice the density it may not fit.
    const QSize chrome = Window->frameGeometry().size() - Window->centralWidget()->size();
    Window->resize(std::min(FirstWidth, room.width() - chrome.width()),
                   std::min(FirstHeight + Window->menuBar()->sizeHint().height(),
                            room.height() - chrome.height()));
  }
  QRect frame = Window->frameGeometry();
  frame.moveCenter(room.center());
  if (BesideOwner && Owner != nullptr) {
    const QRect owner = QtSide::Access::WidgetOf(Owner)->frameGeometry();
    if (owner.right() + 1 + frame.width() <= room.right() + 1) {
      frame.moveTopLeft({owner.right() + 1, std::max(room.top(), owner.top())});
    } else if (owner.left() - frame.width() >= room.left()) {
      frame.moveTopLeft({owner.left() - frame.width(), std::max(room.top(), owner.top())});
    }
  }
  // The title bar on the screen, even for a window larger than it.
  frame.moveTopLeft({std::max(frame.left(), room.left()), std::max(frame.top(), room.top())});
  Window->move(frame.topLeft());
  Window->show();
  // The frame is known once shown: a window the user may resize loses what it still has past
  // the screen.
  const QSize over = Window->frameGeometry().size() - room.size();
  if (Resizable && (over.width() > 0 || over.height() > 0)) {
    Window->resize(Window->width() - std::max(0, over.width()),
                   Window->height() - std::max(0, over.height()));
  }
}

void TForm::BringToFront() {
  Window->raise();
  Window->activateWindow();
}

void TForm::Close() {
  Window->close();
}
bool TForm::Showing() const {
  return Window->isVisible();
}
bool TForm::Modal() const {
  return Window->isModal();
}
void TForm::FreeOnClose() {
  Window->setAttribute(Qt::WA_DeleteOnClose);
}
void TForm::SetAcceptFiles(bool accept) {
  Window->setAcceptDrops(accept);
}
