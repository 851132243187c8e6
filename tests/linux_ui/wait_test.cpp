// The frame loop's wait while the toolkit runs: it sleeps until the due time
// without waking over and over, and work queued for the core from another
// thread ends it early. Run under Qt's GLib dispatcher and (QT_NO_GLIB) its
// own, which keep the due time in different ways.
#include <gtest/gtest.h>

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
