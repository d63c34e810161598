#include "framework/background.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "core/progress.h"
#include "framework/dialogs.h"

namespace {

// How long work may run before the progress window shows.
constexpr int ProgressDelayMs = 500;
// Room the window manager's buttons and margins take beside a title.
constexpr int TitleBarButtonsWidth = 160;
// A second way out of a wait, should the work's word that it ended come between two loops.
constexpr int LookAgainMs = 50;
// How often the progress window reads what the work says of itself.
constexpr int ProgressReadMs = 100;

// The stops of the work running, the innermost last, and what is to run once all has ended.
std::vector<std::stop_source*> Running;
std::vector<std::function<void()>> AfterWork;

// The work of one call counts as running for the call's whole length, however it ends; what
// was asked to run after it runs once all has ended, in the window's loop, after the command
// that ran the work has gone on.
class TRunningWork {
 public:
  explicit TRunningWork(std::stop_source& stop) { Running.push_back(&stop); }
  ~TRunningWork() {
    Running.pop_back();
    if (!Running.empty() || AfterWork.empty()) return;
    QTimer::singleShot(0, QCoreApplication::instance(), [after = std::move(AfterWork)] {
      for (const std::function<void()>& then : after) then();
    });
    AfterWork.clear();
  }
  TRunningWork(const TRunningWork&) = delete;
  TRunningWork& operator=(const TRunningWork&) = delete;
};

}  // namespace

bool WorkRunning() {
  return !Running.empty();
}

void StopWorkThen(std::function<void()> then) {
  for (std::stop_source* stop : Running) stop->request_stop();
  AfterWork.push_back(std::move(then));
}

bool RunOffWindowThread(const std::string& caption,
                        const std::function<void(std::stop_token)>& work) {
  std::atomic<bool> done = false;
  std::exception_ptr failure;
  std::stop_source stop;
  TProgress said;
  if (TModalSeam::TakeCancelWork(caption)) stop.request_stop();
  const TRunningWork running(stop);
  QEventLoop* waiting = nullptr;
  // The work's word that it ended reaches the window's thread through this object; were it
  // still on its way when the object goes, Qt drops it.
  QObject waker;
  const auto wait = [&](QEventLoop& loop, QEventLoop::ProcessEventsFlags flags) {
    waiting = &loop;
    QTimer lookAgain;
    QObject::connect(&lookAgain, &QTimer::timeout, &loop, [&] {
      if (done) loop.quit();
    });
    lookAgain.start(LookAgainMs);
    if (!done) loop.exec(flags);
    waiting = nullptr;
  };
  // What a test does while the work runs, before it starts: what the window does then must
  // not reach what the work reads.
  if (const std::function<void()> during = TModalSeam::TakeDuringWork()) during();
  std::thread worker([&] {
    const TProgressScope saying(said);
    try {
      work(stop.get_token());
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
    QMetaObject::invokeMethod(
        &waker,
        [&] {
          if (waiting != nullptr) waiting->quit();
        },
        Qt::QueuedConnection);
  });
  {
    // For the first half second the window draws, but input waits for the work's end.
    QEventLoop first;
    if (!TModalSeam::Engaged()) QTimer::singleShot(ProgressDelayMs, &first, &QEventLoop::quit);
    wait(first, QEventLoop::ExcludeUserInputEvents);
  }
  if (!done) {
    QProgressDialog progress(QString::fromStdString(caption + "..."), QObject::tr("Cancel"), 0, 0,
                             QApplication::activeWindow());
    progress.setWindowTitle(QString::fromStdString(caption));
    // Wide enough that the title bar shows the whole caption beside its buttons.
    progress.setMinimumWidth(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                                 .horizontalAdvance(progress.windowTitle()) +
                             TitleBarButtonsWidth);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&] {
      stop.request_stop();
      progress.setLabelText(QObject::tr("Cancelling..."));
    });
    // What the work does and how far it is ("Choosing banks: 40%"), where it knows its size.
    // The bar is set directly: the dialog's own setValue runs the event loop inside it.
    auto* bar = new QProgressBar(&progress);
    bar->setRange(0, 0);
    progress.setBar(bar);
    QTimer reading;
    QObject::connect(&reading, &QTimer::timeout, &progress, [&] {
      if (stop.stop_requested()) return;
      const int permille = said.Permille.load(std::memory_order_relaxed);
      progress.setLabelText(QString::fromStdString(
          ProgressText(caption, said.Stage.load(std::memory_order_relaxed), permille)));
      bar->setRange(0, permille < 0 ? 0 : 1000);
      if (permille >= 0) bar->setValue(permille);
    });
    reading.start(ProgressReadMs);
    progress.show();
    QEventLoop second;
    wait(second, QEventLoop::AllEvents);
  }
  worker.join();
  if (stop.stop_requested()) return false;
  if (failure) std::rethrow_exception(failure);
  return true;
}

struct TLatestWork::TContext {
  QObject Receiver;
};

TLatestWork::TLatestWork() : Context(std::make_unique<TContext>()) {}

TLatestWork::~TLatestWork() {
  if (Worker.joinable()) {
    Worker.request_stop();
    Worker.join();
  }
}

void TLatestWork::Start(std::function<void(std::stop_token)> work, std::function<void()> then) {
  if (Worker.joinable()) {
    Worker.request_stop();
    Worker.join();
  }
  const std::uint64_t started = ++Started;
  QObject* receiver = &Context->Receiver;
  Worker = std::jthread([this, receiver, started, work = std::move(work),
                         then = std::move(then)](std::stop_token stop) {
    try {
      work(stop);
    } catch (...) {
      return;  // stopped (ECancelled), or failed: the window keeps what it shows
    }
    if (stop.stop_requested()) return;  // later work, or the end, asked it to
    QMetaObject::invokeMethod(
        receiver,
        [this, started, then] {
          if (started == Started) then();
        },
        Qt::QueuedConnection);
  });
}
