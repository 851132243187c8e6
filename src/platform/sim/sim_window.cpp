// The simulator's host window and message queue: the window is one more
// synthetic window on the desktop; its messages (pointer, clicks, tray,
// close, calls handed over from other threads, timed scenario events) wait in
// one queue that DrainMessages empties on the main thread. The wait of the
// frame loop lets the simulated clock run on to the due time or to the next
// timed message, whichever is first; a repaint takes the set frame time.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_window.h"

namespace {

struct Message {
  uint64_t due_us;  // carried out once the clock reaches it
  uint64_t order;   // posting order among messages due at the same time
  std::function<void()> run;
};

struct HostState {
  std::mutex mutex;
  platform::HostWindowHandlers handlers{};
  std::string name;
  int window = 0;                 // the host window's id, 0 before creation
  std::thread::id ui_thread{};    // the thread that created the host window
  std::deque<Message> queue;      // kept sorted by (due_us, order)
  uint64_t next_order = 0;
  bool quit = false;              // the quit message is queued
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

void Post(uint64_t due_us, std::function<void()> run) {
  HostState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  Message m{due_us, s.next_order++, std::move(run)};
  auto at = s.queue.begin();
  while (at != s.queue.end() && at->due_us <= due_us) ++at;
  s.queue.insert(at, std::move(m));
}

void PostNow(std::function<void()> run) { Post(platform::MonotonicMicroseconds(), std::move(run)); }

// The first message that is due, if any, taken off the queue.
bool TakeDue(std::function<void()>* run) {
  HostState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.queue.empty() || s.queue.front().due_us > platform::MonotonicMicroseconds()) return false;
  *run = std::move(s.queue.front().run);
  s.queue.pop_front();
  return true;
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

// Tray calls handed over and not yet carried out, in their order.
std::deque<std::function<void()>>& HandedOver() {
  static auto* calls = new std::deque<std::function<void()>>;
  return *calls;
}
std::mutex& HandedOverMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

void RunHandedOver() {
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(HandedOverMutex());
      if (HandedOver().empty()) return;
      call = std::move(HandedOver().front());
      HandedOver().pop_front();
    }
    call();
  }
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
    s.queue.clear();
    s.quit = false;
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
  std::lock_guard<std::mutex> lock(HandedOverMutex());
  HandedOver().clear();
}

int HostWindowId() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().window;
}

void PostAt(uint32_t tick, std::function<void()> run) {
  // The tick counter wraps: the delay is the unsigned difference from now.
  const uint32_t delay_ms = tick - platform::TickCount();
  const uint64_t now = platform::MonotonicMicroseconds();
  Post(delay_ms >= 0x80000000u ? now : now + uint64_t{delay_ms} * 1000u, std::move(run));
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
  {
    std::lock_guard<std::mutex> lock(HandedOverMutex());
    HandedOver().push_back(std::move(call));
  }
  PostNow(RunHandedOver);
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

bool DrainMessages() {
  RunHandedOver();
  std::function<void()> run;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(State().mutex);
      if (State().quit) {
        State().quit = false;
        return false;
      }
    }
    if (!TakeDue(&run)) return true;
    run();
  }
}

void PostQuit() {
  sim::Record("quit");
  std::lock_guard<std::mutex> lock(State().mutex);
  State().quit = true;
}

void WaitForMessagesUntil(uint64_t due_us) {
  uint64_t until = due_us;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().quit) return;
    if (!State().queue.empty() && State().queue.front().due_us < until) until = State().queue.front().due_us;
  }
  const uint64_t now = MonotonicMicroseconds();
  if (until > now) sim::AdvanceMicroseconds(until - now);
}

bool SetWorkingDirectory(const char* path) {
  std::error_code error;
  if (!path || !*path) return false;
  std::filesystem::current_path(path, error);
  return !error;
}

// The simulated program keeps everything in its own folder, as on Windows.
std::string WorkingFolder(const char* program_folder) { return program_folder; }
std::string ShippedDataFolder(const char* program_folder) { return std::string(program_folder) + "/Data"; }
std::string DownloaderPath(const char* program_folder) { return std::string(program_folder) + "/http.dll"; }

void PublishFrameStatistics(WindowHandle, uint32_t passes, uint32_t frames) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().passes_published = passes;
  State().frames_published = frames;
}

}  // namespace platform
