// Whole short runs of windcourier-sim on the coded pack: the trace's columns
// and first frames, the sound column, the pictures (the bird composited with
// black transparent) and the movie.
#include <cairo.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "platform/sim/sim_surface.h"
#include "render_fixture.h"
#include "scene/desktop_layout.h"
#include "scene/picture.h"
#include "scene/picture_store.h"
#include "scene/scene_state.h"
#include "shell/placement.h"
#include "tools/sim/events.h"
#include "tools/sim/run.h"
#include "tools/sim/scenario.h"

namespace {

std::string DefaultScenario() {
  std::ifstream scenario_file(std::string(WC_SOURCE_DIR) + "/scenarios/default.scn");
  return std::string((std::istreambuf_iterator<char>(scenario_file)), std::istreambuf_iterator<char>());
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

class SimRunTest : public ::testing::Test {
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
    dir_ = std::filesystem::temp_directory_path() / ("wc-sim-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    options_.pack = pack_->Base();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Run(const std::string& text) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(ParseScenario(text, &s, &error)) << error;
    ASSERT_TRUE(CheckEvents(s, &error)) << error;
    ASSERT_EQ(RunSimulation(s, options_), 0);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  static FixturePack* pack_;
  std::filesystem::path dir_;
  SimOptions options_;
};

FixturePack* SimRunTest::pack_ = nullptr;

TEST_F(SimRunTest, TraceStartsWithTheFixedColumnsAndTheBirdBeyondTheCorner) {
  options_.trace = Path("trace.csv");
  Run("screen 1600 900\ntaskbar 0 860 1600 900\nseed 4\nduration 1000\n");
  const auto rows = ReadCsv(options_.trace);
  ASSERT_EQ(rows.size(), 1u + 50u);  // 1000 ms in 20 ms frames
  const std::vector<std::string> first15(rows[0].begin(), rows[0].begin() + 15);
  EXPECT_EQ(first15, (std::vector<std::string>{"frame", "t_ms", "global_time", "routine", "fps", "orientation",
                                               "pos_x", "pos_y", "goto_x", "goto_y", "dir_x", "track_window",
                                               "ground", "spawn_notify", "texture"}));
  for (const auto& row : rows) ASSERT_EQ(row.size(), rows[0].size());
  // global_time is measured at a frame's end: 0 for the first frame (its
  // reference is the start-up frame at the same tick), then the step. So the
  // first two frames stand still at (sw + w, sh + h) and the third falls.
  EXPECT_EQ(rows[1][2], "0.0000");
  EXPECT_EQ(rows[2][2], "0.0200");
  for (int i : {1, 2}) {
    EXPECT_EQ(rows[i][6], "2061.00") << i;
    EXPECT_EQ(rows[i][7], "1361.00") << i;
  }
  EXPECT_LT(std::stof(rows[3][7]), 1361.0f);
  EXPECT_EQ(rows[1][3], "1");   // flying in
  EXPECT_EQ(rows[1][11], "0");  // no perch window
  EXPECT_EQ(rows[1][12], "40.00");
  EXPECT_EQ(rows[1][14].rfind("Data/Fly/", 0), 0u) << rows[1][14];
  EXPECT_EQ(rows[50][1], "980");
}

TEST_F(SimRunTest, PerchWindowIsTracedByItsScenarioIdAndTheSoundOnce) {
  options_.trace = Path("trace.csv");
  Run("screen 1600 900\ntaskbar 0 860 1600 900\nseed 4\nduration 14000\n"
      "window 7 900 300 1400 700\nforeground 7\n"
      "at 0 notify 0 3 sound\n");
  const auto rows = ReadCsv(options_.trace);
  int sounds = 0, on_window = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    sounds += rows[i][19] == "1";
    on_window += rows[i][11] == "7";
  }
  EXPECT_GT(on_window, 0) << "the foreground window is adopted while flying in";
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(rows.back()[3], "0") << "idle on the window at the end";
  EXPECT_EQ(rows.back()[11], "7");
}

// Pending mail is heard once, not at each landing (after a right click
// scared the bird off, after an idle period's relocation); a higher count is
// heard again, at once while it is on show. Each run starts as a first
// start, so a second run sounds alike.
TEST_F(SimRunTest, MailSoundsOncePerRiseAcrossLandings) {
  options_.trace = Path("trace.csv");
  const std::string scenario =
      "screen 1600 900\ntaskbar 0 860 1600 900\nseed 7\nduration 47000\n"
      "at 8000 mail 3\nat 9000 rightclick\nat 20000 mail 3\nat 42000 mail 5\n";
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Run(scenario);
    const auto rows = ReadCsv(options_.trace);
    std::vector<int> sound_times;
    int landings_with_icon = 0;
    bool was_shown = false;
    for (size_t i = 1; i < rows.size(); ++i) {
      if (rows[i][19] == "1") sound_times.push_back(std::stoi(rows[i][1]));
      const bool shown = rows[i][3] == "0" && rows[i][13] == "1";
      landings_with_icon += shown && !was_shown;
      was_shown = shown;
    }
    EXPECT_GE(landings_with_icon, 3) << "shown, then after each of two flights";
    ASSERT_EQ(sound_times.size(), 2u);
    EXPECT_LT(sound_times[0], 9000);
    EXPECT_GE(sound_times[1], 42000);
  }
}

// A full-screen window sends the bird off the screen; the mail that comes
// meanwhile is neither shown nor heard; within two seconds of scene time
// after the window leaves the state the bird's window is on the screen
// again, and the mail is heard once it has landed.
TEST_F(SimRunTest, FullScreenWindowSendsTheBirdAwayAndItsEndBringsItBack) {
  options_.trace = Path("trace.csv");
  Run("screen 1600 900\ntaskbar 0 860 1600 900\nseed 7\nduration 50000\n"
      "window 1 260 300 900 700\nat 9000 foreground 1\n"
      "at 12000 fullscreen 1 on\nat 14000 mail 3\nat 40000 fullscreen 1 off\n");
  const auto rows = ReadCsv(options_.trace);
  const auto window_on_screen = [](const std::vector<std::string>& row) {
    const int x = std::stoi(row[15]), y = std::stoi(row[16]);
    return x < 1600 && x + 461 > 0 && y < 900 && y + 461 > 0;
  };
  int shown_while_full_screen = 0, sounds_while_full_screen = 0, back_at = -1, sound_at = -1;
  for (size_t i = 1; i < rows.size(); ++i) {
    const int t = std::stoi(rows[i][1]);
    ASSERT_EQ(rows[i][20], "0") << "the away setting is left alone";
    if (t >= 25000 && t < 40000) {
      shown_while_full_screen += window_on_screen(rows[i]);
      sounds_while_full_screen += rows[i][19] == "1";
    }
    if (t >= 40000 && back_at < 0 && window_on_screen(rows[i])) back_at = t;
    if (rows[i][19] == "1" && sound_at < 0) sound_at = t;
  }
  EXPECT_EQ(shown_while_full_screen, 0);
  EXPECT_EQ(sounds_while_full_screen, 0);
  ASSERT_GE(back_at, 40000);
  EXPECT_LE(back_at, 42000);
  EXPECT_GT(sound_at, back_at);
  EXPECT_EQ(rows.back()[13], "1") << "the mail is still on show";
}

// Two monitors of unequal heights (as monitors.scn has them), a window on
// each; with seed 3 the bird lands on the second at 4.5 s and idles there
// until 31 s. The events follow.
std::string TwoMonitors(const std::string& events) {
  return "screen 2880 900\nmonitor 0 0 1600 900\nmonitor 1600 0 2880 720\ntaskbar 0 860 1600 900\n"
         "panel 1600 0 2880 28\nseed 3\nduration 40000\n"
         "window 1 200 100 1400 800\nwindow 2 1700 100 2800 650\n" + events;
}

// Full-screen work on the second monitor while the bird stands there sends
// it to the first, not off the desktop; the mail that comes meanwhile is
// shown and heard there.
TEST_F(SimRunTest, FullScreenWorkOnTheSecondMonitorSendsTheBirdToTheFirst) {
  options_.trace = Path("trace.csv");
  Run(TwoMonitors("at 8000 fullscreen 2 on\nat 8000 foreground 2\nat 16000 mail 3\nat 30000 fullscreen 2 off\n"));
  const auto rows = ReadCsv(options_.trace);
  int stood_on_second = 0, shown_on_first = 0, left_at = -1, sound_at = -1;
  float sound_x = 0.0f;
  for (size_t i = 1; i < rows.size(); ++i) {
    const int t = std::stoi(rows[i][1]);
    const float x = std::stof(rows[i][6]);
    const bool standing = rows[i][3] == "0" || rows[i][3] == "2";
    if (t >= 4500 && t < 8000) {
      ASSERT_TRUE(standing && x >= 1600.0f) << "the bird starts on the second monitor at " << t;
    }
    if (t < 8000 || t >= 30000) continue;
    const int window_x = std::stoi(rows[i][15]), window_y = std::stoi(rows[i][16]);
    ASSERT_TRUE(window_x < 2880 && window_x + 461 > 0 && window_y < 900 && window_y + 461 > 0)
        << "the bird stays on the desktop at " << t;
    if (left_at < 0 && rows[i][3] != "0") left_at = t;
    if (t >= 10000 && standing && x >= 1600.0f) ++stood_on_second;
    if (standing && x < 1600.0f && rows[i][13] == "1") ++shown_on_first;
    if (rows[i][19] == "1" && sound_at < 0) {
      sound_at = t;
      sound_x = x;
    }
  }
  EXPECT_GE(left_at, 8000);
  EXPECT_LE(left_at, 8500);
  EXPECT_EQ(stood_on_second, 0);
  EXPECT_GT(shown_on_first, 0);
  ASSERT_GE(sound_at, 16000);
  EXPECT_LT(sound_x, 1600.0f);
}

// Full-screen work on the first monitor while the bird stands on the second
// changes nothing for the bird: the trace is the one without it while it
// lasts. Its end makes the window on the first a perch again.
TEST_F(SimRunTest, FullScreenWorkOnTheOtherMonitorLeavesTheBirdAlone) {
  options_.trace = Path("alone.csv");
  Run(TwoMonitors(""));
  const auto alone = ReadCsv(options_.trace);
  options_.trace = Path("trace.csv");
  Run(TwoMonitors("at 8000 fullscreen 1 on\nat 8000 foreground 1\nat 30000 fullscreen 1 off\n"));
  const auto rows = ReadCsv(options_.trace);
  ASSERT_EQ(rows.size(), alone.size());
  int perched_after = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (std::stoi(rows[i][1]) < 30000) {
      ASSERT_EQ(rows[i], alone[i]) << "frame " << i;
    } else {
      perched_after += rows[i][11] == "1";
    }
  }
  EXPECT_GT(perched_after, 0);
}

