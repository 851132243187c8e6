// One headless run of the real program (its start-up, window and frame loop)
// against a scenario's synthetic desktop, with its trace, pictures and movie.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/sim/scenario.h"

struct SimOptions {
  std::string pack;                 // base name of the texture pack (without .db/.pl)
  std::string trace;                // CSV trace file, empty for none
  std::string frames_dir;           // folder for PNG pictures, empty for none
  uint32_t frames_every_ms = 0;     // also a picture every this much scene time (0: snapshots only)
  std::string movie;                // GIF file, empty for none
  uint32_t movie_interval_ms = 100; // scene time between movie frames
  double movie_zoom = 0.5;          // movie size relative to the screen
  std::function<void()> after_frame; // called after each frame's outputs, for tests that watch every frame
};

// Runs the scenario; the process's exit status (0 when every output was
// written). *refused, when given, tells whether the program refused to start
// because another copy's window is on the scenario's desktop.
int RunSimulation(const Scenario& scenario, const SimOptions& options, bool* refused = nullptr);
