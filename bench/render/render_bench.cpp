// Frame cost: one renderSC + PresentSurface at 461 x 461 with the real pack,
// in the idle, flying and notification states, against a floor of clear + one
// full-surface textured quad + the copy of the bitmap on the same context.
// Start-up: initSC loading all 544 textures against reading the pack's two
// files whole. Both are printed as ratios at the end of the run, with the
// heap allocations counted per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "render/gl.h"
#include "render/sprite.h"
#include "render/surface.h"
#include "resources/textures_db.h"
#include "scene/animation.h"
#include "scene/notification.h"
#include "scene/scene.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"

namespace {

constexpr int kSize = 461;

std::string PackBase() {
  const char* env = std::getenv("WC_PACK");
  return env && *env ? env : WC_BENCH_PACK;
}

// The simulated desktop, surface and loaded scene that every benchmark uses.
void SetUpScene() {
  static bool done = false;
  if (done) return;
  done = true;
  sim::Reset();
  sim::SetScreenSize(1600, 900);
  sim::AddTaskbar({0, 860, 1600, 900});
  sim::SetTick(600000);
  FixSceneSeed(3);
  Textures_db = Database(PackBase().c_str());
  sw = 1600;
  sh = 900;
  w = h = kSize;
  platform::CreateSurface(w, h);
  resizeSC(w, h);
  position = vector3f(2061, 1361, 0);
  initSC();
}

enum class State { kIdle, kFlying, kNotification };

// Puts the bird into a state that a frame with global_time 0 (the clock is not
// advanced) keeps: the scene stands still and draws the same frame each time.
void EnterState(State state) {
  spawn_notify = false;
  take_off = false;
  track_window = nullptr;
  position = vector3f(700, 40, 0);
  direction = vector3f(1, 0, 0);
  orientation = 1;
  fps = 40;
  routine = 0;
  if (state == State::kFlying) {
    routine = 1;
    fps = 5;
    goto_location = vector3f(1300, 40, 0);
  } else {
    goto_location = position;
  }
  if (state == State::kNotification) {
    notify_id = 0;
    notify_value = 3;
    spawn_notify_sound = true;
    spawn_notify = true;
  }
}

void RunFrames(benchmark::State& st, State state) {
  SetUpScene();
  EnterState(state);
  renderSC();  // the first frame of a state may play the sound once
  platform::PresentSurface();
  sim::ClearRequests();
  const uint64_t before = AllocationCount();
  for (auto _ : st) {
    renderSC();
    platform::PresentSurface();
  }
  const double allocations = static_cast<double>(AllocationCount() - before) / static_cast<double>(st.iterations());
  st.counters["allocs_per_frame"] = allocations;
  char key[260];
  st.SetLabel(FrameKey(shown_frame, key, sizeof key));
}

void BM_FrameFloor(benchmark::State& st) {
  SetUpScene();
  const GLuint texture = idle[0][40];
  for (auto _ : st) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    RenderOnViewport(vector3f(), 1, vector3f());
    glFlush();
    platform::PresentSurface();
  }
}

void BM_FrameIdle(benchmark::State& st) { RunFrames(st, State::kIdle); }
void BM_FrameFlying(benchmark::State& st) { RunFrames(st, State::kFlying); }
void BM_FrameNotification(benchmark::State& st) { RunFrames(st, State::kNotification); }

// The floor of start-up: both pack files read whole (from the page cache
// after the first pass) into buffers kept across iterations.
void BM_StartupFloor(benchmark::State& st) {
  SetUpScene();
  static std::vector<char> buffer;
  for (auto _ : st) {
    for (const char* suffix : {".db", ".pl"}) {
      std::ifstream file(PackBase() + suffix, std::ios::binary | std::ios::ate);
      const std::streamsize size = file.tellg();
      if (buffer.size() < static_cast<size_t>(size)) buffer.resize(static_cast<size_t>(size));
      file.seekg(0);
      file.read(buffer.data(), size);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
}

void BM_StartupInitSC(benchmark::State& st) {
  SetUpScene();
  for (auto _ : st) {
    position = vector3f(2061, 1361, 0);
    initSC();
    glFinish();
  }
}

// Repeated and (see main) randomly interleaved, so that a change in the
// machine's load hits floors and frames alike; the ratios use medians.
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameFlying)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameNotification)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupInitSC)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the usual table, then the ratios to the floors of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      times_[name] = run.GetAdjustedRealTime();
      auto counter = run.counters.find("allocs_per_frame");
      if (counter != run.counters.end()) allocations_[name] = counter->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nratios of medians to the floor of this run (target: frames at most 1.15)\n");
    Ratio("BM_FrameIdle", "BM_FrameFloor");
    Ratio("BM_FrameFlying", "BM_FrameFloor");
    Ratio("BM_FrameNotification", "BM_FrameFloor");
    Ratio("BM_StartupInitSC", "BM_StartupFloor");
    for (const auto& [name, allocations] : allocations_)
      std::printf("  %-24s heap allocations per frame: %g\n", name.c_str(), allocations);
  }

 private:
  void Ratio(const std::string& what, const std::string& floor) {
    auto a = times_.find(what), b = times_.find(floor);
    if (a == times_.end() || b == times_.end() || b->second <= 0) return;
    std::printf("  %-24s %6.2f x %s\n", what.c_str(), a->second / b->second, floor.c_str());
  }
  std::map<std::string, double> times_;
  std::map<std::string, double> allocations_;
};

}  // namespace

int main(int argc, char** argv) {
  // llvmpipe renders on the calling thread, so the time measured is all of a
  // frame's work whatever the other threads of the machine do.
  setenv("LP_NUM_THREADS", "0", 0);
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  const std::string pack = PackBase();
  if (!Database::FileExist((pack + ".db").c_str())) {
    std::fprintf(stderr, "render_bench: no pack %s.db (set WC_PACK to a pack's base name)\n", pack.c_str());
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
