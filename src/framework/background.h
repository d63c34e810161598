// Slow work off the window's thread. The window keeps drawing and answering while it runs;
// what the user types or clicks meanwhile waits until the work ends, unless it runs longer
// than half a second, when a progress window with Cancel shows (and, being modal, takes the
// input itself). Tests answer the progress window through TModalSeam (AnswerCancelWork).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

// Runs work on a thread of its own and waits for it with the window's event loop running.
// False when the user cancelled: stop was asked for, and whatever the work made is to be
// dropped. What the work throws (but ECancelled) is thrown again here, on the window's thread.
bool RunOffWindowThread(const std::string& caption,
                        const std::function<void(std::stop_token)>& work);

// Whether slow work runs now, its caller waiting.
bool WorkRunning();
// Asks the work running to stop, and runs then once it has ended and the command that ran it
// has gone on: a window closed during the work (Quit among them) closes then, and nothing the
// work reads goes while it runs.
void StopWorkThen(std::function<void()> then);

// Work beside the window that nothing waits for, of which the latest started wins: Start
// asks the work still running to stop (and waits the moment it takes to), then runs work on
// a thread of its own; once that ends unstopped, then runs in the window's loop, unless later
// work was started meanwhile. Work that throws is dropped. Going, it stops its work and
// waits for it, and a then still on its way never runs.
class TLatestWork {
 public:
  TLatestWork();
  ~TLatestWork();
  TLatestWork(const TLatestWork&) = delete;
  TLatestWork& operator=(const TLatestWork&) = delete;

  void Start(std::function<void(std::stop_token)> work, std::function<void()> then);

 private:
  struct TContext;
  std::unique_ptr<TContext> Context;  // where then reaches the window's loop
  std::jthread Worker;
  std::uint64_t Started = 0;
};
