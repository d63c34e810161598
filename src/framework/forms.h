// Windows and their menus.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/recent_files.h"
#include "framework/controls.h"

class QAction;
class QActionGroup;
class QMenu;
class QMainWindow;
namespace QtSide {
class FormWindow;
}

// A menu command. Its caption shows as written, "&" included.
class TMenuItem : public TQtBound {
 public:
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // The keys that choose the command from anywhere in its window, in the portable form
  // "Ctrl+O"; several may be given, the first being the one the menu shows.
  void SetShortCuts(const std::vector<std::string>& keys);
  std::vector<std::string> ShortCuts() const;
  // A check item shows a tick; a radio item one tick among its menu's radio items.
  bool Checked() const;
  void SetChecked(bool checked);
  // Chooses the command as the user would.
  void Click();

  TNotifyEvent OnClick;

 private:
  friend class TMenu;
  explicit TMenuItem(QAction* action);
  QAction* Action;
};

// A menu of the menu bar.
class TMenu : public TQtBound {
 public:
  TMenuItem* Add(const std::string& caption);
  TMenu* AddSubmenu(const std::string& caption);
  // An item with a tick of its own, and one of a group of which one is ticked.
  TMenuItem* AddCheckItem(const std::string& caption);
  TMenuItem* AddRadioItem(const std::string& caption);
  void AddSeparator();
  // Removes every entry of the menu.
  void Clear();
  // The captions of the menu's entries in order, a separator as "-".
  std::vector<std::string> ItemCaptions() const;
  // Every key of the menu's entries, in order.
  std::vector<std::string> ItemShortCuts() const;
  // The menu's title as the menu bar shows it and a screen reader reads it ("File"), and
  // the key that opens it with Alt, if it has one.
  std::string Caption() const;
  std::optional<char> Mnemonic() const;
  // Whether the menu is open on the screen.
  bool Open() const;

 private:
  friend class TForm;
  explicit TMenu(QMenu* menu);
  QMenu* Menu;
  QActionGroup* RadioGroup = nullptr;
};

enum class TBorderStyle { Single, Dialog };

// Called with the paths of files dropped on a window, in the order given.
using TDropFilesEvent = std::function<void(const std::vector<std::string>& paths)>;

// A top-level window with a fixed client area, placed at the centre of the screen when shown.
// Its controls are placed in its client area: a form is the parent its controls are given.
class TForm : public TWinControl {
 public:
  // An owned window closes with its owner and never keeps the program running alone.
  TForm(TBorderStyle border, int clientWidth, int clientHeight, TForm* owner = nullptr);
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // The desktop's mark of unsaved changes in the title ("Tinvar sea.col*").
  bool Modified() const;
  void SetModified(bool modified);
  int ClientWidth() const;
  int ClientHeight() const;
  // A menu of the menu bar; with a mnemonic, Alt and that letter of the caption open it.
  TMenu* AddMenu(const std::string& caption, std::optional<char> mnemonic = std::nullopt);
  // A key (as "F10") that opens the first menu of the menu bar.
  void SetMenuKey(const std::string& key);
  // Keys (as "Escape", "Ctrl+W") that close the window, as its close box does.
  void SetCloseKeys(const std::vector<std::string>& keys);

  void Show();
  // The user may resize the window, down to the given client size, and maximise it; it
  // opens at its first size, within the screen.
  void SetResizable(int minClientWidth, int minClientHeight);
  // The window opens beside its owner where the screen has room (right, else left), not at
  // the centre.
  void SetPlaceBesideOwner();
  // Where the window is and how large (its frame's corner, its size), and a place to open
  // at instead, when it still lies on the screen.
  TWindowPlace Place() const;
  void SetPlace(const TWindowPlace& place);
  // Raises the window above the others and gives it the keyboard.
  void BringToFront();
  void Close();
  bool Showing() const;
  bool Modal() const;
  // A window that is destroyed, not hidden, when it closes.
  void FreeOnClose();
  // Files dragged from a file manager may be dropped on the window; OnDropFiles gets them.
  void SetAcceptFiles(bool accept);
  TDropFilesEvent OnDropFiles;
  // Asked when the window is to close, by the user or by Close(): false keeps it open.
  std::function<bool()> OnCloseQuery;

  // A token that lives exactly as long as the window; see TFormRef.
  std::weak_ptr<const bool> LifeToken() const { return Life; }

 protected:
  QWidget* ChildArea() const override;

 private:
  QtSide::FormWindow* Window;
  TForm* Owner;
  int FirstWidth;
  int FirstHeight;
  bool Resizable = false;
  bool BesideOwner = false;
  std::optional<TWindowPlace> Remembered;
  std::shared_ptr<const bool> Life = std::make_shared<const bool>(true);
};

// A reference to a window that reads as no window once the window is destroyed.
template <class Form>
class TFormRef {
 public:
  TFormRef() = default;
  TFormRef(Form* form) : Target(form) {  // NOLINT: a window converts to its reference
    if (form != nullptr) Alive = form->LifeToken();
  }
  bool IsNull() const { return Target == nullptr || Alive.expired(); }
  Form* Get() const { return IsNull() ? nullptr : Target; }
  Form* operator->() const { return Get(); }
  friend bool operator==(const TFormRef& a, const TFormRef& b) { return a.Get() == b.Get(); }

 private:
  Form* Target = nullptr;
  std::weak_ptr<const bool> Alive;
};
