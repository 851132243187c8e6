// Event verbs: each has an argument pattern checked before the run and a
// handler that changes the simulated desktop or the program's inputs. New
// inputs (e.g. a scripted mail feed) add a row to kVerbs.
#include "tools/sim/events.h"

#include <cctype>
#include <cstdlib>

#include "common/notification.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_surface.h"
#include "platform/sim/sim_window.h"
#include "scene/scene_state.h"
#include "tools/sim/scripted_feed.h"

namespace {

using Args = std::vector<std::string>;

// Reads as many leading digits as there are and gives 0 when there are none. It reports no error,
// so the handlers rely on CheckEvents having passed each word through IsInt first.
int Int(const std::string& word) { return static_cast<int>(std::strtol(word.c_str(), nullptr, 10)); }

// Looks up without inserting, so a scenario id that has no entry gives 0, the value that also
// stands for no window. Closing a window leaves its entry in the map.
int SimId(const SimWorld& world, const std::string& word) {
  auto it = world.sim_id.find(Int(word));
  return it == world.sim_id.end() ? 0 : it->second;
}

// Scenario window ids start at 1, so the word "0" can't name a window and is free to mean that
// none is in the foreground.
void Foreground(const Args& a, uint32_t, SimWorld* world) {
  sim::SetForeground(Int(a[0]) == 0 ? 0 : SimId(*world, a[0]));
}

void Move(const Args& a, uint32_t, SimWorld* world) {
  sim::MoveWindow(SimId(*world, a[0]), {Int(a[1]), Int(a[2]), Int(a[3]), Int(a[4])});
}

// Keeps the top left corner and takes the arguments as the new width and height: a window at left
// 100, top 50 given "300 200" gets right 400 and bottom 250.
void Resize(const Args& a, uint32_t, SimWorld* world) {
  const int id = SimId(*world, a[0]);
  if (sim::WindowSpec* spec = sim::FindWindow(id)) {
    const platform::Rect r = spec->rect;
    sim::MoveWindow(id, {r.left, r.top, r.left + Int(a[1]), r.top + Int(a[2])});
  }
}

// Only records the drag; AdvanceDrags does the moving before each repaint. The rectangle is taken
// now and every later position is computed from it, so a resize or move of the same window during
// the drag is overwritten by the drag's next step.
void Drag(const Args& a, uint32_t now, SimWorld* world) {
  const sim::WindowSpec* spec = sim::FindWindow(SimId(*world, a[0]));
  if (!spec) return;
  world->drags.push_back({Int(a[0]), spec->rect, Int(a[1]), Int(a[2]), now, static_cast<uint32_t>(Int(a[3]))});
}

void Hide(const Args& a, uint32_t, SimWorld* world) { sim::SetVisible(SimId(*world, a[0]), false); }
void Show(const Args& a, uint32_t, SimWorld* world) { sim::SetVisible(SimId(*world, a[0]), true); }
void Close(const Args& a, uint32_t, SimWorld* world) { sim::CloseWindow(SimId(*world, a[0])); }
void FullScreen(const Args& a, uint32_t, SimWorld* world) { sim::SetFullScreen(SimId(*world, a[0]), a[1] == "on"); }

// The pointer and the buttons reach the program as the host window's messages.
// A touch puts the pointer on the drawn pixel nearest the window's centre in
// the last presented frame (the centre itself before any frame).
void Touch(const Args&, uint32_t, SimWorld*) {
  const sim::SurfaceFrame& frame = sim::LastPresentedFrame();
  int best_x = frame.width / 2, best_y = frame.height / 2;
  // Negative means no drawn pixel has been found yet; a real squared distance is 0 or more.
  long best = -1;
  for (int row = 0; row < frame.height; ++row) {
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t* p = frame.Pixel(x, row);
      // A pixel counts as drawn when any of its first three bytes is nonzero, so pure black is
      // passed over like the empty background.
      if (!p[0] && !p[1] && !p[2]) continue;
      const int y = frame.height - 1 - row;  // rows are stored bottom-up
      const long dx = x - frame.width / 2, dy = y - frame.height / 2;
      // Squared distances order the pixels just as real distances would, without a square root.
      // The strict comparison keeps the first of several equally near pixels, in stored row order.
      if (best < 0 || dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        best_x = x;
        best_y = y;
      }
    }
  }
  sim::PostPointerMove(best_x, best_y);
}
void RightClick(const Args&, uint32_t, SimWorld*) { sim::PostButtonDown(false); }
void Click(const Args&, uint32_t, SimWorld*) { sim::PostButtonDown(true); }

