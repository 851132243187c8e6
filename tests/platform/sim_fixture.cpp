// The simulator's side of the contract's fixture: windows are the simulated
// desktop's, and the autorun entry is the value the simulator keeps.
#include <filesystem>
#include <vector>

#include "backend_fixture.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"

namespace backend_fixture {

TestWindow MakeWindow(const platform::Rect& client, const char* title, const TestWindow* owner) {
  // A frame of its own around the client area, as a decorated window has.
  sim::WindowSpec spec;
  spec.class_name = "TestWindow";
  spec.title = title;
  spec.rect = {client.left - 4, client.top - 24, client.right + 4, client.bottom + 4};
  spec.client_offset = {4, 24};
  spec.parent = owner ? sim::IdOf(owner->handle) : 0;
  return {sim::Handle(sim::AddWindow(spec)), client};
}

void HideWindow(const TestWindow& window) { sim::SetVisible(sim::IdOf(window.handle), false); }

void DestroyWindow(const TestWindow& window) { sim::CloseWindow(sim::IdOf(window.handle)); }

bool Activate(const TestWindow& window) {
  sim::SetForeground(sim::IdOf(window.handle));
  return true;
}

namespace {

// The monitor a window manager gives a full-screen window: the one holding
// the middle of its client area, else the screen.
platform::Rect MonitorHolding(const platform::Rect& client) {
  const int x = (client.left + client.right) / 2, y = (client.top + client.bottom) / 2;
  std::vector<platform::Monitor> monitors;
  platform::Monitors(&monitors);
  for (const platform::Monitor& m : monitors) {
    if (m.area.left <= x && x < m.area.right && m.area.top <= y && y < m.area.bottom) return m.area;
  }
  return {0, 0, kScreenWidth, kScreenHeight};
}

}  // namespace

void SetFullScreen(const TestWindow& window, bool full_screen) {
  sim::WindowSpec* spec = sim::FindWindow(sim::IdOf(window.handle));
  spec->full_screen = full_screen;
  spec->rect = full_screen ? MonitorHolding(window.client)
                           : platform::Rect{window.client.left - 4, window.client.top - 24, window.client.right + 4,
                                            window.client.bottom + 4};
}

void TakeDesktopNews() {}

MonitorLayout::MonitorLayout(const std::vector<platform::Rect>& monitors) : applied_(true), count_(monitors.size()) {
  for (const platform::Rect& m : monitors) sim::AddMonitor(m);
}

MonitorLayout::~MonitorLayout() {
  for (size_t i = 0; i < count_; ++i) sim::RemoveMonitor(0);
}

BottomPanel::BottomPanel(int left, int right, int height) : applied_(true) {
  sim::AddPanel({left, kScreenHeight - height, right, kScreenHeight});
}

BottomPanel::~BottomPanel() { sim::RemovePanel(0); }

void InstallProgramPath() {
  sim::SetProgramPath((std::filesystem::path(ChildProgram()).parent_path() / "platform_contract_sim").string());
}

void HoldLockAsAnotherCopy(const std::string&) { sim::SetProgramLockHeldElsewhere(true); }
void ReleaseLockOfAnotherCopy() { sim::SetProgramLockHeldElsewhere(false); }

std::optional<std::string> AutorunCommand() {
  const std::string value = sim::AutorunValue();
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace backend_fixture
