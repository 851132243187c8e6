// The scene's side of a notification: the pose, the sound played once per
// piece of news, no display while airborne or out of sight, and the grace timer.
#include "common/notification.h"
#include "scene/animation.h"
#include "scene/behaviour.h"
#include "scene/frame_locals.h"
#include "scene/notification_display.h"
#include "scene/scene_state.h"
#include "scene_fixture.h"

namespace {

class Notification : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    sim::AddTaskbar({0, 860, 1600, 900});  // ground line at 40
    Frame();
  }
  void Raise(int slot, int value, bool sound) {
    notify_id = slot;
    notify_value = value;
    spawn_notify_sound = sound;
    spawn_notify.store(true, std::memory_order_release);
  }
  int Sounds() const { return Recorded("sound notification"); }
};

TEST_F(Notification, IdleBirdTakesThePoseAndPlaysTheSoundOnce) {
  IdleAt(vector3f(600, 40, 0));
  Raise(0, 3, true);
  for (int i = 0; i < 50; ++i) {
    Frame();
    ASSERT_EQ(orientation, kIdleSetNotify);
    ASSERT_EQ(shown_frame.set, FrameSet::kIdle);
    ASSERT_EQ(shown_frame.set_index, 2);
    ASSERT_TRUE(NotificationInView());
  }
  EXPECT_EQ(Sounds(), 1);
}

TEST_F(Notification, WithoutTheSoundFlagItIsShownSilently) {
  IdleAt(vector3f(600, 40, 0));
  Raise(4, 12, false);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(NotificationInView());
  EXPECT_EQ(Sounds(), 0);
}

TEST_F(Notification, NothingWhileFlyingThenOnceAfterLanding) {
  IdleAt(vector3f(600, 40, 0));
  routine = kTakingOff;
  goto_location = vector3f(1200, 40, 0);
  Raise(0, 3, true);
  int frames = 0;
  while (routine != kIdle && frames++ < 2000) {
    Frame();
    if (routine != kIdle) {
      ASSERT_FALSE(NotificationInView());
      ASSERT_EQ(Sounds(), 0);
    }
  }
  ASSERT_EQ(routine, kIdle);
  EXPECT_EQ(Sounds(), 1);
  EXPECT_EQ(orientation, kIdleSetNotify);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(Sounds(), 1);
}

// The sound belongs to the news, not to the landing: a bird that was
// scared off and landed again shows the icon silently; news the poller
// raises while it is on show sounds at once.
TEST_F(Notification, SoundPlaysOnceAcrossLandingsAndAgainForNewNews) {
  IdleAt(vector3f(600, 40, 0));
  Raise(0, 3, true);
  Frame();
  EXPECT_EQ(Sounds(), 1);
  EXPECT_FALSE(spawn_notify_sound);
  for (int landing = 0; landing < 2; ++landing) {
    mouse_on_window = true;  // a right click scares it off
    Frame();
    EXPECT_FALSE(NotificationInView());
    for (int i = 0; i < 2000 && routine != kIdle; ++i) Frame();
    ASSERT_EQ(routine, kIdle);
    Frame();
    EXPECT_TRUE(NotificationInView());
  }
  EXPECT_EQ(Sounds(), 1);
  Raise(0, 4, true);
  Frame();
  EXPECT_EQ(Sounds(), 2);
}

TEST_F(Notification, NotShownAtTheAwayPoint) {
  IdleAt(AwayPoint());
  Raise(0, 3, true);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(routine, kIdle);
  EXPECT_EQ(orientation, kIdleSetNotify);
  EXPECT_FALSE(NotificationInView());
  EXPECT_EQ(Sounds(), 0);
}

TEST_F(Notification, GraceTimerRunsDownOnlyWithoutAPendingNotification) {
  IdleAt(vector3f(600, 40, 0));
  notify_delay = 1.0f;
  Raise(0, 3, false);
  for (int i = 0; i < 10; ++i) Frame(100);
  EXPECT_EQ(notify_delay, 1.0f);
  spawn_notify = false;
  Frame(100);  // uses the 100 ms measured at the end of the frame before
  EXPECT_FLOAT_EQ(notify_delay, 0.9f);
  for (int i = 0; i < 12; ++i) Frame(100);
  // It ends at or slightly below 0 and stays there.
  EXPECT_LE(notify_delay, 0.0f);
  EXPECT_GT(notify_delay, -0.1001f);
}

}  // namespace
