// Forms and menus: files dropped on a window, shortcuts and separators, and captions
// shown as written.
#include "layer_fixture.h"

namespace {

using namespace LayerTests;

TEST_F(Layer, FilesDroppedOnAWindowArriveAsPaths) {
  std::vector<std::string> dropped;
  Window.SetAcceptFiles(true);
  Window.OnDropFiles = [&](const std::vector<std::string>& paths) { dropped = paths; };
  QWidget* window = Window.WidgetForTesting();
  ASSERT_TRUE(window->acceptDrops());

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/a b.col"), QUrl("https://example.org/x.col"),
                QUrl::fromLocalFile("/tmp/c.gpl")});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a b.col", "/tmp/c.gpl"}));
}

TEST_F(Layer, MenusTakeShortcutsAndSeparators) {
  TMenu* menu = Window.AddMenu("Edit");
  TMenuItem* first = menu->Add("First");
  menu->AddSeparator();
  TMenuItem* redo = menu->Add("Redo");
  redo->SetShortCuts({"Ctrl+Shift+Z", "Ctrl+Y"});
  int redone = 0;
  redo->OnClick = [&] { ++redone; };
  EXPECT_EQ(menu->ItemCaptions(), (std::vector<std::string>{"First", "-", "Redo"}));
  EXPECT_EQ(redo->ShortCuts(), (std::vector<std::string>{"Ctrl+Shift+Z", "Ctrl+Y"}));
  EXPECT_TRUE(first->ShortCuts().empty());

  Window.Show();
  QWidget* window = Window.WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(redone, 2);
}

// A caption with "&" shows as written, not as a mnemonic that hides it.
TEST_F(Layer, AMenuCaptionShowsAsWritten) {
  TMenuItem* item = Window.AddMenu("Files")->Add("salt&pepper");
  EXPECT_EQ(item->Caption(), "salt&pepper");
  QStringList shown;
  for (const QAction* action : Window.WidgetForTesting()->findChildren<QAction*>()) {
    shown << action->iconText();  // the text as a menu shows it, mnemonics taken out
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("salt&pepper"))) << shown.join(u',').toStdString();
}

// A menu with a mnemonic reads as its caption, to the eye and to a screen reader, opens with
// Alt and its letter; a menu key opens the first menu; close keys close the window.
TEST_F(Layer, MenusOpenFromTheKeyboardAndWindowsCloseWithTheirKeys) {
  TMenu* file = Window.AddMenu("File", 'F');
  file->Add("Open");
  TMenu* view = Window.AddMenu("View", 'V');
  view->Add("Zoom");
  TMenu* plain = Window.AddMenu("Salt & pepper");
  EXPECT_EQ(file->Caption(), "File");
  EXPECT_EQ(file->Mnemonic(), 'F');
  EXPECT_EQ(plain->Caption(), "Salt & pepper");
  EXPECT_EQ(plain->Mnemonic(), std::nullopt);
  Window.SetMenuKey("F10");
  Window.SetCloseKeys({"Escape", "Ctrl+W"});
  Window.Show();
  QWidget* window = Window.WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(bar);
  ASSERT_NE(reader, nullptr);
  ASSERT_GE(reader->childCount(), 1);
  EXPECT_EQ(reader->child(0)->text(QAccessible::Name), "File");

  QTest::keyClick(window, Qt::Key_V, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->Open(); }, 2000)) << "Alt+V";
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->Open(); }, 2000));
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_F10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return file->Open(); }, 2000)) << "F10";
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !file->Open(); }, 2000));

  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_W, Qt::ControlModifier}}) {
    Window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window.Showing(); }, 2000)) << key;
  }
}

// A resizable window: controls anchored to the right or bottom keep their distance to it,
// stretching or moving; it opens at its first size beside its owner where there is room.
TEST_F(Layer, AResizableWindowKeepsItsAnchoredControlsInPlaceAndOpensBesideItsOwner) {
  TForm owned(TBorderStyle::Single, 200, 120, &Window);
  owned.SetResizable(100, 60);
  owned.SetPlaceBesideOwner();
  TWinControl* client = &owned;
  auto* stretched = new TLabel(client, {10, 10, 180, 80});
  auto* moved = new TButton(client, "OK", {120, 95, 70, 20});
  stretched->SetAnchors({true, true, true, true});
  moved->SetAnchors({false, false, true, true});

  Window.Show();
  QWidget* ownerWindow = Window.WidgetForTesting();
  ownerWindow->move(0, 0);
  owned.Show();
  QWidget* window = owned.WidgetForTesting();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_EQ(owned.ClientWidth(), 200);
  EXPECT_GE(window->frameGeometry().left(), ownerWindow->frameGeometry().right())
      << "beside its owner, not over it";

  window->resize(window->width() + 100, window->height() + 50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return owned.ClientWidth() == 300; }, 2000));
  EXPECT_EQ(stretched->Width(), 280);
  EXPECT_EQ(stretched->Height(), 130);
  EXPECT_EQ(moved->WidgetForTesting()->geometry(), QRect(220, 145, 70, 20));
  window->resize(10, 10);
  EXPECT_TRUE(QTest::qWaitFor([&] { return owned.ClientWidth() == 100; }, 2000))
      << "no smaller than its least size";
}

}  // namespace
