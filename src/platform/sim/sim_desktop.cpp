// The simulated desktop: a list of synthetic windows with rectangles, client
// origins, parents and visibility, a foreground window, the screen size, the
// monitors and the panels docked on them, answering the desktop queries of
// platform.h, and the record of requests.
#include <algorithm>
#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_internal.h"
#include "platform/sim/sim_window.h"

namespace {

// Reset replaces the whole struct with a fresh one, so the defaults here are the state each reset
// goes back to.
struct Desktop {
  int screen_width = 1600;
  int screen_height = 900;
  // Ids start at 1, so 0 can mean "no window" in foreground, taskbar and a window's parent.
  int next_id = 1;
  int foreground = 0;
  int taskbar = 0;
  std::vector<platform::Rect> monitors;  // the first is the primary; none: the screen
  std::vector<platform::Rect> panels;
  std::map<int, sim::WindowSpec> windows;
  // An entry may outlast its window when that is closed earlier. CloseWindow then finds nothing to
  // erase, and the id is not handed out again before Reset.
  std::map<int, uint64_t> closing;  // window id -> the clock time (us) at which it closes
};

Desktop desktop;
// Guards the request record alone. Callers such as WriteAutorunValue record while holding their
// own lock, so code under this one must not call back into them.
std::mutex requests_mutex;
std::vector<std::string> requests;

platform::Point ClientOriginOnScreen(const sim::WindowSpec& w) {
  return {w.rect.left + w.client_offset.x, w.rect.top + w.client_offset.y};
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What a bar lying on the monitor leaves of its work area: a wide bar cuts
// the edge (top or bottom) its middle is nearer to, a tall one the left or
// the right.
void Reserve(const platform::Rect& bar, const platform::Rect& monitor, platform::Rect* work) {
  if (!Overlap(bar, monitor)) return;
  // A square bar counts as wide.
  if (bar.right - bar.left >= bar.bottom - bar.top) {
    // Comparing sums compares twice the middles without a division. A bar from 860 to 900 on a
    // monitor from 0 to 900 gives 1760 > 900, so the work area's bottom becomes 860. A tie cuts
    // the top.
    if (bar.top + bar.bottom > monitor.top + monitor.bottom) {
      // Each cut only ever shrinks the work area, so bars on the same edge can come in any order
      // and the deepest one decides.
      if (bar.top < work->bottom) work->bottom = bar.top;
    } else if (bar.bottom > work->top) {
      work->top = bar.bottom;
    }
  } else if (bar.left + bar.right < monitor.left + monitor.right) {
    if (bar.right > work->left) work->left = bar.right;
  } else if (bar.left < work->right) {
    // A tall bar exactly in the middle ends up here, since the test for the left edge is strict.
    work->right = bar.left;
  }
}

// The monitor a window fills when full screen: the one its rectangle
// overlaps most, the primary one when it overlaps none.
platform::Rect MonitorOf(const platform::Rect& window) {
  if (desktop.monitors.empty()) return {0, 0, desktop.screen_width, desktop.screen_height};
  platform::Rect best = desktop.monitors.front();
  long best_overlap = 0;
  for (const platform::Rect& m : desktop.monitors) {
    const long across = std::min(window.right, m.right) - std::max(window.left, m.left);
    const long down = std::min(window.bottom, m.bottom) - std::max(window.top, m.top);
    // Both sides must be positive before multiplying, or a window lying diagonally off a monitor
    // (-10 by -20) would score 200. On equal overlaps the earlier monitor stays.
    if (across > 0 && down > 0 && across * down > best_overlap) {
      best = m;
      best_overlap = across * down;
    }
  }
  return best;
}

}  // namespace

namespace sim {

// The requests are cleared last, so nothing recorded by the earlier resets remains. Window ids
// start again at 1, so an id kept from before may name a new window.
void Reset() {
  desktop = Desktop{};
  ResetClock();
  ResetHostWindow();
  ClearRequests();
}

void SetScreenSize(int width, int height) {
  desktop.screen_width = width;
  desktop.screen_height = height;
}

// From the first monitor added, Monitors and MonitorOf stop using the screen size, while
// PrimaryScreenSize still reports it.
void AddMonitor(const platform::Rect& rect) { desktop.monitors.push_back(rect); }

// Later monitors move down one index, so removing index 0 makes the next one primary. Removing the
// last one left brings back the single monitor of screen size.
bool RemoveMonitor(size_t index) {
  if (index >= desktop.monitors.size()) return false;
  desktop.monitors.erase(desktop.monitors.begin() + static_cast<ptrdiff_t>(index));
  return true;
}

void AddPanel(const platform::Rect& rect) { desktop.panels.push_back(rect); }

bool RemovePanel(size_t index) {
  if (index >= desktop.panels.size()) return false;
  desktop.panels.erase(desktop.panels.begin() + static_cast<ptrdiff_t>(index));
  return true;
}

int AddWindow(const WindowSpec& spec) {
  const int id = desktop.next_id++;
  desktop.windows[id] = spec;
  return id;
}

// A second call makes the new window the taskbar, and the earlier one stays as an ordinary window.
int AddTaskbar(const platform::Rect& rect) {
  WindowSpec spec;
  spec.class_name = "taskbar";
  spec.rect = rect;
  desktop.taskbar = AddWindow(spec);
  return desktop.taskbar;
}

// CloseWindow leaves desktop.taskbar as it is, so the lookup is what turns a closed taskbar into
// 0.
int TaskbarId() { return FindWindow(desktop.taskbar) ? desktop.taskbar : 0; }

bool MoveWindow(int id, const platform::Rect& rect) {
  WindowSpec* w = FindWindow(id);
  if (!w) return false;
  w->rect = rect;
  return true;
}

bool SetVisible(int id, bool visible) {
  WindowSpec* w = FindWindow(id);
  if (!w) return false;
  w->visible = visible;
  return true;
}

bool SetFullScreen(int id, bool full_screen) {
  WindowSpec* w = FindWindow(id);
  if (!w) return false;
  w->full_screen = full_screen;
  return true;
}

bool CloseWindow(int id) {
  if (desktop.windows.erase(id) == 0) return false;
  if (desktop.foreground == id) desktop.foreground = 0;
  return true;
}

// The window closes at the first clock step that reaches the time, even with 0 ms. Calling again
// for the same id replaces the time: at 2000000 us, 500 ms gives 2500000.
void CloseWindowAfter(int id, uint32_t ms) {
  desktop.closing[id] = platform::MonotonicMicroseconds() + uint64_t{ms} * 1000u;
}

void SetForeground(int id) { desktop.foreground = id; }

// The pointer stays good while other windows are added or closed, but not after this window is
// closed or Reset runs.
WindowSpec* FindWindow(int id) {
  auto it = desktop.windows.find(id);
  return it == desktop.windows.end() ? nullptr : &it->second;
}

// The handle is the id itself cast to a pointer type, so it must go back through IdOf and never be
// dereferenced.
platform::WindowHandle Handle(int id) {
  return reinterpret_cast<platform::WindowHandle>(static_cast<uintptr_t>(id));
}

int IdOf(platform::WindowHandle window) {
  return static_cast<int>(reinterpret_cast<uintptr_t>(window));
}

void CloseDueWindows() {
  const uint64_t now = platform::MonotonicMicroseconds();
  for (auto it = desktop.closing.begin(); it != desktop.closing.end();) {
    if (now >= it->second) {
      CloseWindow(it->first);
      // CloseWindow changes only the windows and the foreground, so the iterator is still valid
      // here, and erase returns the next entry.
      it = desktop.closing.erase(it);
    } else {
      ++it;
    }
  }
}

void Record(const std::string& request) {
  std::lock_guard<std::mutex> lock(requests_mutex);
  requests.push_back(request);
}

std::vector<std::string> Requests() {
  std::lock_guard<std::mutex> lock(requests_mutex);
  return requests;
}

void ClearRequests() {
  std::lock_guard<std::mutex> lock(requests_mutex);
  requests.clear();
}

}  // namespace sim

namespace platform {

WindowHandle ForegroundWindow() { return desktop.foreground ? sim::Handle(desktop.foreground) : nullptr; }

bool TaskbarRectangle(Rect* out) {
  const sim::WindowSpec* bar = sim::FindWindow(desktop.taskbar);
  if (!bar) return false;
  *out = bar->rect;
  return true;
}

bool ProgramWindowExists(const char* name, const char* title) {
  for (const auto& entry : desktop.windows) {
    const sim::WindowSpec& w = entry.second;
    // Only top-level windows count, visible or not, and both strings must match exactly.
    if (w.parent == 0 && w.class_name == name && w.title == title) return true;
  }
  return false;
}

bool WindowExists(WindowHandle window) { return sim::FindWindow(sim::IdOf(window)) != nullptr; }

bool WindowVisible(WindowHandle window) {
  const sim::WindowSpec* w = sim::FindWindow(sim::IdOf(window));
  return w && w->visible;
}

WindowHandle ParentWindow(WindowHandle window) {
  const sim::WindowSpec* w = sim::FindWindow(sim::IdOf(window));
  return (w && w->parent) ? sim::Handle(w->parent) : nullptr;
}

bool WindowRectangle(WindowHandle window, Rect* out) {
  const sim::WindowSpec* w = sim::FindWindow(sim::IdOf(window));
  if (!w) return false;
  *out = w->rect;
  return true;
}

bool MapClientOrigin(WindowHandle window, WindowHandle parent, Point* out) {
  const sim::WindowSpec* w = sim::FindWindow(sim::IdOf(window));
  if (!w) return false;
  Point origin = ClientOriginOnScreen(*w);
  if (parent) {
    const sim::WindowSpec* p = sim::FindWindow(sim::IdOf(parent));
    if (!p) return false;
    const Point parent_origin = ClientOriginOnScreen(*p);
    origin.x -= parent_origin.x;
    origin.y -= parent_origin.y;
  }
  // A zero result is reported as false with out untouched, just like a closed window. Client
  // origins (110, 130) and (100, 100) give (10, 30), while equal origins give false.
  if (origin.x == 0 && origin.y == 0) return false;
  *out = origin;
  return true;
}

void PrimaryScreenSize(int* width, int* height) {
  *width = desktop.screen_width;
  *height = desktop.screen_height;
}

void Monitors(std::vector<Monitor>* out) {
  out->clear();
  const Rect screen{0, 0, desktop.screen_width, desktop.screen_height};
  const sim::WindowSpec* taskbar = sim::FindWindow(desktop.taskbar);
  const size_t count = desktop.monitors.empty() ? 1 : desktop.monitors.size();
  for (size_t i = 0; i < count; ++i) {
    const Rect area = desktop.monitors.empty() ? screen : desktop.monitors[i];
    Monitor m{area, area, i == 0};
    // Reserve gets the full area to choose the edge and cuts only work_area, so one bar's cut does
    // not alter which edge the next one takes.
    for (const Rect& panel : desktop.panels) Reserve(panel, area, &m.work_area);
    if (taskbar) Reserve(taskbar->rect, area, &m.work_area);
    out->push_back(m);
  }
}

bool FullScreenForeground(Rect* covered) {
  const sim::WindowSpec* w = sim::FindWindow(desktop.foreground);
  if (!w || !w->visible || !w->full_screen) return false;
  *covered = MonitorOf(w->rect);
  return true;
}

}  // namespace platform
