// The keyboard on the real window: Tab into the swatch grid, the keys that move its focus
// frame and act on the focused entry, the menu shortcuts, and a list that reads whole.
#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <set>

#include "window_fixture.h"

namespace {

// Drives the palette window with synthetic keys and clicks, then checks the document, the widgets
// and the recorded dialogs for the result. The fixture shows the window, loads the sample and
// focuses the grid, so most tests start from entry 0 and send keys straight to the grid's widget.
// Tests build on their own earlier key presses, so their order matters. A reply for a dialog is
// queued before the key that opens it. Two tests go below the widgets: one compares screen pixels
// with the grid's bitmap, the other measures list text against the room the style leaves.
TColor FromScreen(QRgb rgb) {
  return JoinColor({static_cast<std::uint8_t>(qRed(rgb)), static_cast<std::uint8_t>(qGreen(rgb)),
                    static_cast<std::uint8_t>(qBlue(rgb))});
}

class Keyboard : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    MainForm->Show();
    // Qt gives keyboard focus and window shortcuts to the active window, so activation comes
    // before SetFocus and any key. A timeout here is a fatal failure in SetUp, and the test body
    // is then skipped.
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm->WidgetForTesting()));
    OpenSample();
    MainForm->SwatchGrid->SetFocus();
  }
  // Keys go to the grid's widget whatever holds the focus, so a test using this says nothing of
  // how the focus got there; the Tab test sends its keys to the focused widget instead.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(MainForm->SwatchGrid->WidgetForTesting(), key, modifiers);
  }
};

TEST_F(Keyboard, TabReachesTheSwatchGrid) {
  MainForm->EntryList->SetItemIndex(0);
  // SetUp left the focus on the grid; without moving it to the list the loop below would end
  // before its first Tab.
  MainForm->EntryList->WidgetForTesting()->setFocus();
  // The focused widget is asked for again on each pass because Tab moves it. The bound of 20 turns
  // a Tab chain that misses the grid into a failure instead of an endless loop.
  for (int press = 0; press < 20 && !MainForm->SwatchGrid->Focused(); ++press) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_TRUE(MainForm->SwatchGrid->Focused());
}

TEST_F(Keyboard, ArrowsHomeAndEndMoveTheFocusWithinTheGrid) {
  // Each move starts where the one before ended. A row is 32 entries, so Down takes 1 to 33 and Up
  // takes 255 to 223. Moves past an edge stay put: Left and Up at 0, Right and Down at 255.
  const std::pair<Qt::Key, int> moves[] = {
      {Qt::Key_Left, 0},   {Qt::Key_Up, 0},    {Qt::Key_Right, 1},
      {Qt::Key_Down, 33},  {Qt::Key_End, 255}, {Qt::Key_Right, 255},
      {Qt::Key_Down, 255}, {Qt::Key_Up, 223},  {Qt::Key_Home, 0},
  };
  for (const auto& [key, entry] : moves) {
    Press(key);
    EXPECT_EQ(Doc().FocusedEntry(), entry) << "after key " << key;
  }
  // The table ended on Home, so the focus goes back to 255, whose colour is read next.
  Press(Qt::Key_End);
  const std::string colour = ChannelsText(Doc().Shown()[255]);
  EXPECT_EQ(MainForm->SwatchGrid->AccessibleName(),
            "Palette entry #255, " + colour + ", not ticked");
  Press(Qt::Key_Space);
  EXPECT_EQ(MainForm->SwatchGrid->AccessibleName(), "Palette entry #255, " + colour + ", ticked");
}

TEST_F(Keyboard, TheFocusFrameIsOnScreenButNeverInTheBitmap) {
  Press(Qt::Key_Right);
  const TRect cell = CellRect(1);
  // grab() paints the widget as the screen shows it, while Pixel below reads the bitmap. The image
  // is in device pixels, so the cell's coordinates index it directly only at a device pixel ratio
  // of 1.
  const QImage shown = MainForm->SwatchGrid->WidgetForTesting()->grab().toImage();
  int framed = 0;
  for (int x = cell.Left; x < cell.Right; ++x) {
    // Counts the pixels of the cell's top row that differ from the entry's own colour. Asking for
    // more than 4, not the full width, lets a broken line pass as a frame.
    framed += FromScreen(shown.pixel(x, cell.Top)) != Doc().Working()[1];
  }
  EXPECT_GT(framed, 4);
  for (int x = cell.Left; x < cell.Right; ++x) {
    ASSERT_EQ(Pixel(x, cell.Top), Doc().Working()[1]) << "the highlight pass reads this back";
  }
}

