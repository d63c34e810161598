// The floor of the process start-up figure: the least a Qt Widgets program does to put a
// window of the editor's size on the screen. With --same-controls it shows the editor's
// controls built straight with Qt instead, for comparison.
#include <QApplication>
#include <QMainWindow>

#include <cstring>

#include "same_controls.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  if (argc > 1 && std::strcmp(argv[1], "--same-controls") == 0) {
    BuildSameControls(window);
  } else {
    window.resize(786, 572);
  }
  window.show();
  return QApplication::exec();
}
