// The simulator's popup menu, program restart and autorun value: the menu
// keeps what it was filled with and returns scripted choices; everything
// asked is recorded ("menu-track owner=1", "start-copy PATH", ...).
#include <deque>
#include <mutex>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"
#include "platform/sim/sim_window.h"

namespace {

struct MenuState {
  std::mutex mutex;
  std::vector<platform::MenuEntry> main_menu, submenu;
  std::deque<int> choices;
  bool autorun_writable = true;
  std::string autorun_value;
};

MenuState& State() {
  static MenuState state;
  return state;
}

std::string Owner(platform::WindowHandle window) { return "owner=" + std::to_string(sim::IdOf(window)); }

}  // namespace

namespace sim {

std::vector<platform::MenuEntry> MainMenu() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().main_menu;
}

std::vector<platform::MenuEntry> Submenu() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().submenu;
}

void ScriptMenuChoices(const std::vector<int>& ids) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().choices.assign(ids.begin(), ids.end());
}

void SetAutorunWritable(bool writable) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().autorun_writable = writable;
}

std::string AutorunValue() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().autorun_value;
}

void ResetChoices() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().main_menu.clear();
    State().submenu.clear();
    State().choices.clear();
    State().autorun_writable = true;
    State().autorun_value.clear();
  }
  ScriptDialog({});
}

}  // namespace sim

namespace platform {

void CreatePopupMenus() { sim::Record("menu-create"); }

void FillPopupMenus(const std::vector<MenuEntry>& main_menu, const std::vector<MenuEntry>& submenu) {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().main_menu = main_menu;
    State().submenu = submenu;
  }
  sim::Record("menu-fill");
}

void BringToFront(WindowHandle window) { sim::Record("front " + Owner(window)); }

int TrackPopupMenuAtPointer(WindowHandle owner) {
  sim::Record("menu-track " + Owner(owner));
  int id = 0;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (!State().choices.empty()) {
      id = State().choices.front();
      State().choices.pop_front();
    }
  }
  if (!sim::MenuChoiceLater()) return id;
  if (id != 0) sim::PostMenuCommand(id);
  return kMenuChoiceLater;
}

void StartProgramCopy(const char* path) { sim::Record(std::string("start-copy ") + path); }

bool WriteAutorunValue(const char* command) {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (!State().autorun_writable) {
    sim::Record("autorun-refused");
    return false;
  }
  State().autorun_value = command;
  sim::Record(std::string("autorun-write ") + command);
  return true;
}

void DeleteAutorunValue() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().autorun_value.clear();
  }
  sim::Record("autorun-delete");
}

}  // namespace platform