// The height in pixels of the count's digits (the shipped font draws them
// white over a dark glow) in a picture of the bird of the given width: the
// rows of white pixels near either of the count's pen points.
int CountDigitHeight(cairo_surface_t* bird, int width) {
  const unsigned char* data = cairo_image_surface_get_data(bird);
  const int stride = cairo_image_surface_get_stride(bird);
  const float px = width / 512.0f;
  int tallest = 0;
  for (const float pen_x : {211.0f, 314.0f}) {
    const int cx = static_cast<int>(pen_x * px), cy = static_cast<int>((512.0f - 345.0f) * px);
    const int reach = static_cast<int>(40.0f * px);
    int top = width, bottom = -1;
    for (int y = std::max(0, cy - reach); y < std::min(width, cy + reach); ++y) {
      for (int x = std::max(0, cx - reach); x < std::min(width, cx + reach); ++x) {
        const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        const bool white = ((argb >> 16) & 0xff) > 235 && ((argb >> 8) & 0xff) > 235 && (argb & 0xff) > 235;
        if (white) top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    tallest = std::max(tallest, bottom - top + 1);
  }
  return tallest;
}

// With the shipped pack, the small bird's count stays readable: its digits
// are drawn at least 9 px high, where shrinking them with the bird would
// leave them about 8.
TEST_F(SimRunTest, TheSmallBirdsCountIsDrawnAtLeastNinePixelsHigh) {
  options_.pack = WC_PACK_BASE;
  options_.frames_dir = Path("frames");
  Run("screen 1600 900\ntaskbar 0 860 1600 900\nseed 7\nduration 12000\nscale 0.5\n"
      "at 100 notify 0 38\nat 11000 snapshot count\n");
  cairo_surface_t* bird = cairo_image_surface_create_from_png(Path("frames/count-bird.png").c_str());
  ASSERT_EQ(cairo_surface_status(bird), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(bird), 230);
  EXPECT_GE(CountDigitHeight(bird, 230), 9);
  cairo_surface_destroy(bird);
}

TEST_F(SimRunTest, DesktopPictureShowsTheBirdWhereItsWindowIsWithBlackTransparent) {
  options_.trace = Path("trace.csv");
  options_.frames_dir = Path("frames");
  // Taken in flight, with the whole bird's window on the screen.
  Run("screen 1600 900\ntaskbar 0 860 1600 900\nseed 4\nduration 3100\nat 3000 snapshot flying\n");
  cairo_surface_t* bird = cairo_image_surface_create_from_png(Path("frames/flying-bird.png").c_str());
  cairo_surface_t* desk = cairo_image_surface_create_from_png(Path("frames/flying-desktop.png").c_str());
  ASSERT_EQ(cairo_surface_status(bird), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(desk), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(bird), 461);
  EXPECT_EQ(cairo_image_surface_get_width(desk), 1600);
  EXPECT_EQ(cairo_image_surface_get_height(desk), 900);
  const auto rows = ReadCsv(options_.trace);
  const auto& row = rows[1 + 150];  // the frame at 3000 ms
  ASSERT_EQ(row[1], "3000");
  const int wx = std::stoi(row[15]), wy = std::stoi(row[16]);
  auto pixel = [](cairo_surface_t* s, int x, int y) {
    const auto* data = cairo_image_surface_get_data(s);
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFFu;
  };
  int bird_pixels = 0, see_through = 0;
  for (int y = 0; y < 461; y += 3)
    for (int x = 0; x < 461; x += 3) {
      const int dx = wx + x, dy = wy + y;
      if (dx < 0 || dy < 0 || dx >= 1600 || dy >= 900) continue;
      const uint32_t b = pixel(bird, x, y), d = pixel(desk, dx, dy);
      if (b != 0) {
        ++bird_pixels;
        ASSERT_EQ(d, b) << x << "," << y;
      } else if (d != 0) {
        ++see_through;
      }
    }
  EXPECT_GT(bird_pixels, 0);
  EXPECT_GT(see_through, 0) << "black pixels of the surface show the desktop";
  cairo_surface_destroy(bird);
  cairo_surface_destroy(desk);
  cairo_surface_t* sheet = cairo_image_surface_create_from_png(Path("frames/sheet.png").c_str());
  EXPECT_EQ(cairo_surface_status(sheet), CAIRO_STATUS_SUCCESS) << "the contact sheet of the snapshots";
  cairo_surface_destroy(sheet);
}

TEST_F(SimRunTest, MovieHoldsAPictureForEachStepOfSceneTime) {
  options_.movie = Path("movie.gif");
  Run("screen 800 450\nseed 4\nduration 2000\n");
  int error = 0;
  GifFileType* gif = DGifOpenFileName(options_.movie.c_str(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 400);
  EXPECT_EQ(gif->SHeight, 225);
  EXPECT_EQ(gif->ImageCount, 20);
  int total_cs = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock gcb;
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &gcb), GIF_OK);
    total_cs += gcb.DelayTime;
  }
  EXPECT_EQ(total_cs, 200);
  DGifCloseFile(gif, &error);
}

