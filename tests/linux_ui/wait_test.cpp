// The frame loop's wait while the toolkit runs: it sleeps until the due time
// without waking over and over, and work queued for the core from another
// thread ends it early. Run under Qt's GLib dispatcher and (QT_NO_GLIB) its
// own, which keep the due time in different ways.
#include <glib.h>
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <chrono>
#include <thread>

#include "offscreen_app.h"
#include "platform/linux/linux_ui.h"
#include "platform/linux/qt_ui.h"
#include "platform/platform.h"

namespace {

// Waits as the frame loop does; returns the number of waits it took.
int WaitAsTheLoopDoes(uint64_t due_us) {
  int waits = 0;
  while (platform::MonotonicMicroseconds() < due_us) {
    ++waits;
    if (linux_ui::WaitUntil(due_us, -1)) break;
  }
  return waits;
}

TEST(LinuxWait, SleepsUntilTheDueTimeInFewWakes) {
  StartOffscreenApp();
  linux_ui::DispatchPending();
  for (const uint64_t span_us : {30000u, 250000u}) {
    const uint64_t start = platform::MonotonicMicroseconds();
    const int waits = WaitAsTheLoopDoes(start + span_us);
    const uint64_t took = platform::MonotonicMicroseconds() - start;
    EXPECT_GE(took, span_us);
    EXPECT_LT(took, span_us + 5000000u) << "the due time did not end the wait";
    // A due time that keeps firing (or never clears) would wake at once, again and again.
    EXPECT_LE(waits, 5) << "over " << span_us << " us";
  }
}

// Counts the passes of GLib's main loop: each pass prepares every source.
struct PassCounter {
  GSource base;
  int passes;
  static gboolean Prepare(GSource* source, gint* timeout_ms) {
    ++reinterpret_cast<PassCounter*>(source)->passes;
    *timeout_ms = -1;
    return FALSE;
  }
};

// Under GLib the due time gives the poll its timeout in whole milliseconds.
// Rounded down, the poll wakes short of the due time and the loop then spins
// with a zero timeout through the rest of that millisecond: the wait still
// ends on time, but the last millisecond of every frame is a busy loop. A
// due time less than a millisecond away shows it plainly.
TEST(LinuxWait, UnderGLibThePollSleepsPastTheDueTimeInsteadOfSpinningUpToIt) {
  StartOffscreenApp();
  linux_ui::DispatchPending();
  if (!QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib")) GTEST_SKIP() << "not GLib's loop";
  static GSourceFuncs funcs{&PassCounter::Prepare, nullptr, nullptr, nullptr, nullptr, nullptr};
  auto* counter = reinterpret_cast<PassCounter*>(g_source_new(&funcs, sizeof(PassCounter)));
  g_source_attach(&counter->base, g_main_context_default());
  for (const uint64_t span_us : {700u, 1500u, 30000u}) {
    counter->passes = 0;
    const uint64_t start = platform::MonotonicMicroseconds();
    WaitAsTheLoopDoes(start + span_us);
    EXPECT_GE(platform::MonotonicMicroseconds() - start, span_us);
    EXPECT_LE(counter->passes, 5) << "passes of the loop over " << span_us << " us";
  }
  g_source_destroy(&counter->base);
  g_source_unref(&counter->base);
}

TEST(LinuxWait, WorkForTheCoreFromAnotherThreadEndsItEarly) {
  StartOffscreenApp();
  linux_ui::DispatchPending();
  bool ran = false;
  std::thread queuer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    qt_ui::QueueForCore([&] { ran = true; });
  });
  const uint64_t start = platform::MonotonicMicroseconds();
  const uint64_t due = start + 30000000u;
  bool queued = false;
  while (!queued && platform::MonotonicMicroseconds() < due) queued = linux_ui::WaitUntil(due, -1);
  queuer.join();
  EXPECT_TRUE(queued);
  EXPECT_LT(platform::MonotonicMicroseconds() - start, 20000000u);
  linux_ui::DispatchPending();
  EXPECT_TRUE(ran);
  // The next wait still keeps its due time.
  const uint64_t next = platform::MonotonicMicroseconds();
  EXPECT_LE(WaitAsTheLoopDoes(next + 30000u), 5);
  EXPECT_GE(platform::MonotonicMicroseconds() - next, 30000u);
}

}  // namespace
