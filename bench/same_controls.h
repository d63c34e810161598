// The main window's controls, menus and fonts built straight with Qt: what the editor's
// start-up costs without the window layer. Shared by the benchmark's in-process floor and
// the process floor bare_qt_window --same-controls.
#pragma once

#include <QActionGroup>

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

inline void AddArrows(QWidget* parent, QRect where) {
  auto* arrows = new QWidget(parent);
  arrows->setGeometry(where);
  auto* layout = new QVBoxLayout(arrows);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto type : {Qt::UpArrow, Qt::DownArrow}) {
    auto* arrow = new QToolButton(arrows);
    arrow->setArrowType(type);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(arrow);
  }
}

inline void BuildSameControls(QMainWindow& window) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  window.setFont(font);
  auto* client = new QWidget(&window);
  client->setFixedSize(786, 554);
  window.setCentralWidget(client);
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  (new QWidget(client))->setGeometry(8, 8, 514, 130);
  auto* list = new QListWidget(client);
  list->setGeometry(5, 144, 790, 407);
  list->setFlow(QListView::TopToBottom);
  list->setWrapping(true);
  const char* captions[] = {"Select all", "One color", "Change RGB channels", "Apply"};
  const QRect buttons[] = {
      {528, 8, 97, 25}, {528, 40, 97, 25}, {528, 72, 97, 41}, {528, 118, 97, 18}};
  for (int b = 0; b < 4; ++b) {
    auto* button = new QPushButton(client);
    button->setGeometry(buttons[b]);
    if (b != 2) {
      button->setText(QString::fromLatin1(captions[b]));
      continue;
    }
    // The two-line caption, as a label wrapped in the button.
    auto* caption = new QLabel(QString::fromLatin1(captions[b]), button);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(button))->addWidget(caption);
  }
  auto* panel = new QFrame(client);
  panel->setGeometry(632, 0, 145, 143);
  panel->hide();
  for (const int top : {24, 70, 112}) {
    (new QLineEdit(QStringLiteral("0"), panel))->setGeometry(8, top, 65, 19);
    (new QLabel(QStringLiteral("RED in %"), panel))->setGeometry(8, top - 16, 105, 13);
    AddArrows(panel, {73, top, 15, 19});
  }
  (new QPushButton(QStringLiteral("Cancel"), panel))->setGeometry(96, 56, 40, 25);
  QFont listFont(QStringLiteral("DejaVu Sans Condensed"));
  listFont.setPixelSize(11);
  list->setFont(listFont);
  // The menus as the editor has them: "-" is a separator, "+" an item with a shortcut, "r"
  // a submenu of recent files (empty: a separator and one item), "e" a submenu of twelve
  // radio items, "c" a check item.
  const std::pair<const char*, const char*> menus[] = {
      {"File", "++-+.r.-+"}, {"Edit", ".-+++-++.....-++-.."}, {"View", ".-ec"}, {"About", "."}};
  for (const auto& [title, items] : menus) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
    for (const char* item = items; *item != 0; ++item) {
      if (*item == '-') {
        menu->addSeparator();
        continue;
      }
      if (*item == 'r') {
        QMenu* recent = menu->addMenu(QStringLiteral("Recent"));
        recent->addSeparator();
        recent->addAction(QStringLiteral("Clear"))->setEnabled(false);
        continue;
      }
      if (*item == 'e') {
        QMenu* choices = menu->addMenu(QStringLiteral("Encoding"));
        auto* group = new QActionGroup(choices);
        for (int k = 0; k < 12; ++k) {
          QAction* choice = choices->addAction(QStringLiteral("Choice"));
          choice->setCheckable(true);
          group->addAction(choice);
        }
        continue;
      }
      QAction* action = menu->addAction(QStringLiteral("Item"));
      if (*item == '+') action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F1")));
      if (*item == 'c') action->setCheckable(true);
    }
  }
}