TEST_F(Keyboard, SpaceTicksEnterEditsAndShiftF10OrMenuTellsTheBytes) {
  Press(Qt::Key_Right);
  Press(Qt::Key_Space);
  EXPECT_TRUE(MainForm->EntryList->Checked(1));
  EXPECT_EQ(Pixel(CellRect(1).Left, CellRect(1).Top), 0x0022AABB) << "highlighted as a click";
  // Entry 1 stays ticked, so ticking entry 2 makes two ticks when the button is checked; the
  // second Space takes the tick off 2 alone.
  Press(Qt::Key_Right);
  Press(Qt::Key_Space);
  EXPECT_TRUE(MainForm->OneColorButton->Enabled());
  Press(Qt::Key_Space);
  EXPECT_FALSE(MainForm->EntryList->Checked(2));

  Press(Qt::Key_End);
  TModalSeam::AnswerColor(JoinColor({200, 100, 50}));
  Press(Qt::Key_Return);
  // The palette keeps the 50 as chosen, though the five blue bits of the file's word hold only 50
  // / 8 = 6.
  EXPECT_EQ(Doc().Working()[255], JoinColor({200, 100, 50}));
  EXPECT_FALSE(MainForm->EntryList->Checked(1)) << "as a double click, the ticks go";

  // Both menu keys act on the focused entry, 255 and then 0 after Home. For (200, 100, 50) the
  // RGB565 fields are 25, 25 and 6, the word is CB26, and low byte first it reads 26CB.
  Press(Qt::Key_F10, Qt::ShiftModifier);
  Press(Qt::Key_Home);
  Press(Qt::Key_Menu);
  ASSERT_EQ(TModalSeam::Boxes().size(), 2u);
  EXPECT_EQ(TModalSeam::Boxes()[0].Text, "#255,HEX value in file: 26CB");
  EXPECT_EQ(TModalSeam::Boxes()[1].Text,
            "#0,HEX value in file: " + FileWordText(Doc().Working()[0]));
}

TEST_F(Keyboard, AClickMovesTheFocusToTheEntryPointedAt) {
  // Entry 70 is 2 * 32 + 6, in the third row, so Right has a neighbour to reach. The arrow after
  // the click shows that mouse and keys move one and the same focus.
  QTest::mouseClick(MainForm->SwatchGrid->WidgetForTesting(), Qt::LeftButton, {},
                    QPoint(CellRect(70).Left + 5, CellRect(70).Top + 5));
  EXPECT_EQ(Doc().FocusedEntry(), 70);
  Press(Qt::Key_Right);
  EXPECT_EQ(Doc().FocusedEntry(), 71);
}

