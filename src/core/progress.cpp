#include "core/progress.h"

#include <algorithm>
#include <cstring>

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

// A bar never goes back under the same word: work that goes over its steps again (rounds
// begun afresh from a better start) holds the bar where it was.
void ReportProgress(const char* stage, long long done, long long total) {
  if (Current == nullptr) return;
  const char* said = Current->Stage.load(std::memory_order_relaxed);
  const bool sameStage = said != nullptr && std::strcmp(said, stage) == 0;
  Current->Stage.store(stage, std::memory_order_relaxed);
  const long long permille = total > 0 ? std::min(done * 1000 / total, 1000LL) : -1;
  const int shown = Current->Permille.load(std::memory_order_relaxed);
  if (sameStage && permille >= 0 && permille < shown) return;
  Current->Permille.store(static_cast<int>(permille), std::memory_order_relaxed);
}

std::string ProgressText(const std::string& caption, const char* stage, int permille) {
  if (stage == nullptr) return caption + "...";
  if (permille < 0) return std::string(stage) + "...";
  return std::string(stage) + ": " + std::to_string(permille / 10) + "%";
}
