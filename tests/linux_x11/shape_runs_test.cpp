// The runs of drawn pixels of a surface row that the bird's window shape is
// cut from: rescanning only the columns that changed must give exactly the
// runs a scan of the whole row gives, whatever the changed columns cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/x11_shape_runs.h"

namespace {

using x11::ShapeRun;

constexpr uint32_t kDrawn = 0x00336699u;

// '#' a drawn pixel, '.' a black one.
std::vector<uint32_t> Row(const std::string& picture) {
  std::vector<uint32_t> row;
  for (char c : picture) row.push_back(c == '#' ? kDrawn : 0u);
  return row;
}

// The runs of '#' in the picture, found without the code under test.
std::vector<ShapeRun> RunsOf(const std::string& picture) {
  std::vector<ShapeRun> runs;
  for (size_t x = 0; x < picture.size(); ++x) {
    if (picture[x] != '#') continue;
    size_t end = x;
    while (end < picture.size() && picture[end] == '#') ++end;
    runs.push_back({static_cast<short>(x), static_cast<short>(end - x)});
    x = end;
  }
  return runs;
}

std::string Text(const std::vector<ShapeRun>& runs) {
  std::string s;
  for (const ShapeRun& r : runs) s += "[" + std::to_string(r.x) + "+" + std::to_string(r.width) + "]";
  return s;
}

struct Case {
  const char* what;
  const char* before;
  const char* after;  // differs from before only in columns left .. right - 1
  int left, right;
};

const Case kCases[] = {
    {"a run crossing the left edge grows", "..####..........", "..######........", 4, 8},
    {"a run crossing the left edge shrinks", "..######........", "..##............", 4, 8},
    {"a run crossing the right edge", "......######....", "....#..#####....", 4, 8},
    {"a new run touches a run ending at the left edge", "..##............", "..####..........", 4, 6},
    {"a new run touches a run starting at the right edge", "........####....", "......######....", 4, 8},
    {"runs either side stay apart", "..##....##......", "..##....##......", 4, 8},
    {"a run inside vanishes", "....###.........", "................", 3, 8},
    {"a run split in two", "..########......", "..###.####......", 5, 6},
    {"two runs joined across both edges", "###..###........", "########........", 3, 5},
    {"a run across the whole part cleared", "################", "####....########", 4, 8},
    {"a run across the whole part unchanged", "################", "################", 4, 8},
    {"the first columns", "###....#########", "#.#....#########", 0, 4},
    {"the last columns", "#########....###", "#########....#.#", 12, 16},
    {"the whole row", "#.#.##..###....#", ".#.#..##...####.", 0, 16},
};

TEST(ShapeRuns, RescanningTheChangedColumnsGivesTheRunsOfTheWholeRow) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string before = c.before, after = c.after;
    ASSERT_EQ(before.substr(0, c.left) + before.substr(c.right), after.substr(0, c.left) + after.substr(c.right));
    std::vector<uint32_t> row = Row(c.after);
    std::vector<ShapeRun> runs;
    x11::RescanRow(row.data(), c.left, c.right, false, RunsOf(c.before), &runs);
    EXPECT_EQ(Text(runs), Text(RunsOf(c.after)));
  }
}

TEST(ShapeRuns, AlphaIsSetOnlyInTheScannedColumns) {
  // Black pixels carrying a stale alpha byte; outside the scanned part it stays.
  std::vector<uint32_t> row = Row("##..##..");
  for (uint32_t& p : row) p |= 0x40000000u;
  std::vector<ShapeRun> runs;
  x11::RescanRow(row.data(), 2, 6, true, RunsOf("##..##.."), &runs);
  const std::vector<uint32_t> expected = {kDrawn | 0x40000000u, kDrawn | 0x40000000u, 0u, 0u,
                                          kDrawn | 0xff000000u, kDrawn | 0xff000000u, 0x40000000u, 0x40000000u};
  EXPECT_EQ(row, expected);
  EXPECT_EQ(Text(runs), Text(RunsOf("##..##..")));
}

}  // namespace
