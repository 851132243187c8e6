// The real program (RunProgram: start-up, WinMain, handlers, frame loop) on
// the simulator's backend, with the coded fixture pack in a program folder of
// its own: the first frame inside window creation, the bird's start beyond
// the corner, the single-instance check, the paced loop and its hold, close
// ending the loop, tray calls handed over between threads and a menu whose
// choice the backend reports later.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../../feeds/scripted_downloader.h"
#include "common/program_state.h"
#include "feeds/poller.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"
#include "platform/sim/sim_surface.h"
#include "platform/sim/sim_window.h"
#include "render_fixture.h"
#include "scene/frame_hold.h"
#include "scene/frame_locals.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "settings/build_settings.h"
#include "settings/settings_files.h"
#include "shell/account_dialog.h"
#include "shell/account_dialog_layout.h"
#include "shell/account_prompt.h"
#include "shell/frame_pacing.h"
#include "shell/input.h"
#include "shell/placement.h"
#include "shell/popup_menu.h"
#include "shell/program.h"
#include "shell/tray_icon.h"
#include "shell/tray_notice.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kStart = 600000;

class ProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pack_ = new FixturePack;
    WriteCodedPack(pack_);
  }
  static void TearDownTestSuite() {
    delete pack_;
    pack_ = nullptr;
  }

  void SetUp() override {
    paint_times_.clear();
    caller_ = fs::current_path();
    folder_ = fs::temp_directory_path() /
              ("wc-program-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "Data");
    for (const char* suffix : {".db", ".pl"})
      fs::create_symlink(fs::absolute(pack_->Base() + suffix), folder_ / "Data" / (std::string("textures_pack") + suffix));
    ResetProgramState();
    Ini("max_fps = 50\nhook_polling = 0\n");
    sim::Reset();
    sim::ResetChoices();
    sim::SetTick(kStart);
    FixSceneSeed(3);
  }
  void TearDown() override {
    fs::current_path(caller_);
    fs::remove_all(folder_);
  }

  void Ini(const std::string& text) {
    std::ofstream(folder_ / kBuildSettingsFile) << text;
    LoadBuildSettings((folder_ / kBuildSettingsFile).string());
  }

  // Runs the program until the window is closed at close_ms of scene time,
  // with arg0 as its command line's first item (the program's path when empty).
  bool Run(uint32_t close_ms, const std::string& arg0_text = std::string()) {
    sim::PostAt(kStart + close_ms, sim::PostClose);
    sim::SetPaintHooks(
        [this] { paint_times_.push_back(platform::TickCount() - kStart); },
        [this] {
          if (after_) after_(static_cast<int>(paint_times_.size()) - 1);
        });
    const std::string program = (folder_ / "windcourier").string();
    sim::SetProgramPath(program);
    const std::string first = arg0_text.empty() ? program : arg0_text;
    std::vector<char> arg0(first.begin(), first.end());
    arg0.push_back('\0');
    char* args[] = {arg0.data(), nullptr};
    const bool ran = RunProgram(1, args);
    sim::SetPaintHooks(nullptr, nullptr);
    return ran;
  }

  // Copies what a ScriptedDownloader made in its folder (the working
  // directory) into the program's folder: the stand-in, the account, the
  // settings and what it serves.
  void TakeDownloaderIn() {
    fs::copy(fs::current_path(), folder_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    LoadBuildSettings((folder_ / kBuildSettingsFile).string());
  }

  static bool Recorded(const std::string& prefix) {
    for (const std::string& r : sim::Requests())
      if (r.rfind(prefix, 0) == 0) return true;
    return false;
  }

  static FixturePack* pack_;
  fs::path caller_, folder_;
  std::vector<uint32_t> paint_times_;        // scene time of each repaint
  std::function<void(int frame)> after_;     // after each repaint's paint handler
};

FixturePack* ProgramTest::pack_ = nullptr;

TEST_F(ProgramTest, TheWindowsCreationDrawsTheFirstFrameWithTheBirdAlreadyBeyondTheCorner) {
  sim::AddTaskbar({0, 860, 1600, 900});
  bool checked = false;
  after_ = [&](int frame) {
    if (frame != 0) return;
    checked = true;
    // The surface was built and one scene frame run inside CreateHostWindow.
    EXPECT_EQ(sim::LastPresentedFrame().width, 461);
    EXPECT_TRUE(scene_locals.started);
  };
  ASSERT_TRUE(Run(100));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(Recorded("create-window 461x461"));
  EXPECT_TRUE(Recorded("colour-key black"));
}

// A folder path longer than any fixed buffer: the program finds its pack,
// draws, and keeps its files in that folder; a name cut short would have
// reported the pack damaged and left a file in a folder further up.
TEST_F(ProgramTest, StartsFromAFolderOfAThousandCharactersAndWritesNothingOutsideIt) {
  const fs::path root = folder_;
  fs::path deep = root;
  for (char c : {'a', 'b', 'c', 'd'}) deep /= std::string(250, c);
  ASSERT_GT(deep.string().size(), 1000u);
  fs::create_directories(deep / "Data");
  for (const char* suffix : {".db", ".pl"})
    fs::create_symlink(fs::absolute(pack_->Base() + suffix), deep / "Data" / (std::string("textures_pack") + suffix));
  fs::remove(root / kBuildSettingsFile);
  fs::remove_all(root / "Data");
  folder_ = deep;
  Ini("max_fps = 50\nhook_polling = 0\n");
  const bool ran = Run(500);
  folder_ = root;  // for the tear-down

  ASSERT_TRUE(ran);
  EXPECT_FALSE(paint_times_.empty());
  EXPECT_FALSE(Recorded("message-box"));
  EXPECT_EQ(fs::current_path(), deep);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    const bool on_the_way = deep.string().rfind(path, 0) == 0;
    const bool inside = path.rfind(deep.string() + "/", 0) == 0;
    EXPECT_TRUE(on_the_way || inside) << "written outside the program's folder: " << path.substr(root.string().size());
  }
}