// Publishes a request the way the polling thread does: the fields first,
// spawn_notify last.
void Notify(const Args& a, uint32_t, SimWorld*) {
  // The third argument is optional, and leaving it out asks for sound.
  const bool sound = a.size() < 3 || a[2] == "sound";
  notify_id.store(Int(a[0]));
  notify_value.store(Int(a[1]));
  // The sounds setting is read when the event runs, so an earlier "sounds off" silences this
  // request even if it says "sound".
  spawn_notify_sound.store(sound && notify_sounds.load());
  spawn_notify.store(true, std::memory_order_release);
}

// Lowers the flag only; the id, value and sound of the last request stay as they were.
void Clear(const Args&, uint32_t, SimWorld*) { spawn_notify.store(false, std::memory_order_release); }
// One cycle of the real poller against a mail feed reporting a[0] unread
// (negative: the fetch fails), through the stand-in downloader.
void Mail(const Args& a, uint32_t, SimWorld*) { RunScriptedMailCycle(Int(a[0])); }
// Sets the same variable that StartFreshProcess fills from the scenario's away setting.
void Away(const Args& a, uint32_t, SimWorld*) { take_off = a[0] == "on"; }
void Sounds(const Args& a, uint32_t, SimWorld*) { notify_sounds = a[0] == "on"; }
// The step is held in two places, the world's copy and the simulator's frame time, and both have
// to change together.
void Step(const Args& a, uint32_t, SimWorld* world) {
  world->step_ms = static_cast<uint32_t>(Int(a[0]));
  sim::SetFrameTime(world->step_ms);
}
// Only queues the name. The pictures are taken after the repaint that follows, and the list is
// then emptied whether or not a picture folder was given.
void Snapshot(const Args& a, uint32_t, SimWorld* world) { world->snapshots_due.push_back(a[0]); }
// The monitor a[0] (1 the first of those still there, in the scenario's order) is taken away.
void Unplug(const Args& a, uint32_t, SimWorld*) { sim::RemoveMonitor(static_cast<size_t>(Int(a[0]) - 1)); }

// Argument patterns: W a scenario window id, F a window id or 0, I an
// integer, P a positive integer, O on|off, S sound|silent, N a file-name word.
struct Verb {
  const char* name;
  // One letter per argument, in order; its length is also the largest number of arguments the verb
  // takes.
  const char* pattern;
  size_t required;  // the leading pattern letters that must be present
  // Handlers index their arguments without testing the count, so "required" must cover each one a
  // handler reads unconditionally.
  void (*apply)(const Args&, uint32_t now_ms, SimWorld*);
};

// Only notify has an optional argument, its third. A pattern can't express a rule that depends on
// earlier events, so the monitor count for unplug is checked separately in CheckEvents.
const Verb kVerbs[] = {
    {"foreground", "F", 1, Foreground},
    {"move", "WIIII", 5, Move},
    {"resize", "WPP", 3, Resize},
    {"drag", "WIIP", 4, Drag},
    {"hide", "W", 1, Hide},
    {"show", "W", 1, Show},
    {"close", "W", 1, Close},
    {"fullscreen", "WO", 2, FullScreen},
    {"touch", "", 0, Touch},
    {"rightclick", "", 0, RightClick},
    {"click", "", 0, Click},
    {"notify", "IIS", 2, Notify},
    {"clear", "", 0, Clear},
    {"mail", "I", 1, Mail},
    {"away", "O", 1, Away},
    {"sounds", "O", 1, Sounds},
    {"step", "P", 1, Step},
    {"snapshot", "N", 1, Snapshot},
    {"unplug", "P", 1, Unplug},
};

