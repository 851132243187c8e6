// The simulator's popup menu: it keeps what it was filled with and returns
// scripted choices; everything asked is recorded ("menu-create",
// "menu-fill", "menu-track owner=1", "menu-run owner=1" for a menu run
// here whatever the tray host does).
#include <deque>
#include <mutex>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"
#include "platform/sim/sim_internal.h"
#include "platform/sim/sim_window.h"

namespace {

struct MenuState {
  std::mutex mutex;
  std::vector<platform::MenuEntry> main_menu, submenu;
  std::deque<int> choices;
};

MenuState& State() {
  static MenuState state;
  return state;
}

std::string Owner(platform::WindowHandle window) { return "owner=" + std::to_string(sim::IdOf(window)); }

// The next scripted choice, 0 (dismissed) when none is left.
int TakeChoice() {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (State().choices.empty()) return 0;
  const int id = State().choices.front();
  State().choices.pop_front();
  return id;
}

}  // namespace

namespace sim {

std::vector<platform::MenuEntry> MainMenu() {
  std::lock_guard<std::mutex> lock(State().mutex);
  // The copy is made before the lock is released, so a later fill cannot change what the caller
  // holds.
  return State().main_menu;
}

std::vector<platform::MenuEntry> Submenu() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().submenu;
}

void ScriptMenuChoices(const std::vector<int>& ids) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // Replaces choices left over from an earlier script instead of adding to them.
  State().choices.assign(ids.begin(), ids.end());
}

void ResetChoices() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().main_menu.clear();
    State().submenu.clear();
    State().choices.clear();
  }
  ResetAutorun();
  ResetModalLoops();
  SetProgramLockHeldElsewhere(false);
  SetBrowserAvailable(true);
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

int TrackPopupMenuAtPointer(WindowHandle owner) {
  const sim::ModalLoop modal;
  sim::Record("menu-track " + Owner(owner));
  const int id = TakeChoice();
  if (!sim::MenuChoiceLater()) return id;
  if (id != 0) sim::PostMenuCommand(id);
  return kMenuChoiceLater;
}

int RunPopupMenuAtPointer(WindowHandle owner) {
  const sim::ModalLoop modal;
  sim::Record("menu-run " + Owner(owner));
  return TakeChoice();
}

}  // namespace platform