// A folder the program cannot enter (missing, or a path longer than the
// system takes) is named to the user, and nothing is written anywhere else.
TEST_F(ProgramTest, AFolderTheSystemRefusesIsNamedAndNothingIsWrittenElsewhere) {
  const fs::path root = folder_;
  fs::path too_long = root;
  for (int i = 0; i < 20; ++i) too_long /= std::string(250, static_cast<char>('a' + i));
  for (const fs::path& folder : {root / "missing", too_long}) {
    const auto before = std::distance(fs::recursive_directory_iterator(root), fs::recursive_directory_iterator());
    sim::Reset();
    folder_ = folder;
    const bool ran = Run(100);
    folder_ = root;
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Recorded("message-box owner=0 icon=error title=Windcourier [Error] text=Windcourier cannot open the "
                         "folder\n" + folder.string() + "\nwhere it keeps its files."))
        << folder.string().size() << " characters";
    EXPECT_FALSE(Recorded("register"));
    EXPECT_EQ(fs::current_path(), caller_);
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(root), fs::recursive_directory_iterator()), before);
  }
}

// Without a taskbar the frame drawn during the window's creation used to see
// the bird at the origin, where its target also was: it "arrived", landed out
// of sight and idled there for a whole idle period before flying in.
TEST_F(ProgramTest, WithoutATaskbarTheBirdFliesInAtOnceAndIsOnTheScreenWithinThreeSeconds) {
  int first_on_screen = -1;
  std::vector<int> routines;
  after_ = [&](int frame) {
    routines.push_back(routine);
    if (first_on_screen < 0 && position.x >= 0 && position.x < sw && position.y >= 0 && position.y < sh)
      first_on_screen = frame;
  };
  ASSERT_TRUE(Run(4000));
  ASSERT_FALSE(routines.empty());
  EXPECT_EQ(routines[0], kFlying);  // flying, not landing
  ASSERT_GE(first_on_screen, 0);
  EXPECT_LE(paint_times_[first_on_screen], 3000u);
}

TEST_F(ProgramTest, ASecondCopyLooksTwiceThenTellsTheUserAndRunsNothing) {
  sim::WindowSpec other;
  other.class_name = "Windcourier";
  other.title = "Windcourier";
  other.rect = {0, 0, 461, 461};
  sim::AddWindow(other);
  EXPECT_FALSE(Run(100));
  EXPECT_TRUE(Recorded("sleep 2000"));
  EXPECT_TRUE(Recorded("message-box owner=0 icon=warning title=Windcourier text=Windcourier is already running!"));
  EXPECT_FALSE(Recorded("register"));
  EXPECT_EQ(fs::current_path(), caller_);  // nothing opened from the program's folder
}

// A copy of the same user elsewhere (another display) holds the lock of the
// shared working folder: refused at once, before any window or file.
TEST_F(ProgramTest, ACopyHoldingTheLockOfTheWorkingFolderRefusesThisOneAtOnce) {
  sim::SetProgramLockHeldElsewhere(true);
  EXPECT_FALSE(Run(100));
  EXPECT_FALSE(Recorded("sleep"));
  EXPECT_TRUE(Recorded("message-box owner=0 icon=warning title=Windcourier text=Windcourier is already running!"));
  EXPECT_FALSE(Recorded("register"));
  EXPECT_EQ(fs::current_path(), caller_);
}

