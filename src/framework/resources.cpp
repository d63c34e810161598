/*
 * Parses the string table from the Qt resources on the first LoadStr call and keeps it in a static
 * for later lookups.
 */
#include "framework/resources.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

#include <stdexcept>

namespace {

QHash<QString, QString> ReadStringTable() {
  QHash<QString, QString> table;
  QFile file(QStringLiteral(":/strings.txt"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return table;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // Only the first equals sign splits, so "a=b=c" gives the name "a" and the text "b=c".
    const qsizetype equals = line.indexOf(u'=');
    if (line.startsWith(u'#') || equals < 0) continue;
    table.insert(line.left(equals), line.mid(equals + 1));
  }
  return table;
}

}  // namespace

std::string LoadStr(const std::string& name) {
  static const QHash<QString, QString> table = ReadStringTable();
  const auto found = table.constFind(QString::fromStdString(name));
  if (found == table.constEnd()) throw std::runtime_error("No string resource " + name);
  return found->toStdString();
}
