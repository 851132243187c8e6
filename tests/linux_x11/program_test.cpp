// The native program as a user sees it, on a private desktop with openbox and
// a tint2 panel along the bottom (1600 x 900, the panel 30 px high): its
// window, the flight in, the perch on the active window, the pointer, a
// second copy and the frame statistics. Each test starts the program from a
// fresh copy of the program folder, with a data folder of its own.
//   program_test --dist=FOLDER --work=FOLDER
// GoogleTest before Xlib, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "linux_x11/x11_peer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string dist_folder, work_folder;

constexpr int kScreenH = 900;
constexpr int kPanelTop = 870;
constexpr unsigned long kDesktopColour = 0x5b7a99;  // desktop.sh paints the root with it

struct Point {
  int x, y;
};

// A running copy of the program started from its own folder.
class Program {
 public:
  explicit Program(const std::string& name, const std::string& more_settings = "") : folder_(work_folder + "/" + name) {
    if (fs::exists(folder_ + "/program")) {
      fs::permissions(folder_ + "/program", fs::perms::owner_all, fs::perm_options::add);
    }
    fs::remove_all(folder_);
    fs::create_directories(folder_ + "/data");
    fs::copy(dist_folder, folder_ + "/program", fs::copy_options::recursive);
    std::ofstream(folder_ + "/program/windcourier.ini") << "hook_frame_statistics = 1\n" << more_settings;
  }
  ~Program() { Stop(); }

  pid_t Start() { return StartAs(folder_ + "/program/windcourier", folder_ + "/program/windcourier", folder_); }

  // Starts file with arg0 as its command line's first item in the folder
  // from, as a menu entry, a shell's PATH or a relative path does; the
  // user's configuration and data folders are the copy's own.
  pid_t StartAs(const std::string& file, const std::string& arg0, const std::string& from,
                const std::string& search_path = "/usr/bin:/bin") {
    const std::string log = folder_ + "/log-" + std::to_string(starts_++) + ".txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, from.c_str());
    setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", search_path.c_str(), 1);
    char* argv[] = {const_cast<char*>(arg0.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, file.c_str(), &actions, nullptr, argv, environ) != 0) pid = 0;
    setenv("PATH", old_path.c_str(), 1);
    posix_spawn_file_actions_destroy(&actions);
    pids_.push_back(pid);
    return pid;
  }

  // Whether the copy pid ended within seconds; its exit status in *status.
  static bool Ended(pid_t pid, double seconds, int* status) {
    return peer::WaitFor([&] { return waitpid(pid, status, WNOHANG) == pid; }, seconds);
  }

