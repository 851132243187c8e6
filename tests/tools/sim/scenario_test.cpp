// The scenario format: what a file sets up, and the errors that name the line.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/sim/events.h"
#include "tools/sim/scenario.h"

namespace {

// Parsing and checking are two stages: ParseScenario turns the text into a Scenario, and
// CheckEvents then judges the events' verbs and arguments. The text here passes both, so each
// expectation below reads a value the parser stored.
TEST(Scenario, ReadsTheStartAndTheEventsInTimeOrder) {
  const char* text =
      "# a comment line\n"
      "screen 1280 720   # trailing comment\n"
      "taskbar 0 680 1280 720\n"
      "seed 99\nstep 16\nstart_tick 4294967000\nduration 5000\nscale 0.75\naway on\nsounds off\n"
      "window 3 100 50 500 350 client=8,30 title=\"Notes # 1\" class=Edit\n"
      "window 4 120 80 300 200 parent=3 hidden\n"
      "foreground 3\n"
      "at 2000 touch\n"
      "at 1000 notify 0 5 silent\n"
      "at 1000 clear\n";
  Scenario s;
  std::string error;
  ASSERT_TRUE(ParseScenario(text, &s, &error)) << error;
  EXPECT_EQ(s.screen_w, 1280);
  EXPECT_EQ(s.screen_h, 720);
  EXPECT_TRUE(s.has_taskbar);
  EXPECT_EQ(s.taskbar.top, 680);
  EXPECT_EQ(s.seed, 99u);
  EXPECT_EQ(s.step_ms, 16u);
  // 4294967000 is 296 below 2^32 and above the largest signed 32-bit value, so the number must be
  // read as unsigned or wider.
  EXPECT_EQ(s.start_tick, 4294967000u);
  EXPECT_EQ(s.duration_ms, 5000u);
  // 0.75 has an exact binary form, so comparing floats for equality is sound here.
  EXPECT_EQ(s.scale, 0.75f);
  EXPECT_TRUE(s.away);
  EXPECT_FALSE(s.sounds);
  ASSERT_EQ(s.windows.size(), 2u);
  // The # inside quotes belongs to the title, while the one after the screen statement starts a
  // comment; the quotes also keep the title's spaces.
  EXPECT_EQ(s.windows[0].title, "Notes # 1");
  EXPECT_EQ(s.windows[0].class_name, "Edit");
  EXPECT_EQ(s.windows[0].client.y, 30);
  // The parent is kept as the window's id from the file, not as its index in the list, which would
  // be 0.
  EXPECT_EQ(s.windows[1].parent, 3);
  EXPECT_FALSE(s.windows[1].visible);
  EXPECT_EQ(s.foreground, 3);
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[0].verb, "notify");  // same time: file order kept
  EXPECT_EQ(s.events[1].verb, "clear");
  EXPECT_EQ(s.events[2].verb, "touch");
  // The time and the verb are split off, so args starts at the first word after the verb.
  EXPECT_EQ(s.events[0].args, (std::vector<std::string>{"0", "5", "silent"}));
  EXPECT_EQ(s.events[0].line, 15);
  EXPECT_TRUE(CheckEvents(s, &error)) << error;
}