TEST_F(Keyboard, MenuCommandsHaveTheirStandardShortcuts) {
  EXPECT_EQ(MainForm->OpenItem->ShortCuts(), std::vector<std::string>{"Ctrl+O"});
  EXPECT_EQ(MainForm->SaveItem->ShortCuts(), std::vector<std::string>{"Ctrl+S"});
  EXPECT_EQ(MainForm->NewItem->ShortCuts(), std::vector<std::string>{"Ctrl+N"});
  EXPECT_EQ(MainForm->UndoItem->ShortCuts(), std::vector<std::string>{"Ctrl+Z"});
  // The extra parentheses keep the preprocessor from taking the comma in the braces as one between
  // macro arguments.
  EXPECT_EQ(MainForm->RedoItem->ShortCuts(), (std::vector<std::string>{"Ctrl+Shift+Z", "Ctrl+Y"}));
  // The captions are compared whole and in order, separators included, so adding, moving or
  // renaming an item means changing these lists too.
  EXPECT_EQ(MainForm->FileMenu->ItemCaptions(),
            (std::vector<std::string>{"Open", "Save", "-", "New", "Import...", "Export...",
                                      "Open Recent", "Compare with...", "Export picture...",
                                      "Export for the machine...", "-", "Quit"}));
  EXPECT_EQ(MainForm->EditMenu->ItemCaptions(), (std::vector<std::string>{"Cancel all",
                                                                          "-",
                                                                          "Undo",
                                                                          "Redo",
                                                                          "Snap to file colours",
                                                                          "-",
                                                                          "Gradient (RGB)",
                                                                          "Gradient (perceptual)",
                                                                          "Sort by lightness",
                                                                          "Sort by hue",
                                                                          "Reverse",
                                                                          "Swap",
                                                                          "Select duplicates",
                                                                          "-",
                                                                          "Copy",
                                                                          "Paste",
                                                                          "-",
                                                                          "Select differences",
                                                                          "Take from the other",
                                                                          "-",
                                                                          "Select unused",
                                                                          "Palette from picture...",
                                                                          "Select confusable...",
                                                                          "Select bank",
                                                                          "Lock bank"}));
  EXPECT_EQ(MainForm->ViewMenu->ItemCaptions(),
            (std::vector<std::string>{"File path", "-", "Encoding", "Show file colours", "-",
                                      "Image preview...", "-", "Simulate colour vision", "-",
                                      "Banks", "Tile size", "Levels", "Machine"}));
  EXPECT_EQ(MainForm->GradientRgbItem->ShortCuts(), std::vector<std::string>{"Ctrl+G"});
  EXPECT_EQ(MainForm->GradientPerceptualItem->ShortCuts(),
            std::vector<std::string>{"Ctrl+Shift+G"});
  EXPECT_EQ(MainForm->CopyItem->ShortCuts(), std::vector<std::string>{"Ctrl+C"});
  EXPECT_EQ(MainForm->PasteItem->ShortCuts(), std::vector<std::string>{"Ctrl+V"});

  // The picture commands and Compare with have keys of their own, and no two commands share
  // one; the menus open with Alt and their first letter, and read as before.
  EXPECT_EQ(MainForm->ImagePreviewItem->ShortCuts(), std::vector<std::string>{"Ctrl+I"});
  EXPECT_EQ(MainForm->CompareItem->ShortCuts(), std::vector<std::string>{"Ctrl+Shift+C"});
  EXPECT_EQ(MainForm->ExportPictureItem->ShortCuts(), std::vector<std::string>{"Ctrl+Shift+E"});
  EXPECT_EQ(MainForm->PaletteFromPictureItem->ShortCuts(),
            std::vector<std::string>{"Ctrl+Shift+P"});
  // The set drops repeats while count does not: one key on two commands adds 2 to count and 1 to
  // the set. Keys are compared as text.
  std::set<std::string> keys;
  std::size_t count = 0;
  for (TMenu* menu :
       {MainForm->FileMenu, MainForm->EditMenu, MainForm->ViewMenu, MainForm->AboutMenu}) {
    for (const std::string& key : menu->ItemShortCuts()) {
      keys.insert(key);
      ++count;
    }
  }
  EXPECT_EQ(keys.size(), count) << "a key for two commands";
  const std::vector<std::pair<TMenu*, std::string>> menus = {{MainForm->FileMenu, "File"},
                                                             {MainForm->EditMenu, "Edit"},
                                                             {MainForm->ViewMenu, "View"},
                                                             {MainForm->AboutMenu, "About"}};
  for (const auto& [menu, caption] : menus) {
    EXPECT_EQ(menu->Caption(), caption);
    EXPECT_EQ(menu->Mnemonic(), caption[0]);
  }

  // The keys now go to the window itself. With nothing edited, the saved file must equal the
  // sample byte for byte, and it is then the file opened. Quit comes last because it closes the
  // window the other keys need.
  TModalSeam::AnswerSave(Folder / "by-keys.col");
  QTest::keyClick(MainForm->WidgetForTesting(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadBytes(Folder / "by-keys.col"), SampleBytes());
  TModalSeam::AnswerOpen(Folder / "by-keys.col");
  QTest::keyClick(MainForm->WidgetForTesting(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(MainForm->Caption(), "Tinvar by-keys.col");
  QTest::keyClick(MainForm->WidgetForTesting(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(MainForm->Showing()) << "File/Quit closes the window";
}

// Every line, with the widest values, reads whole in its column: its text fits the place
// the list's own style gives a line's text, in the list's font.
TEST_F(Keyboard, EveryListLineReadsWholeInItsColumn) {
  auto* view = static_cast<QListView*>(MainForm->EntryList->WidgetForTesting());
  const QFontMetrics metrics(view->font());
  EXPECT_EQ(view->font().family().toStdString(), "DejaVu Sans Condensed");
  // family() gives only the name asked for; QFontInfo tells what was really loaded. With a
  // substitute face the widths below would be measured on other glyphs.
  EXPECT_TRUE(QFontInfo(view->font()).exactMatch()) << "the set-up installs the face";
  int widest = 0;
  for (int i = 0; i < PaletteSize; ++i) {
    for (const std::uint8_t value : {255, 188, 0}) {
      // Lines with equally many characters can still differ in width, so each is measured and the
      // widest kept.
      const QString line = QString::fromStdString(ListLine(i, JoinColor({value, value, value})));
      widest = std::max(widest, metrics.horizontalAdvance(line));
    }
  }
  QStyleOptionViewItem option;
  // initFrom fills in the whole widget's rectangle and font metrics, so the row's own values must
  // be set after it.
  option.initFrom(view);
  option.font = view->font();
  option.fontMetrics = metrics;
  option.rect = view->visualRect(view->model()->index(255, 0));
  // The check indicator must be declared, or the style would leave no room for the box and report
  // more space for the text than a line has.
  option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasCheckIndicator;
  option.checkState = Qt::Checked;
  option.text = QString::fromStdString(ListLine(255, JoinColor({255, 255, 255})));
  const QRect text = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
  EXPECT_LE(widest, text.width()) << "room for " << text.width() << " pixels";
  // Empty lines would measure 0 and pass the check above.
  EXPECT_GT(widest, 0);
}

}  // namespace
