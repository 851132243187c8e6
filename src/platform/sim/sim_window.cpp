// The simulator's host window: one more synthetic window on the desktop,
// whose user actions (pointer, clicks, tray, close) are posted to the
// message queue (sim_loop.cpp) as calls of the core's handlers; a repaint
// takes the set frame time.
//
// What this backend does differently:
// - Nothing reaches a real desktop: every request is recorded
//   (sim::Requests) and the desktop is what the control side built (sim.h).
// - The clock runs only when told: a repaint takes the set frame time, a wait
//   and a sleep move it on instead of blocking.
// - The user's menu choices, dialog steps and a refused autorun are scripted
//   (sim_choices.h); a message box returns at once.
// - Calls marked "any thread" are made at once or handed to the main thread,
//   as a test chooses; menu choices come at once or later, likewise
//   (sim_window.h).
// - Child processes and sealing are the real POSIX ones on Linux.
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_internal.h"
#include "platform/sim/sim_window.h"

namespace {

struct HostState {
  std::mutex mutex;
  platform::HostWindowHandlers handlers{};
  std::string name;
  int window = 0;                 // the host window's id, 0 before creation
  std::thread::id ui_thread{};    // the thread that created the host window
  bool hand_over_tray = false;    // tray calls from other threads go to the queue
  bool menu_later = false;        // the menu's choice is reported later
  uint32_t frame_ms = 0;          // simulated time a repaint takes
  std::function<void()> before_paint, after_paint;
  sim::Placement placement{0, 0};
  uint32_t placements = 0;
  uint32_t frames_published = 0;
  uint32_t passes_published = 0;
};

HostState& State() {
  static HostState* state = new HostState;  // used by the polling thread until the end
  return *state;
}

platform::HostWindowHandlers Handlers() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().handlers;
}

bool OnUiThread() {
  HostState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.window == 0 || s.ui_thread == std::this_thread::get_id();
}

}  // namespace

namespace sim {

void ResetHostWindow() {
  HostState& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.handlers = platform::HostWindowHandlers{};
    s.name.clear();
    s.window = 0;
    s.ui_thread = std::thread::id{};
    s.hand_over_tray = false;
    s.menu_later = false;
    s.frame_ms = 0;
    s.before_paint = nullptr;
    s.after_paint = nullptr;
    s.placement = {0, 0};
    s.placements = 0;
    s.frames_published = 0;
    s.passes_published = 0;
  }
  SetTrayHostRuns(true);
  ResetMessageQueue();
}

int HostWindowId() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().window;
}

void PostClose() {
  PostNow([] {
    if (auto close = Handlers().close) close();
  });
}

void PostPointerMove(int x, int y) {
  PostNow([x, y] {
    if (auto moved = Handlers().pointer_moved) moved(x, y);
  });
}

void PostButtonDown(bool left) {
  PostNow([left] {
    const platform::HostWindowHandlers h = Handlers();
    if (left && h.left_button_down) h.left_button_down();
    if (!left && h.right_button_down) h.right_button_down();
  });
}

void PostTrayClick(platform::TrayClick click) {
  PostNow([click] {
    if (auto tray = Handlers().tray_icon) tray(click);
  });
}

void PostTaskbarRestarted() {
  PostNow([] {
    if (auto restarted = Handlers().taskbar_restarted) restarted();
  });
}

void SetFrameTime(uint32_t ms) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().frame_ms = ms;
}

void SetPaintHooks(std::function<void()> before, std::function<void()> after) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().before_paint = std::move(before);
  State().after_paint = std::move(after);
}

Placement LastPlacement() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().placement;
}

uint32_t PlacementsMade() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().placements;
}

void SetTrayCallsHandedOver(bool hand_over) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().hand_over_tray = hand_over;
}

void CallOnUiThread(std::function<void()> call) {
  if (OnUiThread()) {
    RunHandedOver();  // what other threads handed over comes first
    call();
    return;
  }
  bool hand_over;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    hand_over = State().hand_over_tray;
  }
  if (!hand_over) {
    call();
    return;
  }
  HandOver(std::move(call));
}

bool OnUiThreadNow() { return OnUiThread(); }

void SetMenuChoiceLater(bool later) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().menu_later = later;
}

bool MenuChoiceLater() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().menu_later;
}

void PostMenuCommand(int command) {
  PostNow([command] {
    if (auto chosen = Handlers().menu_command) chosen(command);
  });
}

uint32_t FramesPublished() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().frames_published;
}

uint32_t PassesPublished() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().passes_published;
}

}  // namespace sim

namespace platform {

bool RegisterHostWindowClass(const char* name, const HostWindowHandlers& handlers) {
  HostState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.handlers = handlers;
  s.name = name;
  sim::Record(std::string("register ") + name);
  return true;
}

WindowHandle CreateHostWindow(const char* name, const char* title, int width, int height) {
  sim::WindowSpec spec;
  spec.class_name = name;
  spec.title = title;
  spec.rect = {0, 0, width, height};
  const int id = sim::AddWindow(spec);
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().window = id;
    State().ui_thread = std::this_thread::get_id();
  }
  sim::Record("create-window " + std::to_string(width) + "x" + std::to_string(height));
  const HostWindowHandlers h = Handlers();
  if (h.created) h.created();
  if (h.resized) h.resized(width, height);
  return sim::Handle(id);
}

void SetBlackColourKey(WindowHandle) { sim::Record("colour-key black"); }

void PlaceHostWindow(WindowHandle window, int x, int y, int width, int height) {
  sim::MoveWindow(sim::IdOf(window), {x, y, x + width, y + height});
  std::lock_guard<std::mutex> lock(State().mutex);
  State().placement = {x, y};
  ++State().placements;
}

void RepaintHostWindow(WindowHandle) {
  std::function<void()> before, after;
  uint32_t frame_ms;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    before = State().before_paint;
    after = State().after_paint;
    frame_ms = State().frame_ms;
  }
  if (before) before();
  if (auto paint = Handlers().paint) paint();
  if (after) after();
  sim::AdvanceTicks(frame_ms);
}

void BringToFront(WindowHandle window) { sim::Record("front owner=" + std::to_string(sim::IdOf(window))); }

void PublishFrameStatistics(WindowHandle, uint32_t passes, uint32_t frames) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().passes_published = passes;
  State().frames_published = frames;
}

}  // namespace platform