// Started by name from another folder, the program still finds its folder
// from the system: its pack and its settings there, its path for a restart.
TEST_F(ProgramTest, TheProgramsFolderComesFromTheSystemNotFromTheCommandLine) {
  sim::ScriptMenuChoices({kCmdSizeSmall});
  after_ = [](int frame) {
    if (frame == 1) sim::PostTrayClick(platform::TrayClick::kRightPress);
  };
  EXPECT_TRUE(Run(5000, "windcourier"));
  EXPECT_TRUE(Recorded("create-window 461x461")) << "the pack was found";
  EXPECT_TRUE(Recorded("start-copy " + (folder_ / "windcourier").string()));
}

TEST_F(ProgramTest, FramesArePacedAndAHeldFrameIsHeldFromItsStart) {
  sim::SetFrameTime(5);  // drawing takes 5 ms; the limit of 50 frames a second paces them 20 ms apart
  after_ = [](int frame) {
    if (frame == 3) HoldNextFrame(500);
  };
  ASSERT_TRUE(Run(700));
  ASSERT_GE(paint_times_.size(), 6u);
  const std::vector<uint32_t> first(paint_times_.begin(), paint_times_.begin() + 6);
  EXPECT_EQ(first, (std::vector<uint32_t>{0, 20, 40, 60, 560, 580}));
}

// Without max_fps in the build settings the program paces its frames at 60
// a second: while the bird flies in, every pass comes on the 1/60 s grid.
TEST_F(ProgramTest, DefaultsToSixtyFramesPerSecond) {
  Ini("hook_polling = 0\n");
  max_fps = 0;  // no limit, unless start-up sets the default
  sim::SetFrameTime(1);
  ASSERT_TRUE(Run(1000));
  ASSERT_GE(paint_times_.size(), 60u);
  std::vector<uint32_t> grid;
  for (uint32_t k = 0; k < 60; ++k) grid.push_back(k * 16666u / 1000u);
  EXPECT_EQ(std::vector<uint32_t>(paint_times_.begin(), paint_times_.begin() + 60), grid);
  EXPECT_EQ(max_fps, 60);
}

// max_fps = 0 passes as fast as the pictures change: a flying bird once per
// display frame, on the same 1/60 s grid, and a still one only when its
// next picture is due, as at 60.
TEST_F(ProgramTest, NoFrameLimitPacesAtTheDisplaysRateAndWaitsWhileStill) {
  Ini("max_fps = 0\nhook_polling = 0\n");
  sim::AddTaskbar({0, 860, 1600, 900});
  sim::SetFrameTime(1);
  std::vector<int> routines;
  after_ = [&](int) { routines.push_back(routine); };
  ASSERT_TRUE(Run(12000));
  ASSERT_GE(paint_times_.size(), 60u);
  std::vector<uint32_t> grid;
  for (uint32_t k = 0; k < 60; ++k) grid.push_back(k * 16666u / 1000u);
  EXPECT_EQ(std::vector<uint32_t>(paint_times_.begin(), paint_times_.begin() + 60), grid);
  int idle_passes = 0;
  uint32_t idle_ms = 0;
  for (size_t i = 1; i < routines.size(); ++i) {
    if (routines[i] != kIdle || routines[i - 1] != kIdle) continue;
    ++idle_passes;
    idle_ms += paint_times_[i] - paint_times_[i - 1];
  }
  ASSERT_GT(idle_passes, 25) << "the bird idles in the run";
  // The idle animation shows 25 pictures a second: passes come about as
  // often, not at the display's rate.
  EXPECT_GE(idle_ms / static_cast<uint32_t>(idle_passes), 30u);
  EXPECT_EQ(max_fps, 0);
}

TEST_F(ProgramTest, ClosingTheWindowRemovesTheIconAndEndsTheLoopWithoutAnotherFrame) {
  after_ = [](int frame) {
    if (frame == 2) sim::PostClose();
  };
  ASSERT_TRUE(Run(5000));
  EXPECT_EQ(paint_times_.size(), 3u);
  const auto requests = sim::Requests();
  const auto at = [&](const std::string& r) { return std::find(requests.begin(), requests.end(), r) - requests.begin(); };
  EXPECT_LT(at("tray-delete owner=" + std::to_string(sim::HostWindowId())), at("quit"));
}

