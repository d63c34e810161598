// Prints the MIME type the shared-mime-info database gives each file named, one a line; the
// database is the one XDG_DATA_DIRS points to, as a file manager would read it.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTextStream out(stdout);
  const QMimeDatabase database;
  for (const QString& path : QCoreApplication::arguments().mid(1)) {
    out << database.mimeTypeForFile(path).name() << '\n';
  }
  return 0;
}
