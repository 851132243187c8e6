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

// Two monitors: the primary 1600 x 900 one with a bottom taskbar (ground at
// scene 40) and a 1280 x 720 one to its right (ground at scene 180).
class StepAsideOnTwoMonitors : public StepAside {
 protected:
  void SetUp() override {
    StepAside::SetUp();
    sim::SetScreenSize(2880, 900);
    sim::AddMonitor({0, 0, 1600, 900});
    sim::AddMonitor({1600, 0, 2880, 720});
    second_player_ = AddFramedWindow(1600, 0, 2880, 720);
    Frame();
  }
  static bool OnFirst(const vector3f& p) { return p.x < 1600.0f; }
  int second_player_ = 0;
};

struct CoverCase {
  const char* what;
  float stand_x, stand_y;  // where the bird idles when the full-screen work starts
  bool cover_second;       // the full-screen window is on the second monitor, else on the first
};

const CoverCase kCoverCases[] = {
    {"on the covered second monitor", 2200, 180, true},
    {"on the first, the second covered", 600, 40, true},
    {"on the second, the first covered", 2200, 180, false},
    {"on the covered first monitor", 600, 40, false},
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.what; }

class CoveredMonitor : public StepAsideOnTwoMonitors, public ::testing::WithParamInterface<CoverCase> {};

// Full-screen work on one monitor keeps the bird off that monitor only: it
// leaves it if it stands there, else it stays where it is, and for a minute
// it neither lands nor stands there, nor steps aside.
TEST_P(CoveredMonitor, KeepsTheBirdOffThatMonitorOnly) {
  const CoverCase& c = GetParam();
  const vector3f start(c.stand_x, c.stand_y, 0);
  const bool on_covered = OnFirst(start) != c.cover_second;
  IdleAt(start);
  const int player = c.cover_second ? second_player_ : player_;
  sim::SetFullScreen(player, true);
  sim::SetForeground(player);
  for (int i = 0; i < 15; ++i) Frame();  // the desktop is asked every 200 ms
  if (on_covered) {
    EXPECT_NE(routine, kIdle);
    EXPECT_EQ(OnFirst(goto_location), c.cover_second) << "bound for the other monitor";
  } else {
    EXPECT_EQ(routine, kIdle);
    EXPECT_EQ(position, start);
  }
  for (int i = 0; i < 3000; ++i) {
    ASSERT_FALSE(SteppingAside());
    if (routine == kIdle || routine == kLanding) {
      ASSERT_EQ(OnFirst(position), c.cover_second) << "stood on the covered monitor at frame " << i;
    }
    Frame();
  }
  EXPECT_EQ(track_window, nullptr) << "the full-screen window is no perch";
}

INSTANTIATE_TEST_SUITE_P(Cases, CoveredMonitor, ::testing::ValuesIn(kCoverCases),
                         [](const ::testing::TestParamInfo<CoverCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(StepAsideOnTwoMonitors, NewsIsShownAndHeardOnTheMonitorLeftOpen) {
  IdleAt(vector3f(2200, 180, 0));
  sim::SetFullScreen(second_player_, true);
  sim::SetForeground(second_player_);
  ASSERT_TRUE(RunUntil([] { return routine == kIdle && OnFirst(position) && IsValidLocation(position); }));
  RaiseNews();
  ASSERT_TRUE(RunUntil([] { return orientation == kIdleSetNotify; }, 200));
  Frame();
  EXPECT_TRUE(OnFirst(position));
  EXPECT_EQ(Recorded("sound notification"), 1);
}

TEST_F(StepAsideOnTwoMonitors, APerchOnTheCoveredMonitorIsLeft) {
  IdleAt(vector3f(2200, 180, 0));
  const int notes = AddFramedWindow(1900, 200, 2600, 560);
  sim::SetForeground(notes);
  ASSERT_TRUE(RunUntil([] { return track_window && routine == kIdle; }));
  sim::SetFullScreen(second_player_, true);
  sim::SetForeground(second_player_);
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_EQ(track_window, nullptr);
  EXPECT_TRUE(OnFirst(goto_location));
  ASSERT_TRUE(RunUntil([] { return routine == kIdle; }));
  EXPECT_TRUE(OnFirst(position));
}

// With the other monitor taken away only the covered one is left: the bird
// steps aside as on a single monitor.
TEST_F(StepAsideOnTwoMonitors, WithOnlyTheCoveredMonitorLeftTheBirdStepsAside) {
  IdleAt(vector3f(2200, 180, 0));
  sim::SetFullScreen(second_player_, true);
  sim::SetForeground(second_player_);
  ASSERT_TRUE(RunUntil([] { return routine == kIdle && OnFirst(position); }));
  ASSERT_TRUE(sim::RemoveMonitor(0));
  ASSERT_TRUE(RunUntil([this] { return Parked(); }));
  EXPECT_TRUE(SteppingAside());
}
