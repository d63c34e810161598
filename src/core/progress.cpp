/*
 * Routes a thread's progress to the TProgress its innermost live scope chose, through one pointer
 * per thread that each scope sets and then puts back, so scopes must end in the reverse order of
 * their making.
 */
#include "core/progress.h"

namespace {

thread_local TProgress* Current = nullptr;

}  // namespace

TProgressScope::TProgressScope(TProgress& progress) : Outer(Current) {
  Current = &progress;
}

TProgressScope::~TProgressScope() {
  Current = Outer;
}

TProgressMuted::TProgressMuted() : Outer(Current) {
  Current = nullptr;
}

TProgressMuted::~TProgressMuted() {
  Current = Outer;
}

void ReportProgress(const char* stage, long long done, long long total) {
  if (Current == nullptr) return;
  Current->Stage.store(stage, std::memory_order_relaxed);
  // 3 of 8 gives 375; a total of 0 gives -1, and done past total is held at 1000 below.
  const long long permille = total > 0 ? done * 1000 / total : -1;
  Current->Permille.store(static_cast<int>(permille < 0      ? -1
                                           : permille > 1000 ? 1000
                                                             : permille),
                          std::memory_order_relaxed);
}

std::string ProgressText(const std::string& caption, const char* stage, int permille) {
  if (stage == nullptr) return caption + "...";
  if (permille < 0) return std::string(stage) + "...";
  return std::string(stage) + ": " + std::to_string(permille / 10) + "%";
}