TEST(Scenario, BadStatementsNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"screen 10 10", "line 1: screen"},
      {"\nscreen 1600", "line 2: screen"},
      {"taskbar 0 0 0 10", "line 1: taskbar"},
      {"window 0 1 1 5 5", "line 1: window needs an id"},
      {"window 1 10 10 5 5", "line 1: window rectangle"},
      {"window 1 1 1 5 5 client=3", "client=DX,DY"},
      {"window 1 1 1 5 5 shiny", "unknown window option \"shiny\""},
      {"window 1 1 1 5 5\nwindow 1 2 2 6 6", "line 2: window id 1 is used twice"},
      {"window 1 1 1 5 5 parent=2", "window 1: parent 2 is not a window"},
      {"window 1 1 1 5 5 parent=2\nwindow 2 1 1 5 5 parent=1", "owner chain loops"},
      {"window 1 1 1 5 5 title=\"open", "line 1: unterminated quote"},
      {"scale 2", "scale 1.0, 0.75 or 0.5"},
      {"seed -1", "seed N"},
      {"step 0", "step MS"},
      {"duration 99999999999", "duration MS"},
      {"away maybe", "away on|off"},
      {"at soon touch", "at TIME_MS VERB"},
      {"at 100", "at TIME_MS VERB"},
      {"fly away", "unknown statement \"fly\""},
      {"monitor 0 0 0 10", "line 1: monitor LEFT TOP RIGHT BOTTOM"},
      {"panel 0 0 10", "line 1: panel LEFT TOP RIGHT BOTTOM"},
  };
  for (const auto& [text, expected] : cases) {
    Scenario s;
    std::string error;
    EXPECT_FALSE(ParseScenario(text, &s, &error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
  }
}

TEST(Scenario, MonitorsPanelsAndUnplugsUntilOneRemains) {
  const char* start = "monitor 0 0 1600 900\nmonitor 1600 0 2880 720\nmonitor -1280 0 0 1024\npanel 0 0 1600 30\n";
  Scenario s;
  std::string error;
  ASSERT_TRUE(ParseScenario(std::string(start) + "at 5 unplug 3\nat 9 unplug 2\n", &s, &error)) << error;
  ASSERT_EQ(s.monitors.size(), 3u);
  EXPECT_EQ(s.monitors[1].right, 2880);
  // Monitors stay in file order and are not sorted by position: the leftmost one, with a negative
  // left edge, is still third. The unplug events count in this order from 1.
  EXPECT_EQ(s.monitors[2].left, -1280);
  ASSERT_EQ(s.panels.size(), 1u);
  EXPECT_EQ(s.panels[0].bottom, 30);
  EXPECT_TRUE(CheckEvents(s, &error)) << error;
  // The same Scenario is parsed into again, so ParseScenario has to replace its contents. Were the
  // monitors added to the earlier three, there would be six and both unplugs would be valid.
  ASSERT_TRUE(ParseScenario(std::string(start) + "at 5 unplug 3\nat 9 unplug 3\n", &s, &error)) << error;
  EXPECT_FALSE(CheckEvents(s, &error)) << "the third is gone by then";
  // Three unplugs against three monitors would leave none, so the list as a whole has to be
  // refused.
  ASSERT_TRUE(ParseScenario(std::string(start) + "at 5 unplug 1\nat 6 unplug 1\nat 7 unplug 1\n", &s, &error));
  EXPECT_FALSE(CheckEvents(s, &error)) << "the last one stays";
}

TEST(Scenario, EventsAreCheckedBeforeTheRun) {
  const std::pair<const char*, const char*> cases[] = {
      {"at 1 wave", "line 2: unknown event \"wave\""},
      {"at 1 move 1 0 0 10", "move takes 5 arguments"},
      {"at 1 notify 0", "notify takes 2 to 3 arguments"},
      {"at 1 notify 0 3 loud", "sound or silent"},
      {"at 1 hide 7", "no window 7"},
      {"at 1 foreground x", "window id expected"},
      {"at 1 drag 1 10 10 0", "positive integer"},
      {"at 1 away yes", "on or off"},
      {"at 1 snapshot ../up", "name of letters"},
      {"at 1 touch now", "touch takes 0 arguments"},
      {"at 1 unplug 1", "a monitor of that number and one to remain"},  // none listed
  };
  for (const auto& [event, expected] : cases) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(ParseScenario(std::string("window 1 0 0 100 100\n") + event, &s, &error)) << error;
    EXPECT_FALSE(CheckEvents(s, &error)) << event;
    EXPECT_NE(error.find(expected), std::string::npos) << event << " -> " << error;
  }
  Scenario s;
  std::string error;
  // Foreground 0 passes although no window has that id; the parser refuses 0 as a window id, so
  // the two cannot clash. The notify event leaves out its optional third argument.
  ASSERT_TRUE(ParseScenario("window 1 0 0 100 100\nat 1 foreground 0\nat 2 notify 4 1000\n", &s, &error));
  EXPECT_TRUE(CheckEvents(s, &error)) << error;
}

TEST(Scenario, EveryScenarioOfTheFolderReadsAndChecks) {
  const std::string folder = std::string(WC_SOURCE_DIR) + "/scenarios";
  // Without a file known to be there, a folder holding no scenarios would let the loop below pass
  // having checked nothing.
  ASSERT_TRUE(std::filesystem::exists(folder + "/monitors.scn"));
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".scn") continue;
    Scenario s;
    std::string error;
    // EXPECT rather than ASSERT lets the loop go on, so one run reports every scenario that fails.
    EXPECT_TRUE(LoadScenario(entry.path().string(), &s, &error)) << error;
    EXPECT_TRUE(CheckEvents(s, &error)) << entry.path() << ": " << error;
  }
}

}  // namespace
