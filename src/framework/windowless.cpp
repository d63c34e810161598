/*
 * Runs the caller's work while a local QCoreApplication exists, without an event loop.
 */
#include "framework/windowless.h"

#include <QCoreApplication>

int RunWithoutWindow(char* programName, const std::function<int()>& work) {
  int count = 1;
  char* arguments[] = {programName, nullptr};
  QCoreApplication application(count, arguments);
  return work();
}
