#include "framework/settings.h"

#include <QByteArray>
#include <QSettings>
#include <QStringList>

#include <iostream>

namespace {

const QString RecentFilesKey = QStringLiteral("recent/files");

QSettings UserSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tinvar"),
                   QStringLiteral("tinvar"));
}

// A file name is bytes, whatever its encoding: kept percent-encoded, it comes back as it was.
QString Stored(const std::string& path) {
  return QString::fromLatin1(QByteArray::fromStdString(path).toPercentEncoding("/"));
}
std::string FromStored(const QString& text) {
  return QByteArray::fromPercentEncoding(text.toLatin1()).toStdString();
}

void ReportProblem(const QSettings& settings, const char* doing) {
  if (settings.status() == QSettings::NoError) return;
  std::cerr << "tinvar: cannot " << doing << " the settings in "
            << settings.fileName().toStdString()
            << (settings.status() == QSettings::FormatError ? " (they are not in the INI format)"
                                                            : " (access denied)")
            << "; going on without them\n";
}

}  // namespace

std::vector<std::string> LoadRecentFiles() {
  const QSettings settings = UserSettings();
  // The file is read when a value is first asked for; its status tells only then.
  const QStringList stored = settings.value(RecentFilesKey).toStringList();
  ReportProblem(settings, "read");
  std::vector<std::string> files;
  if (settings.status() != QSettings::NoError) return files;
  for (const QString& entry : stored) {
    if (!entry.isEmpty()) files.push_back(FromStored(entry));
  }
  return files;
}

void SaveRecentFiles(const std::vector<std::string>& files) {
  QSettings settings = UserSettings();
  QStringList stored;
  for (const std::string& file : files) stored << Stored(file);
  settings.setValue(RecentFilesKey, stored);
  settings.sync();
  ReportProblem(settings, "write");
}
