// Stepping aside: a full-screen foreground window or the menu's hour sends
// the bird off the screen as the away setting does, pending news neither
// brings it back nor sounds, and each way the stepping aside ends brings the
// bird back at once, the news shown and heard when it is.
#include <cctype>
#include <ostream>
#include <string>

#include "common/notification.h"
#include "scene/behaviour.h"
#include "scene/perch.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "scene/step_aside.h"
#include "scene_fixture.h"

namespace {

class StepAside : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    sim::AddTaskbar({0, 860, 1600, 900});  // ground line at 40
    player_ = AddFramedWindow(0, 0, 1600, 900);
  }
  // Frames of ms each (500 once parked, as the held frames take) until pred
  // holds; false when it does not within max_frames.
  template <typename Pred>
  bool RunUntil(Pred pred, int max_frames = 3000) {
    for (int i = 0; i < max_frames; ++i) {
      if (pred()) return true;
      Frame(HeldFrames(500) > parked_holds_ ? 500 : 20);
      parked_holds_ = HeldFrames(500);
    }
    return pred();
  }
  void StartFullScreen() {
    sim::SetFullScreen(player_, true);
    sim::SetForeground(player_);
  }
  // News with its sound wanted, as the polling thread publishes it.
  static void RaiseNews() {
    notify_id = 0;
    notify_value = 3;
    spawn_notify_sound = true;
    spawn_notify.store(true, std::memory_order_release);
  }
  bool Parked() const { return HeldFrames(500) > 0 && magnitude(position, AwayPoint()) < 20.0f; }
  // The bird's window (its reference point half across, two thirds down)
  // meets the screen.
  static bool InSight() {
    const float left = position.x - w / 2.0f, top = sh - position.y - h / 1.5f;
    return left < sw && left + w > 0 && top < sh && top + h > 0;
  }

  int player_ = 0;
  int parked_holds_ = 0;
};

TEST_F(StepAside, FullScreenWorkSendsTheBirdAwayAndNewsWaitsSilently) {
  IdleAt(vector3f(600, 40, 0));
  StartFullScreen();
  Frame();
  EXPECT_EQ(routine, kTakingOff);
  EXPECT_EQ(goto_location, AwayPoint());
  RaiseNews();  // unlike the away setting, news does not call it back
  ASSERT_TRUE(RunUntil([this] { return Parked(); }));
  for (int i = 0; i < 20; ++i) Frame(500);
  EXPECT_TRUE(Parked());
  EXPECT_FALSE(InSight());
  EXPECT_EQ(Recorded("sound notification"), 0);
  EXPECT_FALSE(take_off) << "the user's away setting is left alone";
  EXPECT_TRUE(spawn_notify.load()) << "the news waits";
}

// Each way stepping aside ends, and how it began.
struct EndCase {
  const char* how;
  bool by_the_hour;          // begun by the menu's hour, else by full-screen work
  void (*end)(int player);   // the full-screen window's id
};

const EndCase kEndCases[] = {
    {"the full-screen window leaves the state", false, [](int player) { sim::SetFullScreen(player, false); }},
    {"another window takes the foreground", false,
     [](int) { sim::SetForeground(AddFramedWindow(200, 200, 700, 600)); }},
    {"Show now", true, [](int) { ShowNow(); }},
    {"the hour runs out", true, [](int) { sim::AdvanceTicks(3600000); }},
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.how; }

class StepAsideEnd : public StepAside, public ::testing::WithParamInterface<EndCase> {};

TEST_P(StepAsideEnd, BringsTheBirdBackWithTheNewsThatWaited) {
  const EndCase& c = GetParam();
  IdleAt(vector3f(600, 40, 0));
  if (c.by_the_hour) {
    HideForAnHour();
  } else {
    StartFullScreen();
  }
  RaiseNews();
  ASSERT_TRUE(RunUntil([this] { return Parked(); }));
  ASSERT_EQ(Recorded("sound notification"), 0);
  c.end(player_);
  // In sight within a few frames of the end, not after an idle cycle at the
  // away point.
  Frame(500);
  ASSERT_TRUE(RunUntil([] { return InSight(); }, 40));
  EXPECT_EQ(routine, kFlying);
  ASSERT_TRUE(RunUntil([] { return routine == kIdle && IsValidLocation(position); }));
  Frame();
  EXPECT_EQ(orientation, kIdleSetNotify);
  EXPECT_EQ(Recorded("sound notification"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, StepAsideEnd, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                           std::string name;
                           for (const char* p = info.param.how; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(StepAside, TheAwaySettingStillHoldsTheBirdWhenStepAsideEnds) {
  IdleAt(vector3f(600, 40, 0));
  take_off = true;
  HideForAnHour();
  ASSERT_TRUE(RunUntil([this] { return Parked(); }));
  ShowNow();
  for (int i = 0; i < 40; ++i) Frame(500);
  EXPECT_TRUE(Parked());
  EXPECT_FALSE(InSight());
}

TEST_F(StepAside, AFullScreenWindowInTheBackgroundLeavesTheBirdWhereItIs) {
  IdleAt(vector3f(600, 40, 0));
  sim::SetFullScreen(player_, true);
  sim::SetForeground(AddFramedWindow(200, 200, 700, 600));
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_NE(goto_location, AwayPoint());
  EXPECT_FALSE(SteppingAside());
}

}  // namespace