// The default scenario's trace, every fifth frame (100 ms of scene time),
// against the reference kept beside these tests. Any change of behaviour (a
// rate, a distance, a rule) shows here; when it is meant, regenerate the
// reference in the same commit and say why in its message:
//   WC_UPDATE_REFERENCE=1 build/linux/tests/tools/sim/sim_tool_test --gtest_filter=*DefaultScenario*
TEST_F(SimRunTest, DefaultScenarioFollowsItsReferenceTrace) {
  const std::string reference_path = std::string(WC_SOURCE_DIR) + "/tests/tools/sim/default_trace.csv";
  const std::string text = DefaultScenario();
  ASSERT_FALSE(text.empty());
  options_.trace = Path("trace.csv");
  Run(text);
  std::ifstream trace(options_.trace);
  std::string line, sampled;
  for (int row = 0; std::getline(trace, line); ++row) {
    if (row == 0 || (row - 1) % 5 == 0) sampled += line + "\n";  // the header, then frames 0, 5, 10, ...
  }
  if (std::getenv("WC_UPDATE_REFERENCE")) {
    std::ofstream(reference_path, std::ios::binary) << sampled;
    GTEST_SKIP() << "reference written: " << reference_path;
  }
  std::ifstream reference_file(reference_path, std::ios::binary);
  const std::string reference((std::istreambuf_iterator<char>(reference_file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(reference.empty()) << reference_path;
  if (sampled == reference) return;
  std::istringstream got(sampled), want(reference);
  std::string got_line, want_line;
  for (int row = 0;; ++row) {
    const bool more_got = static_cast<bool>(std::getline(got, got_line));
    const bool more_want = static_cast<bool>(std::getline(want, want_line));
    if (!more_got && !more_want) break;
    ASSERT_EQ(got_line, want_line) << "first difference in sampled row " << row << " of " << reference_path;
  }
}

// Over the whole default scenario, as the program's own loop draws it: a
// frame is drawn exactly when the picture changes, and a picture always
// shows the same pixels on the window, wherever the bird is and whatever it
// showed before (left-over pixels of an earlier picture would break that).
TEST_F(SimRunTest, DefaultScenarioDrawsExactlyWhenItsPictureChanges) {
  const std::string text = DefaultScenario();
  ASSERT_FALSE(text.empty());
  PictureKey last;
  uint64_t last_presented = 0;
  int frames = 0, changes = 0, drawn = 0, mismatched = 0, hidden = 0;
  std::map<std::string, size_t> pixels_of;  // picture -> the hash of the window's pixels
  options_.after_frame = [&] {
    const sim::SurfaceFrame& window = sim::LastPresentedFrame();
    const PictureKey& key = shown_picture.key;
    // Nothing is drawn while the window is off the screen (the bird flies
    // in from beyond it).
    const WindowOrigin origin = HostWindowOrigin(position, sh, w, h);
    const bool in_view = MeetsAMonitor({origin.x, origin.y, origin.x + w, origin.y + h});
    hidden += in_view ? 0 : 1;
    const bool changed = in_view && (frames == 0 || key != last);
    changes += changed ? 1 : 0;
    drawn += window.presented != last_presented ? 1 : 0;
    if (changed != (window.presented != last_presented) && ++mismatched <= 3) {
      ADD_FAILURE() << "frame " << frames << ": picture changed " << changed << ", drawn "
                    << (window.presented != last_presented);
    }
    const std::string name = std::to_string(key.texture) + " " + std::to_string(key.trim_x) + " " +
                             std::to_string(key.trim_y) + " " + std::to_string(key.mirrored) + " " +
                             std::to_string(key.notification) + " " + std::to_string(key.notify_slot) + " " +
                             std::to_string(key.notify_count);
    const size_t hash = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(window.rgb.data()), window.rgb.size()));
    const auto seen = pixels_of.emplace(name, hash);
    if (seen.first->second != hash && ++mismatched <= 3)
      ADD_FAILURE() << "frame " << frames << ": picture " << name << " shows other pixels than before";
    last = key;
    last_presented = window.presented;
    ++frames;
  };
  Run(text);
  EXPECT_EQ(mismatched, 0);
  EXPECT_EQ(drawn, changes);
  EXPECT_GT(frames, 2000);
  EXPECT_LT(drawn, frames) << "some frames repeat the picture";
  EXPECT_GT(pixels_of.size(), 50u) << "the scenario shows many pictures";
  EXPECT_GT(RestoredPictures(), 0u) << "pictures shown again were copied back from the store";
  EXPECT_GT(hidden, 0) << "the run starts with the window off the screen";
}

// Several monitors. The trace's columns used: t_ms 1, routine 3, pos_x 6,
// pos_y 7, goto_x 8, goto_y 9, track_window 11, ground 12.
struct TracedFrame {
  int t_ms, routine;
  float x, y, goto_x, goto_y;
  int track_window;
  float ground;
};

std::vector<TracedFrame> ReadFrames(const std::string& path) {
  std::vector<TracedFrame> frames;
  const auto rows = ReadCsv(path);
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& r = rows[i];
    frames.push_back({std::stoi(r[1]), std::stoi(r[3]), std::stof(r[6]), std::stof(r[7]), std::stof(r[8]),
                      std::stof(r[9]), std::stoi(r[11]), std::stof(r[12])});
  }
  return frames;
}

