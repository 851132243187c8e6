// The monitors in scene coordinates and the ground line of each.
#include "scene/desktop_layout.h"

#include <algorithm>

#include "common/program_state.h"
#include "scene/scene_state.h"

namespace {

// Turns the platform's monitor list, whose y grows downwards, into scene_monitors, whose heights
// grow upwards from the lowest monitor edge; the position queries walk that list. The covered area
// is kept apart as a screen rectangle and is compared with a monitor only when a query asks. That
// comparison converts through sh, so sh has to hold the vertical extent of the latest reading for
// the two to match. While no monitors have been read, the queries work on a single monitor built
// from the scene's globals.
#define WC_DESKTOP_LAYOUT_STATE(X)                    \
  X(std::vector<SceneMonitor>, scene_monitors, )      \
  X(std::vector<platform::Monitor>, read_monitors, )  \
  X(std::vector<platform::Monitor>, fresh_monitors, ) \
  X(bool, layout_changed, false)                      \
  X(bool, cover_set, false)                           \
  X(platform::Rect, cover_area, )
WC_DESKTOP_LAYOUT_STATE(WC_DEFINE_STATE)

bool SameRect(const platform::Rect& a, const platform::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Compares entry by entry, so the same monitors listed in another order count as a change, and so
// does a work area that alone grew or shrank.
bool SameLayout(const std::vector<platform::Monitor>& a, const std::vector<platform::Monitor>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameRect(a[i].area, b[i].area) || !SameRect(a[i].work_area, b[i].work_area)) return false;
  }
  return true;
}

// The monitors read last, or before the first reading one monitor of sw x sh
// whose ground is ground (the one the scene's globals describe).
struct MonitorSpan {
  const SceneMonitor* first;
  size_t count;
  const SceneMonitor* begin() const { return first; }
  const SceneMonitor* end() const { return first + count; }
};

// The span owns nothing: it points into scene_monitors or at the caller's whole_screen, which must
// outlive the loop. It holds at least one monitor, so GroundAt always finds a nearest one.
MonitorSpan CurrentMonitors(SceneMonitor* whole_screen) {
  if (!scene_monitors.empty()) return {scene_monitors.data(), scene_monitors.size()};
  *whole_screen = {0.0f, static_cast<float>(sw), 0.0f, static_cast<float>(sh), ground};
  return {whole_screen, 1};
}

// Whether any pixel of the rectangle (screen coordinates) shows on the monitor.
bool MeetsMonitor(const platform::Rect& r, const SceneMonitor& m) {
  // Back to screen y: with sh 1080, a monitor from height 180 to 1080 spans y 0 to 900. The strict
  // comparisons below keep rectangles that only share an edge from meeting.
  const float top = static_cast<float>(sh) - m.top, bottom = static_cast<float>(sh) - m.bottom;
  return r.left < m.right && m.left < r.right && r.top < bottom && top < r.bottom;
}

}  // namespace

WC_REGISTER_STATE(desktop_layout, WC_DESKTOP_LAYOUT_STATE)

int MonitorGround(const platform::Monitor& monitor, const platform::Rect* taskbar) {
  const platform::Rect& m = monitor.area;
  if (taskbar) {
    const platform::Rect& bar = *taskbar;
    const int middle_x = (bar.left + bar.right) / 2;
    const bool wide = bar.right - bar.left > bar.bottom - bar.top;
    // The half-open x range gives a bar centred on a shared edge to the right-hand monitor alone.
    const bool on_monitor = m.left <= middle_x && middle_x < m.right && m.top < bar.top && bar.top < m.bottom;
    // Compares doubled middles, which avoids rounding: a bar from 1040 to 1080 on a monitor from 0
    // to 1080 gives 2120 > 1080.
    const bool in_lower_half = bar.top + bar.bottom > m.top + m.bottom;
    if (wide && on_monitor && in_lower_half) return bar.top;
  }
  return monitor.work_area.bottom;
}