const Verb* FindVerb(const std::string& name) {
  for (const Verb& v : kVerbs)
    if (name == v.name) return &v;
  return nullptr;
}

// The whole word has to be a number: "12x" leaves end at the x and fails. An empty word needs its
// own test, because strtol would give 0 with end at the terminator and so look like a valid 0.
bool IsInt(const std::string& word, long min, long max) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  return *end == '\0' && v >= min && v <= max;
}

bool WordFits(char kind, const std::string& word, const Scenario& s, std::string* why) {
  // Searches the scenario's list, not the running desktop, so a window that an earlier event
  // closes still counts as known.
  auto known = [&](int id) {
    for (const ScenarioWindow& w : s.windows)
      if (w.id == id) return true;
    return false;
  };
  switch (kind) {
    case 'W':
    case 'F':
      // The lower limit makes W refuse 0 while F lets it through; the next test then skips the
      // lookup for 0, which is in no window list.
      if (!IsInt(word, kind == 'F' ? 0 : 1, 1000000)) return *why = "window id expected, got \"" + word + "\"", false;
      if (Int(word) != 0 && !known(Int(word))) return *why = "no window " + word + " in the scenario", false;
      return true;
    case 'I':
      return IsInt(word, -100000, 100000) || (*why = "integer expected, got \"" + word + "\"", false);
    case 'P':
      return IsInt(word, 1, 3600000) || (*why = "positive integer expected, got \"" + word + "\"", false);
    case 'O':
      return word == "on" || word == "off" || (*why = "on or off expected", false);
    case 'S':
      return word == "sound" || word == "silent" || (*why = "sound or silent expected", false);
    case 'N':
      // The name becomes part of a picture's file name, so separators and dots are refused, as in
      // "a/b". The cast is needed because isalnum is undefined for negative char values.
      for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
          return *why = "name of letters, digits, - and _ expected", false;
      return !word.empty();
  }
  return false;
}

}  // namespace

void BuildDesktop(const Scenario& scenario, SimWorld* world) {
  // Simulator and world are emptied together, so no ids, drags or queued snapshots of an earlier
  // run remain.
  sim::Reset();
  *world = SimWorld{};
  world->step_ms = scenario.step_ms;
  sim::SetScreenSize(scenario.screen_w, scenario.screen_h);
  if (scenario.has_taskbar) world->taskbar = sim::AddTaskbar(scenario.taskbar);
  for (const platform::Rect& m : scenario.monitors) sim::AddMonitor(m);
  for (const platform::Rect& p : scenario.panels) sim::AddPanel(p);
  // Owners first, so a parent's simulator id exists when its children are added.
  std::vector<const ScenarioWindow*> pending;
  for (const ScenarioWindow& w : scenario.windows) pending.push_back(&w);
  // Each pass adds the windows whose parent already exists. With 3 owned by 2, 2 owned by 1, and 1
  // listed last, the passes add 1, then 2, then 3. The loop ends only if each owner chain reaches
  // a top-level window, which ParseScenario checks.
  while (!pending.empty()) {
    for (auto it = pending.begin(); it != pending.end();) {
      const ScenarioWindow& w = **it;
      if (w.parent != 0 && !world->sim_id.count(w.parent)) {
        ++it;
        continue;
      }
      sim::WindowSpec spec;
      spec.class_name = w.class_name;
      spec.title = w.title;
      spec.rect = w.rect;
      spec.client_offset = w.client;
      // The scenario's parent id is translated, since the simulator knows windows by its own ids.
      spec.parent = w.parent ? world->sim_id[w.parent] : 0;
      spec.visible = w.visible;
      const int id = sim::AddWindow(spec);
      world->sim_id[w.id] = id;
      world->scenario_id[id] = w.id;
      it = pending.erase(it);
    }
  }
  // Comes last because the window's simulator id exists only after the loop above.
  sim::SetForeground(scenario.foreground ? world->sim_id[scenario.foreground] : 0);
}

