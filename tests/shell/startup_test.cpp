// Start-up rules: the window size formula, the program's folder, where the
// host window goes around the bird, and the single-instance check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"
#include "shell/placement.h"
#include "shell/startup.h"

namespace {

// Checks the start-up rules one by one, mostly as tables of input and expected result: window size
// from screen and scale, program path and folder, and window origin from the bird's position. The
// single-instance tests instead place windows in the simulator and compare the recorded waits and
// messages.
TEST(WindowSize, KeepsItsShareOfTheScreenAndTruncatesTwice) {
  struct Case {
    int sw, sh;
    float scale;
    int w, h;
  } cases[] = {
      {1600, 900, 1.0f, 461, 461},  {1600, 900, 0.75f, 345, 345}, {1600, 900, 0.5f, 230, 230},
      {1920, 1080, 1.0f, 553, 553}, {1920, 1080, 0.75f, 414, 414}, {1920, 1080, 0.5f, 276, 276},
      {1366, 768, 0.5f, 196, 196},  {1280, 1024, 1.0f, 368, 524},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    // The full size is cut to a whole number before scaling and the result is cut again: 461 x
    // 0.75 = 345.75 gives 345. Each side follows its own screen side, so 1280x1024 gives 368 by
    // 524.
    ComputeWindowSize(c.sw, c.sh, c.scale, &w, &h);
    EXPECT_EQ(w, c.w) << c.sw << "x" << c.sh << " at " << c.scale;
    EXPECT_EQ(h, c.h) << c.sw << "x" << c.sh << " at " << c.scale;
  }
}

TEST(ProgramPath, IsMadeAbsoluteSoARestartFromTheProgramsFolderFindsIt) {
  const std::filesystem::path here = std::filesystem::current_path();
  SetProgramPath("dist/windcourier.exe");
  EXPECT_EQ(std::filesystem::path(program_abs_path), here / "dist/windcourier.exe");
  const std::string absolute = (here / "windcourier.exe").string();
  SetProgramPath(absolute.c_str());
  EXPECT_EQ(std::string(program_abs_path), absolute);
  const std::string long_name = (here / std::string(200, 'x') / std::string(200, 'y') / "windcourier").string();
  SetProgramPath(long_name.c_str());
  EXPECT_EQ(program_abs_path, long_name) << "a long path is kept whole";
  SetProgramPath(nullptr);
  EXPECT_EQ(program_abs_path, "");
}

TEST(GetFileDirectory, TakesEverythingBeforeTheLastSeparator) {
  struct Case {
    const char* file;
    const char* folder;
  } cases[] = {
      {"C:\\Program Files\\Windcourier\\windcourier.exe", "C:\\Program Files\\Windcourier"},
      {"dist/windcourier.exe", "dist"},
      {"a/b\\c/d.exe", "a/b\\c"},
      {"\\windcourier.exe", ""},
      {"windcourier.exe", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileDirectory(c.file), c.folder) << c.file;
}

TEST(GetFileDirectory, KeepsALongFolderWhole) {
  std::string file(1400, 'x');
  file[1000] = '\\';
  file[1200] = '/';
  EXPECT_EQ(GetFileDirectory(file), file.substr(0, 1200));
}

TEST(HostWindowOrigin, CentresTheBirdAndTruncatesTowardZero) {
  struct Case {
    vector3f position;
    int x, y;
  } cases[] = {
      {{800, 40, 0}, 569, 552},
      {{100, 40, 0}, -130, 552},    // -130.5 truncated toward zero
      {{2061, 1361, 0}, 1830, -768},  // the start beyond the top-right corner
  };
  for (const Case& c : cases) {
    // Half the width is taken off x: 800 - 230.5 = 569.5 gives 569. The bird's y counts up from
    // the bottom of the 900 high screen, the window's y down from the top.
    const WindowOrigin o = HostWindowOrigin(c.position, 900, 461, 461);
    EXPECT_EQ(o.x, c.x) << c.position.x;
    EXPECT_EQ(o.y, c.y) << c.position.y;
  }
}

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    sim::ResetChoices();
  }
  const std::string folder_ = "C:\\Users\\alice\\AppData\\Roaming\\Windcourier";
};

TEST_F(SingleInstance, AloneStartsWithoutWaiting) {
  sim::AddWindow({"Windcourier", "Other title", {0, 0, 10, 10}, {0, 0}, 0, true});
  sim::AddWindow({"Notepad", "Windcourier", {0, 0, 10, 10}, {0, 0}, 0, true});
  EXPECT_FALSE(AnotherInstanceRunning(folder_));
  EXPECT_TRUE(sim::Requests().empty());
}

TEST_F(SingleInstance, ASecondCopyLooksTwiceThenSaysSo) {
  sim::AddWindow({"Windcourier", "Windcourier", {0, 0, 461, 461}, {0, 0}, 0, true});
  EXPECT_TRUE(AnotherInstanceRunning(folder_));
  const std::vector<std::string> expected = {
      "sleep 2000", "program-lock-release",
      "message-box owner=0 icon=warning title=Windcourier text=Windcourier is already running!"};
  EXPECT_EQ(sim::Requests(), expected);
}

// A copy that is restarting itself (the size change) is still closing when
// the new one looks: its window goes during the wait, and the new copy starts
// without a word.
TEST_F(SingleInstance, AnOldCopyThatClosesDuringTheWaitLetsTheNewOneStart) {
  const int old_copy = sim::AddWindow({"Windcourier", "Windcourier", {0, 0, 461, 461}, {0, 0}, 0, true});
  sim::CloseWindowAfter(old_copy, 1500);
  EXPECT_FALSE(AnotherInstanceRunning(folder_));
  const std::vector<std::string> expected = {"sleep 2000"};
  EXPECT_EQ(sim::Requests(), expected);
}

// The lock is taken before any window exists: a copy started in the same
// instant as the one holding it is told at once, without the wait.
TEST_F(SingleInstance, ALockHeldByAnotherCopyRefusesAtOnce) {
  sim::SetProgramLockHeldElsewhere(true);
  EXPECT_TRUE(AnotherInstanceRunning(folder_));
  const std::vector<std::string> expected = {
      "message-box owner=0 icon=warning title=Windcourier text=Windcourier is already running!"};
  EXPECT_EQ(sim::Requests(), expected);
}

}  // namespace
