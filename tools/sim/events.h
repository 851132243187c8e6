// The running synthetic desktop of a scenario and the events that change it:
// windows appear, move, are dragged, hide and close; the pointer touches the
// bird; notifications are raised and cleared; settings change.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/sim/scenario.h"

struct SimWorld {
  std::map<int, int> sim_id;       // scenario window id -> simulator window id
  std::map<int, int> scenario_id;  // and back
  int taskbar = 0;                 // simulator id of the taskbar, 0 for none
  uint32_t step_ms = 20;           // the current frame time step
  struct Drag {
    int id;                        // scenario id
    platform::Rect from;
    int dx, dy;
    uint32_t start_ms, duration_ms;
  };
  std::vector<Drag> drags;                 // drags in progress
  std::vector<std::string> snapshots_due;  // snapshot names asked for this frame
};

// Resets the simulator and builds the scenario's starting desktop.
void BuildDesktop(const Scenario& scenario, SimWorld* world);
// Checks every event's verb and arguments before the run starts; false with
// "line N: ..." in *error for the first bad one.
bool CheckEvents(const Scenario& scenario, std::string* error);
// Carries out one (checked) event at scene time now_ms.
void ApplyEvent(const ScenarioEvent& event, uint32_t now_ms, SimWorld* world);
// Moves dragged windows to where they are at now_ms; finished drags end.
void AdvanceDrags(uint32_t now_ms, SimWorld* world);
// The scenario id of a simulator window handle, 0 for null; an unknown
// window (e.g. the taskbar) shows as its negated simulator id.
int ScenarioWindowId(const SimWorld& world, platform::WindowHandle window);