// A 1600 x 900 monitor with a bottom taskbar and to its right a shorter
// 1280 x 720 one without any: grounds at scene heights 40 and 180.
constexpr const char* kTwoMonitors =
    "screen 2880 900\nmonitor 0 0 1600 900\nmonitor 1600 0 2880 720\ntaskbar 0 860 1600 900\n";

TEST_F(SimRunTest, OnTwoMonitorsTheBirdStandsOnEachOnesGroundAndPerchesOnTheSecond) {
  options_.trace = Path("trace.csv");
  std::string text = std::string(kTwoMonitors) + "seed 3\nduration 120000\nwindow 5 1900 200 2600 560\n";
  for (int t = 8000; t < 80000; t += 6000) text += "at " + std::to_string(t) + " touch\n";
  text += "at 90000 foreground 5\n";
  Run(text);
  int on_first = 0, on_second = 0, perched_on_second = 0;
  for (const TracedFrame& f : ReadFrames(options_.trace)) {
    if (f.routine != kIdle) continue;
    if (f.track_window == 5) {
      perched_on_second += f.x >= 1600.0f;
      continue;
    }
    ASSERT_LT(f.x, 2880.0f) << "idle off the desktop at " << f.t_ms;
    if (f.x < 1600.0f) {
      ASSERT_EQ(f.y, 40.0f) << f.t_ms;
      ++on_first;
    } else {
      ASSERT_EQ(f.y, 180.0f) << "on the shorter monitor's own ground at " << f.t_ms;
      ++on_second;
    }
  }
  EXPECT_GT(on_first, 0);
  EXPECT_GT(on_second, 0);
  EXPECT_GT(perched_on_second, 0);
}