void GetDesktopResolution(int& horizontal, int& vertical) {
  platform::Monitors(&fresh_monitors);
  const std::vector<platform::Monitor>& monitors = fresh_monitors;
  platform::Rect bar;
  const bool has_taskbar = platform::TaskbarRectangle(&bar);
  int right = 0, bottom = 0;
  for (const platform::Monitor& m : monitors) {
    right = std::max(right, m.area.right);
    bottom = std::max(bottom, m.area.bottom);
  }
  horizontal = right;
  vertical = bottom;
  scene_monitors.clear();
  for (const platform::Monitor& m : monitors) {
    // Measured from the bottom just computed, not from sh, which may still hold the previous
    // extent. With bottom 1080 and a taskbar top at 1040, the ground is at height 40.
    const float ground = static_cast<float>(bottom - MonitorGround(m, has_taskbar ? &bar : nullptr));
    scene_monitors.push_back({static_cast<float>(m.area.left), static_cast<float>(m.area.right),
                              static_cast<float>(bottom - m.area.bottom), static_cast<float>(bottom - m.area.top),
                              ground});
  }
  // Has to come before read_monitors is overwritten, or both lists would be equal. Each reading
  // sets the flag anew, so a change is reported until the next reading only.
  layout_changed = !read_monitors.empty() && !SameLayout(read_monitors, monitors);
  read_monitors = fresh_monitors;
}

bool LayoutChanged() { return layout_changed; }

std::vector<SceneMonitor> SceneMonitors() {
  SceneMonitor whole_screen;
  const MonitorSpan monitors = CurrentMonitors(&whole_screen);
  return std::vector<SceneMonitor>(monitors.begin(), monitors.end());
}

float GroundAt(const vector3f& p) {
  const SceneMonitor* below = nullptr;  // the highest ground not above p
  const SceneMonitor* above = nullptr;  // the lowest ground above p
  const SceneMonitor* nearest = nullptr;
  float nearest_distance = 0.0f;
  SceneMonitor whole_screen;
  // With grounds at 40 and 1120 on stacked monitors, a point at height 1500 gets 1120, one at 600
  // gets 40, and one at 10 also gets 40, through above.
  for (const SceneMonitor& m : CurrentMonitors(&whole_screen)) {
    if (m.left <= p.x && p.x < m.right) {
      if (m.ground <= p.y) {
        if (!below || m.ground > below->ground) below = &m;
      } else if (!above || m.ground < above->ground) {
        above = &m;
      }
    }
    const float distance = p.x < m.left ? m.left - p.x : std::max(0.0f, p.x - m.right);
    // On equal distances the monitor listed first wins.
    if (!nearest || distance < nearest_distance) {
      nearest = &m;
      nearest_distance = distance;
    }
  }
  if (below) return below->ground;
  if (above) return above->ground;
  return nearest->ground;
}

// Copies the rectangle, so the caller need not keep it; null leaves the old one in place but
// switched off by cover_set.
void CoverArea(const platform::Rect* covered) {
  cover_set = covered != nullptr;
  if (covered) cover_area = *covered;
}

bool Covered(const SceneMonitor& monitor) { return cover_set && MeetsMonitor(cover_area, monitor); }

bool AllMonitorsCovered() {
  SceneMonitor whole_screen;
  for (const SceneMonitor& m : CurrentMonitors(&whole_screen)) {
    if (!Covered(m)) return false;
  }
  return true;
}

bool OnACoveredMonitor(const vector3f& p) {
  SceneMonitor whole_screen;
  for (const SceneMonitor& m : CurrentMonitors(&whole_screen)) {
    if (Covered(m) && m.left <= p.x && p.x < m.right && m.bottom <= p.y && p.y < m.top) return true;
  }
  return false;
}

bool OnAMonitor(const vector3f& p) {
  SceneMonitor whole_screen;
  for (const SceneMonitor& m : CurrentMonitors(&whole_screen)) {
    if (Covered(m)) continue;
    // With h 300 the point must be more than 99 below the top edge.
    if (m.left <= p.x && p.x < m.right && m.ground <= p.y && p.y < m.top - 0.33f * h) return true;
  }
  return false;
}

bool MeetsAMonitor(const platform::Rect& r) {
  SceneMonitor whole_screen;
  for (const SceneMonitor& m : CurrentMonitors(&whole_screen)) {
    if (MeetsMonitor(r, m)) return true;
  }
  return false;
}

float DesktopTop() {
  float top = 0.0f;
  SceneMonitor whole_screen;
  for (const SceneMonitor& m : CurrentMonitors(&whole_screen)) top = std::max(top, m.top);
  return top;
}

float DesktopLeft() {
  float left = 0.0f;
  SceneMonitor whole_screen;
  for (const SceneMonitor& m : CurrentMonitors(&whole_screen)) left = std::min(left, m.left);
  return left;
}

// Asks the platform directly, so the result does not depend on an earlier GetDesktopResolution and
// the layout state stays untouched.
void PrimaryMonitorSize(int* width, int* height) {
  std::vector<platform::Monitor> monitors;
  platform::Monitors(&monitors);
  const platform::Monitor& primary = monitors.front();
  *width = primary.area.right - primary.area.left;
  *height = primary.area.bottom - primary.area.top;
}
