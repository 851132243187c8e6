// Perch geometry and selection on top of the platform's window queries.
#include "scene/perch.h"

#include <vector>

#include "common/random.h"
#include "scene/desktop_layout.h"
#include "scene/host_window_handle.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"

namespace {

// How many ground points GenLocation draws before it settles for the farthest
// of them: on a screen too narrow for a point 256 px away the search ends.
constexpr int kGroundDraws = 100;

// The monitors a ground point may be drawn on: of those full-screen work
// leaves open (all when it covers every one), those with room for the bird
// over their ground, or all of them when none has.
std::vector<SceneMonitor> GroundMonitors() {
  std::vector<SceneMonitor> open, roomy;
  for (const SceneMonitor& m : SceneMonitors()) {
    if (!Covered(m)) open.push_back(m);
  }
  if (open.empty()) open = SceneMonitors();
  for (const SceneMonitor& m : open) {
    if (m.ground < m.top - 0.33f * h && m.right - m.left > 0.25f * w) {
      roomy.push_back(m);
    }
  }
  return roomy.empty() ? open : roomy;
}

// A point on the ground of a monitor drawn at random (no draw when there is
// one), at least 256 px from the bird where there is room for that.
vector3f GroundPoint() {
  const std::vector<SceneMonitor> monitors = GroundMonitors();
  vector3f best;
  float best_distance = -1.0f;
  for (int i = 0; i < kGroundDraws; ++i) {
    const SceneMonitor& m = monitors.size() == 1 ? monitors.front() : monitors[NextRandom() % monitors.size()];
    const vector3f p(rand_intvf(m.left + 0.125f * w, m.right - 0.125f * w, 10.0f), m.ground, 0.0f);
    const float d = magnitude(position, p);
    if (d >= 256.0f) return p;
    if (d > best_distance) {
      best = p;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

bool GetWindowPos(platform::WindowHandle _hWnd, float& x, float& y, float& W, float& H) {
  const platform::WindowHandle parent = platform::ParentWindow(_hWnd);
  platform::Rect rect;
  if (!platform::WindowRectangle(_hWnd, &rect)) return false;
  platform::Point origin;
  if (!platform::MapClientOrigin(_hWnd, parent, &origin)) return false;
  W = static_cast<float>(rect.right - rect.left);
  H = static_cast<float>(rect.top - rect.bottom);
  x = static_cast<float>(origin.x);
  y = static_cast<float>(sh - origin.y);
  return true;
}

bool IsPointInsideWindow(platform::WindowHandle _hWnd, vector3f p) {
  float x, y, W, H;
  if (!GetWindowPos(_hWnd, x, y, W, H)) return false;
  return x <= p.x && p.x <= x + W && y + H <= p.y && p.y <= y;
}

bool IsValidLocation(vector3f p) { return OnAMonitor(p); }

vector3f PerchPoint(float x, float y, float W, float H, int which) {
  const float px = (which == kUpperLeft || which == kLowerLeft) ? x + 0.1f * W : x + 0.9f * W - 10.0f * scale;
  const float py = (which == kUpperLeft || which == kUpperRight) ? y : y + H + 40.0f;
  return vector3f(px, py, 0.0f);
}

bool ValidateWindow(platform::WindowHandle hwnd) {
  if (!hwnd) return false;
  if (hwnd == main_hwnd) return false;
  if (!platform::WindowExists(hwnd)) return false;
  if (!platform::WindowVisible(hwnd)) return false;
  float x, y, W, H;
  if (!GetWindowPos(hwnd, x, y, W, H)) return false;
  bool any_valid = false;
  for (int which = kUpperLeft; which < kPerchCornerCount && !any_valid; ++which) {
    any_valid = IsValidLocation(PerchPoint(x, y, W, H, which));
  }
  if (!any_valid) return false;
  const float top = DesktopTop();
  if (!(0.0f < y && y < top && W < sw - DesktopLeft() && -H < top)) return false;
  const platform::WindowHandle foreground = platform::ForegroundWindow();
  if (foreground && foreground != hwnd && IsPointInsideWindow(foreground, position)) return false;
  return true;
}

void GenLocation(vector3f& p) {
  if (track_window) {
    float x = 0.0f, y = 0.0f, W = 0.0f, H = 0.0f;
    GetWindowPos(track_window, x, y, W, H);
    for (int tried = 0; tried < kPerchCornerCount; ++tried) {
      const vector3f candidate = PerchPoint(x, y, W, H, corner);
      if (IsValidLocation(candidate)) {
        p = candidate;
        return;
      }
      corner = (corner + 1) % kPerchCornerCount;
      update_corner = 0.0f;
    }
    track_window = nullptr;
  }
  p = GroundPoint();
}
