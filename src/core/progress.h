// How far slow work is, for a progress window to show: the work says what it does and how
// much of it is done, on its own thread; the window reads that from its own, as often as it
// draws. Work on a thread the window does not watch (the command line, a test, a second
// thread of the work) says it to no one, at the cost of one look.
#pragma once

#include <atomic>
#include <string>

struct TProgress {
  std::atomic<const char*> Stage{nullptr};  // "Choosing banks"; nothing before the first word
  std::atomic<int> Permille{-1};            // -1: how much is not known
};

// While it lives, what this thread's work says goes to progress.
class TProgressScope {
 public:
  explicit TProgressScope(TProgress& progress);
  ~TProgressScope();
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

 private:
  TProgress* Outer;
};

// While it lives, this thread's work says nothing: a step of larger work (a bank's colours,
// chosen many times while the banks are) leaves the larger work's word standing.
class TProgressMuted {
 public:
  TProgressMuted();
  ~TProgressMuted();
  TProgressMuted(const TProgressMuted&) = delete;
  TProgressMuted& operator=(const TProgressMuted&) = delete;

 private:
  TProgress* Outer;
};

// The work of this thread does stage, done of total steps (total 0: how much is not known).
void ReportProgress(const char* stage, long long done = 0, long long total = 0);

// What the progress window says: "Choosing banks: 40%", "Choosing banks...", or the caption
// of the command while the work has said nothing.
std::string ProgressText(const std::string& caption, const char* stage, int permille);
