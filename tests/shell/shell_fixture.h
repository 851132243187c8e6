// A fresh simulated desktop with the bird's window, the settings at their
// defaults and a fresh working folder for the settings files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../settings/temp_folder.h"
#include "common/notification.h"
#include "common/program_state.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"
#include "scene/host_window_handle.h"
#include "scene/scene_state.h"
#include "settings/build_settings.h"
#include "settings/quarro_settings.h"
#include "settings/settings_files.h"
#include "shell/startup.h"

// Tests derived from this fixture share process-wide simulator and program state, which SetUp
// rebuilds before each test body. The helpers then search the simulator's request log for what the
// shell code did.
class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    sim::ResetChoices();
    ResetProgramState();
    // 461 by 461 is the size ComputeWindowSize gives for a 1600x900 screen at scale 1.
    main_hwnd = sim::Handle(sim::AddWindow({"Windcourier", "Windcourier", {0, 0, 461, 461}, {0, 0}, 0, true}));
    program_abs_path = "C:\\Program Files\\Windcourier\\windcourier.exe";
    LoadBuildSettings("no-such-file.ini");
  }
  // Loaded settings outlive the fixture object, so a test's own values would otherwise reach the
  // next test.
  void TearDown() override { LoadBuildSettings("no-such-file.ini"); }

  static bool Recorded(const std::string& request) {
    const std::vector<std::string> all = sim::Requests();
    return std::find(all.begin(), all.end(), request) != all.end();
  }
  static bool RecordedPrefix(const std::string& prefix) {
    for (const std::string& r : sim::Requests()) {
      // A request shorter than the prefix compares unequal, and an empty prefix matches any
      // request.
      if (r.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
  }

  TempFolder folder_;
};