// Paced at 60 frames a second, a bird idling on the ground line is passed
// only when its next picture is due, so every such pass draws, and never more
// than the longest still wait apart; its window is placed only when it
// moves, and again every half second to keep it top-most. A pointer message
// wakes the loop (no sooner than the frame rate allows), and the bird reacts
// on that pass.
TEST_F(ProgramTest, AStillBirdIsPassedWhenItsPictureIsDueAndItsWindowPlacedOnlyWhenItMoves) {
  Ini("max_fps = 60\nhook_polling = 0\nhook_frame_statistics = 1\n");
  sim::AddTaskbar({0, 860, 1600, 900});
  constexpr uint32_t kTouchMs = 12345;
  sim::PostAt(kStart + kTouchMs, [] {  // onto the bird's first drawn pixel
    const sim::SurfaceFrame& shown = sim::LastPresentedFrame();
    for (int row = 0; row < shown.height; ++row)
      for (int x = 0; x < shown.width; ++x)
        if (const uint8_t* p = shown.Pixel(x, row); p[0] || p[1] || p[2]) return sim::PostPointerMove(x, shown.height - 1 - row);
  });
  struct Pass {
    uint32_t t, frames, placements;
    int routine;
    WindowOrigin placed, origin_after;
  };
  std::vector<Pass> passes;
  after_ = [&](int frame) {
    const sim::Placement p = sim::LastPlacement();
    passes.push_back({paint_times_[static_cast<size_t>(frame)], sim::FramesPublished(), sim::PlacementsMade(), routine,
                      {p.x, p.y}, HostWindowOrigin(position, sh, w, h)});
  };
  ASSERT_TRUE(Run(14000));
  int still_passes = 0, renewals = 0;
  for (size_t i = 2; i < passes.size(); ++i) {
    const Pass &a = passes[i - 2], &b = passes[i - 1], &c = passes[i];
    SCOPED_TRACE("pass at " + std::to_string(c.t) + " ms");
    // Placed before the pass, where the previous pass left the bird.
    EXPECT_EQ(c.placed.x, b.origin_after.x);
    EXPECT_EQ(c.placed.y, b.origin_after.y);
    if (c.placements > b.placements && c.placed.x == b.placed.x && c.placed.y == b.placed.y) {
      ++renewals;
      uint32_t last = 0;  // when the window was last placed before this pass
      for (size_t k = i - 1; k > 0 && !last; --k)
        if (passes[k].placements > passes[k - 1].placements) last = passes[k].t;
      EXPECT_GE(c.t - last, kTopMostRenewalUs / 1000u);
    }
    const bool still = a.routine == kIdle && b.routine == kIdle && a.placed.x == b.placed.x &&
                       a.placed.y == b.placed.y && b.origin_after.x == b.placed.x && b.origin_after.y == b.placed.y;
    if (!still || c.t >= kTouchMs) continue;
    ++still_passes;
    EXPECT_EQ(c.frames, b.frames + 1) << "a still pass that drew nothing";
    EXPECT_LE(c.t - b.t, kStillPassMaxUs / 1000u);
  }
  EXPECT_GT(still_passes, 50);
  EXPECT_GT(renewals, 2);
  const auto touched = std::find_if(passes.begin(), passes.end(), [&](const Pass& p) { return p.t >= kTouchMs; });
  ASSERT_NE(touched, passes.end());
  ASSERT_EQ((touched - 1)->routine, kIdle) << "the bird idled when touched";
  // At once, or as soon as the frame rate allows after the pass before.
  EXPECT_LE(touched->t, std::max(kTouchMs, (touched - 1)->t + 1000u / 60u + 1u));
  EXPECT_EQ(touched->routine, kTakingOff) << "it takes off on the pass the touch woke";
}

// A bird idling on a window is passed only when its next picture is due, and
// each pass also checks the window: a window moved right after a pass is
// noticed, and the bird flies, no later than the idle animation's next
// picture (25 a second) plus the millisecond the wait adds for the clock.
TEST_F(ProgramTest, AMovedPerchWindowIsNoticedWithinOneIdlePicture) {
  sim::AddTaskbar({0, 860, 1600, 900});
  sim::WindowSpec editor;
  editor.class_name = "Editor";
  editor.rect = {200, 300, 800, 700};
  editor.client_offset = {8, 30};
  const int id = sim::AddWindow(editor);
  sim::SetForeground(id);
  uint32_t idle_since = 0, moved_at = 0, noticed_at = 0;
  after_ = [&](int frame) {
    const uint32_t t = paint_times_[static_cast<size_t>(frame)];
    if (noticed_at) return;
    if (moved_at) {
      noticed_at = t;
      EXPECT_EQ(routine, kFlying);
      return;
    }
    if (routine != kIdle || track_window != sim::Handle(id)) {
      idle_since = 0;
      return;
    }
    if (!idle_since) idle_since = t;
    if (t - idle_since < 1000) return;
    sim::MoveWindow(id, {230, 300, 830, 700});
    moved_at = t;
  };
  ASSERT_TRUE(Run(10000));
  ASSERT_NE(moved_at, 0u) << "the bird never idled on the window";
  ASSERT_NE(noticed_at, 0u);
  EXPECT_LE(noticed_at - moved_at, 1000u / 25u + 1u);
}

