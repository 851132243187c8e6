// The registry of program-wide state: a list's variables of every kind get
// their fresh values back, a file's own reset runs, a kept object is listed
// and left alone, and every registered name is listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "common/program_state.h"

namespace {

// A type whose reset is not an assignment: it counts its resets.
struct Worker {
  int resets = 0;
  bool running = false;
};
void Renew(Worker& worker, Worker&&) {
  ++worker.resets;
  worker.running = false;
}

#define WC_PROBE_STATE(X)                          \
  X(int, probe_count, 42)                          \
  X(program_state::Type<int[2][3]>, probe_grid, ) \
  X(std::atomic<bool>, probe_flag, true)           \
  X(std::vector<int>, probe_list, )                \
  X(std::string, probe_text, "fresh")              \
  X(Worker, probe_worker, )
WC_PROBE_STATE(WC_DEFINE_STATE)

int probe_drawn = 7;  // a fresh process draws it; a reset makes it 0
int probe_lock = 1;   // stands for a lock: kept as it is

}  // namespace

WC_REGISTER_STATE(probe, WC_PROBE_STATE)
WC_REGISTER_STATE_RESET(probe_drawn, [] { probe_drawn = 0; }, "probe_drawn")
WC_REGISTER_STATE_RESET(probe_lock, nullptr, "probe_lock")

namespace {

TEST(ProgramStateTest, AResetGivesEveryListedVariableItsFreshValue) {
  probe_count = 5;
  probe_grid[1][2] = 9;
  probe_grid[0][0] = 3;
  probe_flag = false;
  probe_list = {1, 2, 3};
  probe_text = "changed";
  probe_worker.running = true;
  const int resets_before = probe_worker.resets;

  ResetProgramState();

  EXPECT_EQ(probe_count, 42);
  for (const auto& row : probe_grid)
    for (int cell : row) EXPECT_EQ(cell, 0);
  EXPECT_TRUE(probe_flag.load());
  EXPECT_TRUE(probe_list.empty());
  EXPECT_EQ(probe_text, "fresh");
  EXPECT_FALSE(probe_worker.running);
  EXPECT_EQ(probe_worker.resets, resets_before + 1);  // its own Renew, not an assignment
}

TEST(ProgramStateTest, AFilesOwnResetRunsAndAKeptObjectIsLeftAlone) {
  probe_drawn = 7;
  probe_lock = 1;
  ResetProgramState();
  EXPECT_EQ(probe_drawn, 0);
  EXPECT_EQ(probe_lock, 1);
}

TEST(ProgramStateTest, EveryRegisteredNameIsListedOnce) {
  const std::vector<std::string> names = ProgramStateNames();
  for (const char* name : {"probe_count", "probe_grid", "probe_flag", "probe_list", "probe_text", "probe_worker",
                           "probe_drawn", "probe_lock", "first"})
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
}

}  // namespace
