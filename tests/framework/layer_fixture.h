// What the window layer's tests share: a window to put controls on, with the modal seam
// reset, and a few helpers. Each test drives a control through real Qt events.
#pragma once

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QMenuBar>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "core/numbers.h"
#include "framework/check_list.h"
#include "framework/clipboard.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/image.h"
#include "framework/controls.h"

namespace LayerTests {

inline std::vector<std::string> Lines(int count, const std::string& prefix = "line ") {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

class Layer : public testing::Test {
 protected:
  void SetUp() override { TModalSeam::Reset(); }
  TForm Window{TBorderStyle::Single, 400, 300};
};

inline QListView* ViewOf(TCheckListBox* list) {
  return static_cast<QListView*>(list->WidgetForTesting());
}

}  // namespace LayerTests
