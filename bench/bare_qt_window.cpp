// The floor of the process start-up figure: the least a Qt Widgets program does to put a
// window of the editor's size on the screen.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(786, 572);
  window.show();
  return QApplication::exec();
}