// The polling thread updates the tray icon; a backend whose toolkit needs its
// UI thread has the call handed over, and it is carried out there, in order.
TEST_F(ProgramTest, ATrayUpdateFromAnotherThreadReachesTheBackendOnTheThreadItAsksFor) {
  struct Case {
    bool hand_over;
    int off_ui_thread;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.hand_over ? "handed over" : "called directly");
    SetUp();
    sim::SetTrayCallsHandedOver(c.hand_over);
    sim::ClearTrayCallsOffUiThread();
    bool recorded_before_drain = true;
    after_ = [&](int frame) {
      if (frame != 1) return;
      sim::ClearRequests();
      std::thread poller([] { UpdateNotifyIconData({true, "checked at 09:30, 0 unread"}); });  // changed in place
      poller.join();
      recorded_before_drain = Recorded("tray-change");
    };
    ASSERT_TRUE(Run(200));
    EXPECT_EQ(recorded_before_drain, !c.hand_over);
    EXPECT_TRUE(Recorded("tray-change owner=" + std::to_string(sim::HostWindowId()) + " icon=logged"));
    EXPECT_EQ(sim::TrayCallsOffUiThread(), c.off_ui_thread);
    TearDown();
  }
}

TEST_F(ProgramTest, AMenuChoiceReportedLaterIsCarriedOutAndTheMenuRefilled) {
  sim::SetMenuChoiceLater(true);
  sim::ScriptMenuChoices({kCmdTakeOff});
  after_ = [](int frame) {
    if (frame == 1) sim::PostTrayClick(platform::TrayClick::kRightPress);
  };
  ASSERT_TRUE(Run(200));
  EXPECT_TRUE(take_off);
  ASSERT_FALSE(sim::MainMenu().empty());
  EXPECT_TRUE(sim::MainMenu()[0].checked);  // refilled after the command
  std::string stored;
  std::ifstream in(folder_ / kSettingsFile, std::ios::binary);
  stored.assign(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(stored[0], 1);
}

// A menu opened from the tray icon stays open while checks run: a host that
// holds the menu (its choice reported later) sees the icon changed in place,
// never removed and added again. The icon shows the news of the second
// check until the bird's notification is clicked.
TEST_F(ProgramTest, AnOpenTrayMenuSurvivesThreeChecksAndTheIconShowsNewsUntilClicked) {
  ScriptedDownloader downloader("max_fps = 50\nhook_polling = 0\n");
  downloader.Serve("site.php", "<site_downloads>0</site_downloads> <site_post>0</site_post>");
  TakeDownloaderIn();
  sim::SetMenuChoiceLater(true);
  std::vector<std::string> while_open;
  std::string icon_with_news, icon_after_click;  // the last tray requests before and after the click
  after_ = [&](int frame) {
    if (frame == 1) {
      sim::PostTrayClick(platform::TrayClick::kRightPress);  // the host shows the menu and keeps it
    } else if (frame >= 3 && frame <= 5) {
      if (frame == 3) sim::ClearRequests();
      std::ofstream(folder_ / "serve" / "atom") << "<feed><fullcount>" << (frame == 3 ? 0 : 2) << "</fullcount></feed>";
      RunCheckMailCycle();
    } else if (frame == 6) {
      while_open = sim::Requests();
      sim::ClearRequests();
      OnLeftButtonDown();  // the notification clicked: the news is acknowledged
    } else if (frame == 8) {
      for (const std::string& r : sim::Requests())
        if (r.rfind("tray-", 0) == 0) icon_after_click = r;
    }
  };
  ASSERT_TRUE(Run(400));
  std::vector<std::string> tray;
  for (const std::string& r : while_open) {
    if (r.rfind("tray-", 0) != 0) continue;
    tray.push_back(r.substr(0, r.find(" icon=")));
    icon_with_news = r;
  }
  const std::string change = "tray-change owner=" + std::to_string(sim::HostWindowId());
  ASSERT_GE(tray.size(), 3u) << "each check shows its outcome";
  for (const std::string& call : tray) EXPECT_EQ(call, change);
  EXPECT_NE(icon_with_news.find(" icon=news "), std::string::npos) << icon_with_news;
  EXPECT_EQ(icon_after_click.rfind(change + " icon=logged ", 0), 0u) << icon_after_click;
}

// A right press on the bird opens the same menu, run by the backend itself
// even where the tray host draws the tray's menus; its choice is carried out.
TEST_F(ProgramTest, ARightPressOnTheBirdOpensTheMenuWhateverTheTrayHostDoesWithMenus) {
  for (const bool host_draws_menus : {false, true}) {
    SCOPED_TRACE(host_draws_menus ? "the host draws the tray's menus" : "the tray's menus run here");
    SetUp();
    sim::SetMenuChoiceLater(host_draws_menus);
    sim::ScriptMenuChoices({kCmdTakeOff});
    bool fled = false;
    after_ = [&](int frame) {
      if (frame != 2) return;
      sim::ClearRequests();
      sim::PostButtonDown(false);
      sim::PostAt(platform::TickCount(), [&] { fled = mouse_on_window; });
    };
    ASSERT_TRUE(Run(200));
    EXPECT_TRUE(Recorded("menu-run owner=" + std::to_string(sim::HostWindowId())));
    EXPECT_FALSE(Recorded("menu-track"));
    EXPECT_TRUE(take_off) << "the choice was carried out";
    EXPECT_TRUE(fled) << "the press still sends the bird off";
    TearDown();
  }
}

// Without a tray host the start says so once, and where the menu is; a
// panel that comes up during the grace period (a session's panel starting
// after the program) is no reason to.
TEST_F(ProgramTest, WithoutATrayHostTheStartSaysSoOnceAndHowToReachTheMenu) {
  struct Case {
    const char* what;
    bool at_start;
    uint32_t appears_ms;  // 0: never
    int boxes;
  } cases[] = {
      {"a tray host at the start", true, 0, 0},
      {"one that appears during the grace period", false, kTrayHostGraceMs / 2, 0},
      {"none", false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    sim::SetTrayHostRuns(c.at_start);
    if (c.appears_ms) sim::PostAt(kStart + c.appears_ms, [] { sim::SetTrayHostRuns(true); });
    uint32_t told_at = 0;
    after_ = [&](int) {
      if (!told_at && Recorded("message-box")) told_at = platform::TickCount() - kStart;
    };
    ASSERT_TRUE(Run(kTrayHostGraceMs * 2));
    int boxes = 0;
    for (const std::string& r : sim::Requests())
      boxes += r == std::string("message-box owner=0 icon=information title=") + kNoTrayTitle + " text=" + kNoTrayText;
    EXPECT_EQ(boxes, c.boxes);
    if (c.boxes) {
      EXPECT_GE(told_at, kTrayHostGraceMs) << "told before the grace period ended";
    }
    TearDown();
  }
  EXPECT_NE(std::string(kNoTrayText).find("Right-click the bird"), std::string::npos);
}

// The account dialog's verify runs its check off the main thread: while the
// downloader works (or hangs) the dialog says it is checking, its buttons
// wait, and the dialog's own loop keeps running the bird's frames; the box
// that tells the result comes once the check has ended, as it always did.
TEST_F(ProgramTest, VerifyChecksOffTheMainThreadWhileTheDialogAndTheBirdKeepGoing) {
  enum class Server { kAnswers, kRefuses, kHangs };
  struct Case {
    const char* what;
    Server server;
    const char* icon;
    const char* text;
  } cases[] = {
      {"the feed answers", Server::kAnswers, "information", kVerifyOkText},
      {"the downloader leaves nothing", Server::kRefuses, "warning",
       "The account could not be checked:\n127.0.0.1 gave no unread count."},
      {"the downloader hangs until the wait cuts it", Server::kHangs, "warning",
       "The account could not be checked:\nno answer from 127.0.0.1 in time."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    ScriptedDownloader downloader("max_fps = 50\nhook_polling = 0\nhook_frame_statistics = 1\n");
    if (c.server == Server::kAnswers) downloader.Serve("atom", "<feed><fullcount>2</fullcount></feed>");
    if (c.server == Server::kHangs) downloader.Hang("atom");
    TakeDownloaderIn();
    using Kind = sim::DialogStep::Kind;
    sim::ScriptMenuChoices({kCmdAccount});
    // At once, and (while the downloader hangs) after a few ticks of the
    // dialog's timer: checking; then after the check.
    std::vector<sim::DialogStep> steps = {{Kind::kType, kIdUsername, "typed"},
                                          {Kind::kType, kIdPassword, "typed-pw"},
                                          {Kind::kCommand, kIdVerify, ""},
                                          {Kind::kSnapshot, 0, ""},
                                          {Kind::kCommand, kIdOk, ""},       // waits: stores nothing, ends nothing
                                          {Kind::kCommand, kIdVerify, ""}};  // waits: no second check
    if (c.server == Server::kHangs) steps.insert(steps.end(), {{Kind::kWait, 5, ""}, {Kind::kSnapshot, 0, ""}});
    steps.insert(steps.end(), {{Kind::kWait, 0, ""}, {Kind::kSnapshot, 0, ""}, {Kind::kClose, 0, ""}});
    sim::ScriptDialog(steps);
    after_ = [](int frame) {
      if (frame == 1) sim::PostTrayClick(platform::TrayClick::kRightPress);
    };
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Run(300));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    const std::vector<sim::DialogSnapshot> seen = sim::DialogSnapshots();
    ASSERT_EQ(seen.size(), c.server == Server::kHangs ? 3u : 2u);
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(seen[i].texts.at(kIdVerify), kVerifyCheckingText);
      EXPECT_EQ(seen[i].disabled, (std::set<int>{kIdOk, kIdVerify, kIdSignIn}));  // the sign-in waits too
    }
    // The frame loop's passes went on while the downloader hung.
    if (c.server == Server::kHangs) {
      EXPECT_GE(seen[1].passes, seen[0].passes + 5);
    }
    EXPECT_EQ(seen.back().texts.at(kIdVerify), kVerifyButtonText);
    EXPECT_TRUE(seen.back().disabled.empty());
    EXPECT_GT(seen.back().passes, seen.front().passes);
    const std::string box = std::string("message-box owner=") + std::to_string(sim::LastDialogId()) + " icon=" +
                            c.icon + " title=Mail authentication text=" + c.text;
    const auto requests = sim::Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), box), 1) << box;
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "dialog-end result=0"), 1);  // by the close
    EXPECT_EQ(ReadBytes((folder_ / "stdin_atom").string()), std::string("typed\0typed-pw\0", 15));
    EXPECT_EQ(ReadBytes((folder_ / kSecurityFile).string()), EncodeSecurityData(1, "alice", std::string()));
    TearDown();
  }
}