TEST_F(SimRunTest, PanelsOnTheTopAndTheLeftLeaveTheGroundAtTheMonitorsBottom) {
  options_.trace = Path("trace.csv");
  Run("screen 1600 900\ntaskbar 0 0 1600 40\npanel 0 40 48 900\nseed 4\nduration 12000\n");
  int idle = 0;
  for (const TracedFrame& f : ReadFrames(options_.trace)) {
    ASSERT_EQ(f.ground, 0.0f) << f.t_ms;
    if (f.routine == kIdle) {
      ASSERT_EQ(f.y, 0.0f) << f.t_ms;
      ++idle;
    }
  }
  EXPECT_GT(idle, 0);
}

TEST_F(SimRunTest, AMonitorTakenAwayUnderTheBirdSendsItToAnotherWithinASecond) {
  options_.trace = Path("trace.csv");
  std::string text = std::string(kTwoMonitors) + "seed 3\nduration 60000\n";
  for (int t = 8000; t < 50000; t += 6000) text += "at " + std::to_string(t) + " touch\n";
  Run(text);
  // When the bird first stands on the second monitor, a second after landing.
  int unplug_at = -1;
  for (const TracedFrame& f : ReadFrames(options_.trace)) {
    if (f.routine == kIdle && f.x >= 1600.0f && f.x < 2880.0f) {
      unplug_at = f.t_ms + 1000;
      break;
    }
  }
  ASSERT_GE(unplug_at, 0) << "the bird never stood on the second monitor";
  text += "at " + std::to_string(unplug_at) + " unplug 2\n";
  Run(text);
  const std::vector<TracedFrame> frames = ReadFrames(options_.trace);
  bool left = false;
  for (const TracedFrame& f : frames) {
    if (f.t_ms < unplug_at) continue;
    if (f.t_ms < unplug_at + 1000 && f.routine != kIdle && f.goto_x < 1600.0f) left = true;
    if (f.routine == kIdle) {
      ASSERT_LT(f.x, 1600.0f) << "idle where no monitor is at " << f.t_ms;
      ASSERT_EQ(f.y, 40.0f) << f.t_ms;
    }
  }
  EXPECT_TRUE(left) << "on its way to the remaining monitor within a second";
}

TEST_F(SimRunTest, TheBirdsSizeFollowsThePrimaryMonitorNotTheWholeDesktop) {
  int width = 0, height = 0;
  options_.after_frame = [&] {
    width = w;
    height = h;
  };
  Run("screen 3840 1080\nmonitor 0 0 1600 900\nmonitor 1600 0 3840 1080\nduration 200\n");
  EXPECT_EQ(width, 461);
  EXPECT_EQ(height, 461);
  Run("screen 3840 1080\nmonitor 1600 0 3840 1080\nmonitor 0 0 1600 900\nduration 200\n");
  EXPECT_EQ(width, 645) << "the larger monitor is the primary one now";
  EXPECT_EQ(height, 553);
}

}  // namespace