// Walks the events in the order ParseScenario sorted them, which the monitor count depends on, and
// stops at the first bad one. A scenario without monitor statements starts at 0, so an unplug in
// it is refused.
bool CheckEvents(const Scenario& scenario, std::string* error) {
  size_t monitors = scenario.monitors.size();  // those still there, events in time order
  for (const ScenarioEvent& e : scenario.events) {
    const Verb* verb = FindVerb(e.verb);
    std::string why;
    const size_t max = verb ? std::string(verb->pattern).size() : 0;
    if (!verb) why = "unknown event \"" + e.verb + "\"";
    else if (e.args.size() < verb->required || e.args.size() > max)
      why = e.verb + " takes " + std::to_string(verb->required) +
            (max > verb->required ? " to " + std::to_string(max) : "") + " arguments";
    // An unknown verb or a wrong count has already filled why, so the loop touches neither a null
    // verb nor a letter past the pattern's end.
    for (size_t i = 0; why.empty() && i < e.args.size(); ++i) WordFits(verb->pattern[i], e.args[i], scenario, &why);
    if (why.empty() && e.verb == "unplug") {
      // Numbers refer to the monitors left at that time. With three, "unplug 3" passes and leaves
      // two; a second "unplug 3" fails, "unplug 1" passes, and after that the last one can't be
      // removed.
      if (static_cast<size_t>(Int(e.args[0])) > monitors || monitors < 2)
        why = "unplug needs a monitor of that number and one to remain";
      else
        --monitors;
    }
    if (!why.empty()) {
      *error = "line " + std::to_string(e.line) + ": " + why;
      return false;
    }
  }
  return true;
}

// An unknown verb does nothing, and arguments are not checked again here.
void ApplyEvent(const ScenarioEvent& event, uint32_t now_ms, SimWorld* world) {
  if (const Verb* verb = FindVerb(event.verb)) verb->apply(event.args, now_ms, world);
}

void AdvanceDrags(uint32_t now_ms, SimWorld* world) {
  for (auto it = world->drags.begin(); it != world->drags.end();) {
    const SimWorld::Drag& d = *it;
    const uint32_t elapsed = now_ms - d.start_ms;
    // The fraction stops at 1, so a late frame puts the window at the end of the drag, not past
    // it. A drag of 200 pixels over 1000 ms is at 0.25 after 250 ms, an offset of 50.
    const double f = elapsed >= d.duration_ms ? 1.0 : static_cast<double>(elapsed) / d.duration_ms;
    // Offsets are cut toward zero but always taken from the starting rectangle, so the rounding
    // doesn't add up over the frames.
    const int dx = static_cast<int>(d.dx * f), dy = static_cast<int>(d.dy * f);
    const bool moved = sim::MoveWindow(world->sim_id[d.id], {d.from.left + dx, d.from.top + dy,
                                                             d.from.right + dx, d.from.bottom + dy});
    // A drag also ends when MoveWindow returns false. Erasing yields the next element, so the loop
    // header must not advance; d is invalid from here on.
    it = (!moved || f >= 1.0) ? world->drags.erase(it) : it + 1;
  }
}

int ScenarioWindowId(const SimWorld& world, platform::WindowHandle window) {
  if (!window) return 0;
  const int id = sim::IdOf(window);
  auto it = world.scenario_id.find(id);
  // Scenario ids are positive, so the minus sign keeps other windows apart from them: simulator id
  // 7 without a scenario id shows as -7.
  return it == world.scenario_id.end() ? -id : it->second;
}