// While the account dialog is open, its modal loop runs the bird's frames:
// the bird flying in when it opened goes on flying (no frozen bird). The
// tray icon pressed again, and About chosen in a menu the tray host shows,
// bring the open dialog forward instead of opening a second menu or a box.
TEST_F(ProgramTest, AnOpenDialogKeepsTheBirdGoingAndASecondRequestBringsItForward) {
  Ini("max_fps = 50\nhook_polling = 0\nhook_frame_statistics = 1\n");
  sim::SetFrameTime(20);
  using Kind = sim::DialogStep::Kind;
  sim::ScriptMenuChoices({kCmdAccount, kCmdAbout});
  sim::ScriptDialog({{Kind::kSnapshot, 0, ""},
                     {Kind::kWait, 10, ""},
                     {Kind::kSnapshot, 0, ""},
                     {Kind::kDispatch, 0, ""},
                     {Kind::kClose, 0, ""}});
  std::vector<vector3f> in_dialog;
  after_ = [&in_dialog](int frame) {
    if (frame == 1) sim::PostTrayClick(platform::TrayClick::kRightPress);
    const std::vector<std::string> requests = sim::Requests();
    const bool open = std::count(requests.begin(), requests.end(), "dialog GMail Account owner=1") == 1 &&
                      std::count(requests.begin(), requests.end(), "dialog-end result=0") == 0;
    if (!open) return;
    if (in_dialog.size() == 2) {
      sim::PostTrayClick(platform::TrayClick::kRightPress);
      sim::PostMenuCommand(kCmdAbout);
    }
    in_dialog.push_back(position);
  };
  ASSERT_TRUE(Run(600));
  const std::vector<sim::DialogSnapshot> seen = sim::DialogSnapshots();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_GE(seen[1].passes, seen[0].passes + 10);
  ASSERT_GE(in_dialog.size(), 10u);
  const vector3f& first = in_dialog.front();
  const vector3f& last = in_dialog.back();
  EXPECT_TRUE(first.x != last.x || first.y != last.y) << "the bird stood still while the dialog was open";
  const std::vector<std::string> requests = sim::Requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "menu-track owner=1"), 1);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "modal-front"), 2);
  EXPECT_FALSE(Recorded("message-box"));
}

