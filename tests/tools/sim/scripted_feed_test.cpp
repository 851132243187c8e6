// The simulator's scripted mail feed runs the real cycle in its own folder.
#include "tools/sim/scripted_feed.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/notification.h"
#include "feeds/feed_state.h"

TEST(ScriptedFeedTest, RaisesAndWithdrawsThroughTheRealCycle) {
  const std::filesystem::path before = std::filesystem::current_path();
  prev_nvalue = 0;
  RunScriptedMailCycle(3);
  EXPECT_TRUE(spawn_notify.load(std::memory_order_acquire));
  EXPECT_EQ(notify_id, 0);
  EXPECT_EQ(notify_value, 3);
  EXPECT_EQ(std::filesystem::current_path(), before);

  RunScriptedMailCycle(-1);  // the fetch fails: the request is withdrawn
  EXPECT_FALSE(spawn_notify);
  EXPECT_EQ(notify_value, 3);
  spawn_notify = false;
}
