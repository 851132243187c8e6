// A simulation scenario: the synthetic desktop at the start and the timed
// events that change it, read from the text format described in
// scenarios/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

struct ScenarioWindow {
  int id = 0;                              // the scenario's own id, used by events and the trace
  std::string class_name = "SimWindow";
  std::string title;
  platform::Rect rect{0, 0, 0, 0};         // outer rectangle, screen coordinates
  platform::Point client{8, 30};           // client origin relative to the rectangle's top-left
  int parent = 0;                          // scenario id of the owner window, 0 for none
  bool visible = true;
};

// One timed event: at t_ms of scene time, a verb and its words, kept as
// written so that each verb's handler checks its own arguments.
struct ScenarioEvent {
  uint32_t t_ms = 0;
  std::string verb;
  std::vector<std::string> args;
  int line = 0;
};

struct Scenario {
  int screen_w = 1600, screen_h = 900;
  bool has_taskbar = false;
  platform::Rect taskbar{0, 860, 1600, 900};
  std::vector<platform::Rect> monitors;  // the first is the primary; none: the screen
  std::vector<platform::Rect> panels;
  std::vector<ScenarioWindow> windows;
  int foreground = 0;           // scenario id of the first foreground window, 0 for none
  uint32_t seed = 1;
  uint32_t step_ms = 20;        // frame time step
  uint32_t start_tick = 600000; // the tick counter at the first frame
  uint32_t duration_ms = 60000; // scene time simulated
  float scale = 1.0f;
  bool away = false;            // the away setting at start
  bool sounds = true;           // the "Play Notify Sound" setting
  std::vector<ScenarioEvent> events;  // sorted by time, in file order within a time
};

// Parses text; false with a message naming the line in *error on any fault.
bool ParseScenario(const std::string& text, Scenario* out, std::string* error);
// Reads and parses a file.
bool LoadScenario(const std::string& path, Scenario* out, std::string* error);