// Closing the dialog while its check runs ends it at once; the check's
// result is told to no one, and the program's end waits for the check only
// as long as it takes to cut it short.
TEST_F(ProgramTest, ClosingTheDialogDuringAHangingVerifyEndsItAndTheProgramStillEnds) {
  ScriptedDownloader downloader("max_fps = 50\nhook_polling = 0\nhook_mail_wait_ms = 60000\n",
                                ScriptedDownloader::Waits::kShipped);
  downloader.Hang("atom");
  TakeDownloaderIn();
  using Kind = sim::DialogStep::Kind;
  sim::ScriptMenuChoices({kCmdAccount});
  sim::ScriptDialog({{Kind::kType, kIdUsername, "typed"},
                     {Kind::kCommand, kIdVerify, ""},
                     {Kind::kWait, 3, ""},
                     {Kind::kClose, 0, ""}});
  after_ = [](int frame) {
    if (frame == 1) sim::PostTrayClick(platform::TrayClick::kRightPress);
  };
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(Run(300));
  // Far below the minute the wait would have taken.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_TRUE(Recorded("dialog-end result=0"));
  EXPECT_FALSE(Recorded("message-box"));
  EXPECT_TRUE(fs::exists(folder_ / "pid_atom")) << "the check had started";
}

// The pointer counts only over a drawn pixel of the frame last drawn: a move
// over the transparent black around the bird, or outside the window, does
// not make it flee.
TEST_F(ProgramTest, APointerMoveCountsOnlyOverADrawnPixelOfTheLastFrame) {
  struct Case {
    const char* what;
    bool drawn;  // the pixel is one of the bird's
    bool inside;
    bool counts;
  } cases[] = {
      {"a drawn pixel", true, true, true},
      {"a black pixel beside the bird", false, true, false},
      {"outside the window", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    bool posted = false, counted = false, moved = false;
    // From the first frame the window shows (the bird flies in from beyond
    // the screen, and nothing is drawn before its window meets it).
    after_ = [&](int frame) {
      if (frame < 3 || moved) return;
      const sim::SurfaceFrame& shown = sim::LastPresentedFrame();
      int at_x = -1, at_y = -1;
      for (int row = 0; row < shown.height && at_x < 0; ++row) {
        for (int x = 0; x < shown.width; ++x) {
          const uint8_t* p = shown.Pixel(x, row);
          const bool lit = p[0] || p[1] || p[2];
          // A drawn pixel, or a black one right beside a drawn one.
          const bool beside = x > 0 && !lit && (shown.Pixel(x - 1, row)[0] || shown.Pixel(x - 1, row)[1] ||
                                                shown.Pixel(x - 1, row)[2]);
          if ((c.drawn && lit) || (!c.drawn && beside)) {
            at_x = x;
            at_y = shown.height - 1 - row;
            break;
          }
        }
      }
      if (at_x < 0) return;
      moved = true;
      if (!c.inside) at_x = -at_x - 1;
      mouse_on_window = false;
      sim::PostPointerMove(at_x, at_y);
      sim::PostAt(platform::TickCount(), [&] {
        posted = true;
        counted = mouse_on_window;
      });
    };
    ASSERT_TRUE(Run(3000));
    EXPECT_TRUE(posted);
    EXPECT_EQ(counted, c.counts);
    TearDown();
  }
}

// A pack file that is gone is named, before any window or tray icon exists.
TEST_F(ProgramTest, AMissingPackFileIsNamedAndNothingIsShown) {
  for (const char* file : {"textures_pack.db", "textures_pack.pl"}) {
    SCOPED_TRACE(file);
    SetUp();
    fs::remove(folder_ / "Data" / file);
    EXPECT_TRUE(Run(100));
    std::vector<std::string> boxes;
    for (const std::string& r : sim::Requests()) {
      if (r.rfind("message-box", 0) == 0) boxes.push_back(r);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(std::string("\"") + file + "\" is missing"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find((folder_ / "Data").string()), std::string::npos) << boxes[0];
    EXPECT_FALSE(Recorded("create-window"));
    EXPECT_FALSE(Recorded("tray-add"));
    TearDown();
  }
}

// A polling cycle that finds the stored password unreadable makes the frame
// loop tell it once and open the account dialog with the stored name, and
// the stand-in downloader is never run.
TEST_F(ProgramTest, AnUnreadableStoredPasswordIsToldOnceBetweenFramesAndOpensTheDialog) {
  // The cycles are the two posted below: no polling thread runs beside them.
  ScriptedDownloader downloader("hook_polling = 0\n");
  setenv("XDG_CONFIG_HOME", (folder_ / "key-a").c_str(), 1);
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  setenv("XDG_CONFIG_HOME", (folder_ / "key-b").c_str(), 1);
  TakeDownloaderIn();
  sim::ScriptDialog({{sim::DialogStep::Kind::kClose, 0, ""}});
  for (uint32_t at : {100u, 200u}) {
    sim::PostAt(kStart + at, [this] {
      fs::current_path(folder_);
      RunCheckMailCycle();
    });
  }
  ASSERT_TRUE(Run(400));
  unsetenv("XDG_CONFIG_HOME");
  std::vector<std::string> told;
  for (const std::string& r : sim::Requests()) {
    if (r.rfind("message-box", 0) == 0 || r.rfind("dialog ", 0) == 0) told.push_back(r);
  }
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], std::string("message-box owner=0 icon=warning title=") + kAccountPromptTitle +
                         " text=" + PasswordUnreadableText("alice"));
  EXPECT_EQ(told[1].rfind("dialog Mail Account (127.0.0.1)", 0), 0u) << told[1];
  EXPECT_EQ(sim::LastDialogTexts()[kIdUsername], "alice");
  EXPECT_EQ(sim::LastDialogTexts()[kIdPassword], "");
  EXPECT_FALSE(fs::exists(folder_ / "runs_atom"));
}

}  // namespace
