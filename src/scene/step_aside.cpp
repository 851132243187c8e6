// Stepping aside for full-screen work and for the menu's hour.
#include "scene/step_aside.h"

#include <cstdint>

#include "common/program_state.h"
#include "scene/desktop_layout.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kFullScreenCheckMs = 200;  // the desktop is asked at most this often
constexpr uint32_t kHideMs = 60u * 60u * 1000u;

// Main thread only. The ticks are platform::TickCount's; differences of
// them stay right across its wrap.
#define WC_STEP_ASIDE_STATE(X)              \
  X(bool, full_screen_work, false)          \
  X(platform::Rect, full_screen_area, )     \
  X(bool, full_screen_asked, false)         \
  X(uint32_t, full_screen_asked_tick, 0)    \
  X(bool, hide_running, false)              \
  X(uint32_t, hide_start_tick, 0)           \
  X(bool, stepped_aside, false)
WC_STEP_ASIDE_STATE(WC_DEFINE_STATE)

}  // namespace

WC_REGISTER_STATE(step_aside, WC_STEP_ASIDE_STATE)

bool HiddenForAnHour() { return hide_running && platform::TickCount() - hide_start_tick < kHideMs; }

void HideForAnHour() {
  hide_running = true;
  hide_start_tick = platform::TickCount();
}

void ShowNow() { hide_running = false; }

bool UpdateStepAside() {
  const uint32_t now = platform::TickCount();
  if (!full_screen_asked || now - full_screen_asked_tick >= kFullScreenCheckMs) {
    full_screen_work = platform::FullScreenForeground(&full_screen_area);
    full_screen_asked = true;
    full_screen_asked_tick = now;
  }
  CoverArea(full_screen_work ? &full_screen_area : nullptr);
  if (hide_running && !HiddenForAnHour()) hide_running = false;
  const bool was_aside = stepped_aside;
  stepped_aside = (full_screen_work && AllMonitorsCovered()) || hide_running;
  return was_aside && !stepped_aside;
}

bool SteppingAside() { return stepped_aside; }
