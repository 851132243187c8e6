// The polling thread running against a frame loop on another thread, as in
// the program: the frame loads spawn_notify with acquire and then the other
// fields, and clicks acknowledge. Run under ThreadSanitizer (linux-tsan) it
// checks that nothing is shared without synchronisation.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/notification.h"
#include "feeds/feed_state.h"
#include "feeds/poller.h"
#include "feeds/process.h"
#include "platform/sim/sim.h"
#include "scripted_downloader.h"
#include "settings/quarro_settings.h"
#include "shell/tray_icon.h"

namespace {

TEST(PollerThreadTest, PublishedRequestsAreWholeWhenTheFrameSeesThem) {
  ScriptedDownloader downloader("hook_poll_interval_ms = 5\n");
  downloader.Serve("atom", "<fullcount>7</fullcount>");
  downloader.Serve("site.php", "<site_downloads>1</site_downloads> <site_post>9</site_post>");
  quarro_settings.notify_insertions[0] = 1;
  notify_sounds = true;
  sim::ClearRequests();

  std::atomic<bool> frames_running{true};
  std::atomic<int> seen{0}, clicks{0}, torn{0};
  std::thread frame_loop([&] {
    while (frames_running.load()) {
      if (spawn_notify.load(std::memory_order_acquire)) {
        const int id = notify_id.load(std::memory_order_relaxed);
        const int value = notify_value.load(std::memory_order_relaxed);
        const bool sound = spawn_notify_sound.load(std::memory_order_relaxed);
        ++seen;
        // Only two requests can be raised here: mail 7, or portal 9 with sound.
        if (!((id == 0 && value == 7) || (id == 4 && value == 9)) || !sound) ++torn;
        if (seen % 3 == 0) {  // a click now and then
          if (id == 0) {
            prev_nvalue = value;
          } else {
            prev_portal_data.insertions = portal_data.insertions.load();
          }
          spawn_notify.store(false, std::memory_order_release);
          ++clicks;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  {
    SetCheckStatusSink(UpdateNotifyIconData);  // as the start-up installs it
    Process poller(check_mail_routine);
    poller.start();
    // Bounded: until a few cycles have reported to the tray, at most ~20 s.
    for (int i = 0; i < 2000; ++i) {
      int cycles = 0;
      for (const std::string& r : sim::Requests()) cycles += r.rfind("tray-add", 0) == 0 || r.rfind("tray-change", 0) == 0;
      if (cycles >= 8 && clicks > 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  frames_running = false;
  frame_loop.join();
  EXPECT_GT(seen, 0);
  EXPECT_EQ(torn, 0);
  quarro_settings.notify_insertions[0] = 0;
}

}  // namespace