  void Stop() {
    for (pid_t pid : pids_) {
      if (pid <= 0 || kill(pid, 0) != 0) continue;
      kill(pid, SIGTERM);
      int status = 0;
      if (!Ended(pid, 10, &status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    pids_.clear();
  }

  std::string folder() const { return folder_; }

 private:
  std::string folder_;
  std::vector<pid_t> pids_;
  int starts_ = 0;
};

// The bird's window of the process pid: a root child of class Windcourier.
Window BirdWindowOf(pid_t pid) {
  Display* d = peer::Connection();
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    if (!XGetClassHint(d, children[i], &hint)) continue;
    const bool ours = hint.res_class && std::string(hint.res_class) == "Windcourier";
    XFree(hint.res_name);
    XFree(hint.res_class);
    const std::vector<unsigned long> owner = peer::Property32(children[i], "_NET_WM_PID", XA_CARDINAL);
    if (ours && owner.size() == 1 && owner[0] == static_cast<unsigned long>(pid)) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

// The bird's reference point on the screen: the window is placed so that it
// sits half-way across and two thirds down.
Point BirdPoint(Window w) {
  const peer::Box b = peer::Geometry(w);
  return {b.x + b.width / 2, b.y + static_cast<int>(b.height / 1.5f)};
}

// Waits until the bird has kept still for 0.6 s with where(point) true.
bool WaitForRest(Window w, const std::function<bool(Point)>& where, double seconds = 40) {
  Point last{-100000, -100000};
  int still = 0;
  return peer::WaitFor(
      [&] {
        const Point p = BirdPoint(w);
        still = (p.x == last.x && p.y == last.y) ? still + 1 : 0;
        last = p;
        return still >= 30 && where(p);
      },
      seconds);
}

bool Near(int a, int b) { return std::abs(a - b) <= 2; }

unsigned long ScreenPixel(int x, int y) {
  XImage* image = XGetImage(peer::Connection(), DefaultRootWindow(peer::Connection()), x, y, 1, 1, AllPlanes,
                            ZPixmap);
  if (!image) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffffu;
  XDestroyImage(image);
  return pixel;
}

std::vector<XRectangle> Shape(Window w, int kind) {
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(peer::Connection(), w, kind, &count, &ordering);
  std::vector<XRectangle> v(rects, rects + (rects ? count : 0));
  if (rects) XFree(rects);
  return v;
}

bool InShape(const std::vector<XRectangle>& shape, int x, int y) {
  for (const XRectangle& r : shape) {
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  }
  return false;
}

bool OnDesktop(int x, int y) { return x >= 0 && x < 1600 && y >= 0 && y < kPanelTop; }

// A point of the box (window coordinates) on the desktop above the panel,
// inside or outside the shape as asked; (-1, -1) when there is none.
Point PointOfBox(const peer::Box& box, const std::vector<XRectangle>& shape, bool inside) {
  for (int y = 2; y < box.height; y += 3) {
    for (int x = 2; x < box.width; x += 3) {
      if (InShape(shape, x, y) == inside && OnDesktop(box.x + x, box.y + y)) return {x, y};
    }
  }
  return {-1, -1};
}

// The drawn point of the box (window coordinates) nearest the middle of the
// shape's extent, on the desktop: the bird's body, which every pose covers.
Point MiddleOfShape(const peer::Box& box, const std::vector<XRectangle>& shape) {
  if (shape.empty()) return {-1, -1};
  int left = box.width, top = box.height, right = 0, bottom = 0;
  for (const XRectangle& r : shape) {
    left = std::min(left, static_cast<int>(r.x));
    top = std::min(top, static_cast<int>(r.y));
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  Point best{-1, -1};
  long best_distance = -1;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (!InShape(shape, x, y) || !OnDesktop(box.x + x, box.y + y)) continue;
      const long d = static_cast<long>(x - cx) * (x - cx) + static_cast<long>(y - cy) * (y - cy);
      if (best_distance < 0 || d < best_distance) best = {x, y}, best_distance = d;
    }
  }
  return best;
}

// The perch lines of a framed window: the top of its drawn area, or 40 px
// above the bottom of its outer rectangle's height measured from there.
bool OnPerch(Window target, Point p) {
  const peer::Box frame = peer::Geometry(peer::FrameOf(target));
  const peer::Box inner = peer::Geometry(target);
  const bool across = frame.x <= p.x && p.x <= frame.x + frame.width;
  return across && (Near(p.y, inner.y) || Near(p.y, inner.y + frame.height - 40));
}

bool OnGround(Point p) { return Near(p.y, kPanelTop) && p.x >= 0 && p.x < 1600; }

TEST(Program, FliesInFromBeyondTheCornerAndRestsOnThePanelShaped) {
  Program program("fly-in");
  const pid_t pid = program.Start();
  Window w = 0;
  ASSERT_TRUE(peer::WaitFor([&] { return (w = BirdWindowOf(pid)) != 0 && peer::Viewable(w); }, 20));
  const Point first = BirdPoint(w);
  EXPECT_TRUE(first.x > 1600 || first.y < 0) << "first seen at " << first.x << "," << first.y;

  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(peer::Connection(), w, &a));
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.width, 461);
  EXPECT_EQ(a.height, 461);
  char* title = nullptr;
  ASSERT_TRUE(XFetchName(peer::Connection(), w, &title));
  EXPECT_STREQ(title, "Windcourier");
  XFree(title);

  ASSERT_TRUE(WaitForRest(w, OnGround)) << "rests at " << BirdPoint(w).x << "," << BirdPoint(w).y;

  // Inside the shape the bird is drawn; outside it, in its own box, the desktop shows.
  const peer::Box box = peer::Geometry(w);
  const std::vector<XRectangle> bounding = Shape(w, ShapeBounding);
  const Point bird = PointOfBox(box, bounding, true), clear = PointOfBox(box, bounding, false);
  ASSERT_GE(bird.x, 0);
  ASSERT_GE(clear.x, 0);
  EXPECT_NE(ScreenPixel(box.x + bird.x, box.y + bird.y), kDesktopColour);
  EXPECT_NE(ScreenPixel(box.x + bird.x, box.y + bird.y), 0u);
  EXPECT_EQ(ScreenPixel(box.x + clear.x, box.y + clear.y), kDesktopColour);
  const std::vector<XRectangle> input = Shape(w, ShapeInput);
  EXPECT_TRUE(InShape(input, bird.x, bird.y));
  EXPECT_FALSE(InShape(input, clear.x, clear.y));

  // The frame statistics, readable from outside.
  unsigned long frames_before = 0;
  ASSERT_TRUE(peer::WaitFor([&] {
    const std::vector<unsigned long> f = peer::Property32(w, "WcFrames", XA_CARDINAL);
    frames_before = f.empty() ? 0 : f[0];
    return frames_before > 0;
  }));
  EXPECT_TRUE(peer::WaitFor([&] {
    const std::vector<unsigned long> f = peer::Property32(w, "WcFrames", XA_CARDINAL);
    return !f.empty() && f[0] > frames_before;
  }));
  EXPECT_EQ(peer::Property32(w, "WcCpuMs", XA_CARDINAL).size(), 1u);
}

// Run on icewm's desktop (its own CTest entry): icewm's taskbar is no dock
// panel, and the bird comes to rest on its top all the same.
TEST(IceWm, RestsOnTheTopOfIcewmsTaskbar) {
  const Window taskbar = peer::FindByClass(DefaultRootWindow(peer::Connection()), "TaskBar");
  ASSERT_NE(taskbar, 0u);
  const int taskbar_top = peer::Geometry(taskbar).y;
  ASSERT_LT(taskbar_top, kScreenH);
  Program program("icewm");
  const pid_t pid = program.Start();
  Window w = 0;
  ASSERT_TRUE(peer::WaitFor([&] { return (w = BirdWindowOf(pid)) != 0 && peer::Viewable(w); }, 20));
  EXPECT_TRUE(WaitForRest(w, [&](Point p) { return Near(p.y, taskbar_top) && p.x >= 0 && p.x < 1600; }))
      << "rests at " << BirdPoint(w).x << "," << BirdPoint(w).y << ", the taskbar's top at " << taskbar_top;
}

TEST(Program, PerchesOnTheActiveWindowFollowsItAndLeavesIt) {
  Program program("perch");
  const pid_t pid = program.Start();
  Window w = 0;
  ASSERT_TRUE(peer::WaitFor([&] { return (w = BirdWindowOf(pid)) != 0 && peer::Viewable(w); }, 20));
  ASSERT_TRUE(WaitForRest(w, OnGround));

  struct Case {
    const char* how;
    void (*leave)(Window);
  };
  const Case cases[] = {{"minimised", peer::Minimise}, {"closed", peer::Destroy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const Window target = peer::MakeWindow(300, 250, 600, 400, c.how);
    ASSERT_TRUE(peer::Activate(target));
    ASSERT_TRUE(WaitForRest(w, [&](Point p) { return OnPerch(target, p); }))
        << "the bird rests at " << BirdPoint(w).x << "," << BirdPoint(w).y;
    peer::MoveTo(target, 700, 380);
    ASSERT_TRUE(peer::WaitFor([&] { return peer::Geometry(target).x > 650; }));
    ASSERT_TRUE(WaitForRest(w, [&](Point p) { return OnPerch(target, p); })) << "follows the moved window";
    c.leave(target);
    ASSERT_TRUE(WaitForRest(w, OnGround)) << "back on the panel";
    if (std::string(c.how) == "minimised") peer::Destroy(target);
  }
}

bool OnScreen(Window w) {
  const peer::Box b = peer::Geometry(w);
  return b.x < 1600 && b.y < kScreenH && b.x + b.width > 0 && b.y + b.height > 0;
}

// A window the window manager puts into the full-screen state (as wmctrl
// asks, like a video player) sends the bird off the screen, where it stays
// while the state lasts; out of the state again, the bird comes back.
TEST(Program, AFullScreenWindowSendsTheBirdAwayAndItsEndBringsItBack) {
  const char* wmctrl = std::getenv("WC_WMCTRL");
  ASSERT_TRUE(wmctrl && *wmctrl) << "no wmctrl was found at configure time";
  Program program("full-screen");
  const pid_t pid = program.Start();
  Window w = 0;
  ASSERT_TRUE(peer::WaitFor([&] { return (w = BirdWindowOf(pid)) != 0 && peer::Viewable(w); }, 20));
  ASSERT_TRUE(WaitForRest(w, OnGround));
  const Window video = peer::MakeWindow(300, 250, 600, 400, "video");
  ASSERT_TRUE(peer::Activate(video));
  const std::string state = std::string(wmctrl) + " -i -r " + std::to_string(video) + " -b ";
  ASSERT_TRUE(peer::Tool(state + "add,fullscreen"));
  ASSERT_TRUE(peer::WaitFor([&] { return !OnScreen(w); }, 30))
      << "the bird stays at " << BirdPoint(w).x << "," << BirdPoint(w).y;
  EXPECT_FALSE(peer::WaitFor([&] { return OnScreen(w); }, 3)) << "back while the window is full screen";
  ASSERT_TRUE(peer::Tool(state + "remove,fullscreen"));
  EXPECT_TRUE(peer::WaitFor([&] { return OnScreen(w); }, 10)) << "not back after the full-screen state ended";
  peer::Destroy(video);
}

TEST(Program, PointerOverTheBirdSendsItAwayButNotOverItsTransparentPixels) {
  Program program("pointer");
  const pid_t pid = program.Start();
  Window w = 0;
  ASSERT_TRUE(peer::WaitFor([&] { return (w = BirdWindowOf(pid)) != 0 && peer::Viewable(w); }, 20));
  ASSERT_TRUE(WaitForRest(w, OnGround));
  const peer::Box box = peer::Geometry(w);
  const Point rest = BirdPoint(w);

  // An unmanaged window of another program under the bird's box: it never
  // becomes the active window, so the bird stays where it is.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0x88c0d0;
  attributes.event_mask = ButtonPressMask;
  const Window below = XCreateWindow(peer::Connection(), DefaultRootWindow(peer::Connection()), box.x, box.y,
                                     static_cast<unsigned>(box.width), 100, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapWindow(peer::Connection(), below);
  XLowerWindow(peer::Connection(), below);
  XSync(peer::Connection(), False);

  const std::vector<XRectangle> input = Shape(w, ShapeInput);
  const Point clear = PointOfBox(box, input, false), drawn = PointOfBox(box, input, true);
  ASSERT_GE(clear.y, 0);
  ASSERT_LT(clear.y, 100) << "inside the window below";
  ASSERT_GE(drawn.x, 0);
  const std::string at = std::to_string(box.x + clear.x) + " " + std::to_string(box.y + clear.y);
  ASSERT_TRUE(peer::Tool("xdotool mousemove " + at + " sleep 0.2 mousemove " + at + " sleep 0.2 click 1"));
  EXPECT_TRUE(peer::WaitFor([&] { return peer::Received(below, ButtonPress); }, 5)) << "the click went through";
  // Still resting where it was, a moment later.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(BirdPoint(w).x, rest.x);
  EXPECT_EQ(BirdPoint(w).y, rest.y);

  // Onto a drawn pixel: the bird takes off. The idle animation changes the
  // shape between two reads, so the pointer goes to the middle of the body as
  // the shape is now, again each half second until the bird has gone.
  int tries = 0;
  EXPECT_TRUE(peer::WaitFor([&] {
    const Point p = BirdPoint(w);
    if (p.x != rest.x || p.y != rest.y) return true;
    if (tries++ % 25 == 0) {
      const Point body = MiddleOfShape(box, Shape(w, ShapeInput));
      const std::string x = std::to_string(box.x + body.x), y = std::to_string(box.y + body.y);
      const std::string y1 = std::to_string(box.y + body.y + 1);
      peer::Tool("xdotool mousemove " + x + " " + y + " sleep 0.1 mousemove " + x + " " + y1);
    }
    return false;
  }, 10)) << "the bird flies away from the pointer";
  peer::Tool("xdotool mousemove 5 5");
  peer::Destroy(below);
}

// An installed program's folder is read-only: its own files go to the user's
// data folder, made for the user alone, while the pack is found beside it.
TEST(Program, ItsFilesLiveInTheUsersDataFolder) {
  Program program("files", "log = 1\n");
  const std::string own = program.folder() + "/program";
  std::vector<std::string> shipped;
  for (const auto& entry : fs::directory_iterator(own)) shipped.push_back(entry.path().filename().string());
  fs::permissions(own, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const pid_t pid = program.Start();
  Window w = 0;
  EXPECT_TRUE(peer::WaitFor([&] { return (w = BirdWindowOf(pid)) != 0 && peer::Viewable(w); }, 20))
      << "the bird shows, drawn from the pack beside the program";
  const std::string working = program.folder() + "/data/windcourier";
  EXPECT_TRUE(peer::WaitFor([&] { return fs::exists(working + "/windcourier.log"); }, 30));
  EXPECT_EQ(fs::status(working).permissions() & fs::perms::all, fs::perms::owner_all);
  std::vector<std::string> after;
  for (const auto& entry : fs::directory_iterator(own)) after.push_back(entry.path().filename().string());
  EXPECT_EQ(after.size(), shipped.size()) << "nothing written beside the program";
  program.Stop();
  fs::permissions(own, fs::perms::owner_all, fs::perm_options::add);
}

TEST(Program, ASecondCopySaysTheFirstIsRunningAndEnds) {
  Program program("second");
  const pid_t first = program.Start();
  Window w = 0;
  ASSERT_TRUE(peer::WaitFor([&] { return (w = BirdWindowOf(first)) != 0 && peer::Viewable(w); }, 20));
  const pid_t second = program.Start();
  // Its message box is a window of the second copy titled "Windcourier".
  Window box = 0;
  const bool shown = peer::WaitFor(
      [&] {
        for (unsigned long c : peer::Property32(DefaultRootWindow(peer::Connection()), "_NET_CLIENT_LIST", XA_WINDOW)) {
          const std::vector<unsigned long> owner = peer::Property32(c, "_NET_WM_PID", XA_CARDINAL);
          if (owner.size() == 1 && owner[0] == static_cast<unsigned long>(second)) box = c;
        }
        return box != 0;
      },
      20);
  std::string log;
  std::getline(std::ifstream(program.folder() + "/log-1.txt"), log, '\0');
  EXPECT_TRUE(shown || log.find("Windcourier is already running!") != std::string::npos) << log;
  if (box) {
    char* title = nullptr;
    if (XFetchName(peer::Connection(), box, &title) && title) {
      EXPECT_STREQ(title, "Windcourier");
      XFree(title);
    }
    peer::Tool("xdotool windowactivate --sync " + std::to_string(box) + " key --clearmodifiers Return");
  }
  int status = -1;
  ASSERT_TRUE(Program::Ended(second, 20, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(peer::Viewable(w)) << "the first copy goes on";
  EXPECT_EQ(BirdWindowOf(second), 0u);
}

// The log's first line names the program's path, which the size change
// restarts and the autostart entry starts.
std::string LoggedProgramPath(const std::string& log_file) {
  std::ifstream log(log_file);
  std::string line;
  while (std::getline(log, line)) {
    const size_t at = line.find("[start] program ");
    if (at != std::string::npos) return line.substr(at + 16, line.find(';', at) - at - 16);
  }
  return std::string();
}

// Started by name from PATH or by a relative path from another folder, with
// spaces and accents in the program's folder, the program finds itself: its
// pack, its path for a restart, and its settings from the user's
// configuration or beside it, never from the current folder.
TEST(Program, FindsItselfHoweverItWasStarted) {
  Program program("started");
  const std::string moved = program.folder() + "/Wind Courier \u00dcn\u00efcode";
  fs::rename(program.folder() + "/program", moved);
  const std::string real = moved + "/windcourier";
  const std::string elsewhere = program.folder() + "/elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere + "/windcourier.ini") << "log = 0\nmail_feed_address = https://127.0.0.1:9/elsewhere\n";
  const std::string data = program.folder() + "/data/windcourier";

  struct Case {
    const char* how;
    std::string file, arg0, path;
    std::string program_ini, user_ini;  // beside the program; in the user's configuration
  } cases[] = {
      {"by name on PATH", "windcourier", "windcourier", moved + ":/usr/bin:/bin", "hook_frame_statistics = 1\nlog = 1\n", ""},
      {"by a relative path", "../Wind Courier \u00dcn\u00efcode/windcourier", "../Wind Courier \u00dcn\u00efcode/windcourier",
       "/usr/bin:/bin", "hook_frame_statistics = 1\nlog = 0\n", "hook_frame_statistics = 1\nlog = 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    fs::remove_all(data);
    fs::remove_all(program.folder() + "/config");
    std::ofstream(moved + "/windcourier.ini") << c.program_ini;
    if (!c.user_ini.empty()) {
      fs::create_directories(program.folder() + "/config/windcourier");
      std::ofstream(program.folder() + "/config/windcourier/windcourier.ini") << c.user_ini;
    }
    const pid_t pid = program.StartAs(c.file, c.arg0, elsewhere, c.path);
    ASSERT_GT(pid, 0);
    Window w = 0;
    EXPECT_TRUE(peer::WaitFor([&] { return (w = BirdWindowOf(pid)) != 0 && peer::Viewable(w); }, 20))
        << "the pack was found beside the program";
    ASSERT_TRUE(peer::WaitFor([&] { return !LoggedProgramPath(data + "/windcourier.log").empty(); }, 20))
        << "the log asked for by the settings that apply";
    EXPECT_EQ(LoggedProgramPath(data + "/windcourier.log"), real);
    program.Stop();
  }
}

// Copies started in the same instant: one bird, and every other copy says
// the first is running and ends.
TEST(Program, CopiesStartedTogetherGiveOneBird) {
  Program program("together");
  const pid_t copies[] = {program.Start(), program.Start(), program.Start()};
  int birds = 0;
  for (pid_t pid : copies) {
    if (peer::WaitFor([&] { return BirdWindowOf(pid) != 0; }, 10)) ++birds;
  }
  EXPECT_EQ(birds, 1);
  for (pid_t pid : copies) {
    if (BirdWindowOf(pid) != 0) continue;
    // Its message box closed, the refused copy ends.
    Window box = 0;
    peer::WaitFor(
        [&] {
          for (unsigned long c : peer::Property32(DefaultRootWindow(peer::Connection()), "_NET_CLIENT_LIST", XA_WINDOW)) {
            const std::vector<unsigned long> owner = peer::Property32(c, "_NET_WM_PID", XA_CARDINAL);
            if (owner.size() == 1 && owner[0] == static_cast<unsigned long>(pid)) box = c;
          }
          return box != 0;
        },
        20);
    if (box) peer::Tool("xdotool windowactivate --sync " + std::to_string(box) + " key --clearmodifiers Return");
    int status = -1;
    EXPECT_TRUE(Program::Ended(pid, 20, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--dist=", 0) == 0) dist_folder = a.substr(7);
    if (a.rfind("--work=", 0) == 0) work_folder = a.substr(7);
  }
  if (dist_folder.empty() || work_folder.empty() || !peer::Connection()) {
    std::fprintf(stderr, "usage: program_test --dist=FOLDER --work=FOLDER (on an X display)\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
