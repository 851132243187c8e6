// Frame and start-up cost of the scene and renderer alone, on the
// simulator's OSMesa surface at 461 x 461 with the real pack: no window
// system, no wait, no display server. Every figure is the process's CPU time
// over all its threads (the rasterizer's included), and each run names the
// LP_NUM_THREADS in force. The Linux program draws on its own thread
// (LP_NUM_THREADS=0 unless set) and scripts/run-windows runs Mesa with one
// rasterizer thread, so those two are measured by default. The run forks one
// child per setting before any OpenGL starts.
//
// Measured: one full frame (renderSC + the copy of the whole surface) in the
// idle, flying and notification states against a floor of clear + one
// full-surface textured quad + the copy; a pass with nothing to draw; one
// second of an idle bird as a loop drawing every frame would run it (60
// full frames) and as the program's loop runs it (a pass whenever the
// picture is due, drawing and copying only what changed); start-up (initSC) against reading the pack's two
// files whole. Ratios of medians to their floors close the run.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "common/notification.h"
#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "render/gl.h"
#include "render/sprite.h"
#include "render/surface.h"
#include "render/texture.h"
#include "resources/textures_db.h"
#include "scene/animation.h"
#include "scene/frame_locals.h"
#include "scene/scene.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"

namespace {

constexpr int kSize = 461;
constexpr int kLoopRate = 60;  // the loop's default max_fps

std::string PackBase() {
  const char* env = std::getenv("WC_PACK");
  return env && *env ? env : WC_BENCH_PACK;
}

// "LP_NUM_THREADS=1", or the default spelt out with this machine's count.
std::string ThreadsInForce() {
  const char* env = std::getenv("LP_NUM_THREADS");
  if (env) return std::string("LP_NUM_THREADS=") + env;
  return "LP_NUM_THREADS unset (Mesa's default: " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) +
         " rasterizer threads)";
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
  orientation = kIdleSetB;
  fps = 40;
  routine = kIdle;
  if (state == State::kFlying) {
    routine = kFlying;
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
  platform::PresentSurfacePart(0, 0, w, h);
  sim::ClearRequests();
  const uint64_t before = AllocationCount();
  for (auto _ : st) {
    renderSC();
    platform::PresentSurfacePart(0, 0, w, h);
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
    BindTexture(texture);
    RenderOnViewport(vector3f(), 1, vector3f());
    glFlush();
    platform::PresentSurfacePart(0, 0, w, h);
  }
}

void BM_FrameIdle(benchmark::State& st) { RunFrames(st, State::kIdle); }
void BM_FrameFlying(benchmark::State& st) { RunFrames(st, State::kFlying); }
void BM_FrameNotification(benchmark::State& st) { RunFrames(st, State::kNotification); }

// The loop's pass when the picture is the one on the surface: the scene
// advances (by no time), nothing is drawn or copied.
void BM_PassNothingToDraw(benchmark::State& st) {
  SetUpScene();
  EnterState(State::kIdle);
  PassSC();
  for (auto _ : st) benchmark::DoNotOptimize(PassSC());
}

// One second of an idle bird, the clock running. Before: a full frame and a
// full copy on each of kLoopRate passes. Now: a pass when the next picture
// is due (at most kLoopRate a second), drawing and copying only what changed.
void IdleSecond(benchmark::State& st, bool now) {
  SetUpScene();
  EnterState(State::kIdle);
  ResetSceneFrameState();
  double passes = 0, drawn = 0;
  for (auto _ : st) {
    uint32_t elapsed_us = 0;
    while (elapsed_us < 1000000u) {
      uint32_t step_us = 1000000u / kLoopRate;
      if (now) {
        const ScenePass pass = PassSC();
        if (pass.drawn) ++drawn;
        PresentPass(pass);
        const float due_s = SecondsToNextFrameIndex();
        step_us = std::max(step_us, static_cast<uint32_t>(std::ceil(due_s * 1e6f)));
      } else {
        renderSC();
        platform::PresentSurfacePart(0, 0, w, h);
        ++drawn;
      }
      ++passes;
      // The scene's clock is the simulated tick; keep the bird idle.
      sim::AdvanceTicks(std::max<uint32_t>(1, step_us / 1000u));
      elapsed_us += step_us;
      routine = kIdle;
      spawn_notify = false;
      take_off = false;
    }
  }
  st.counters["passes_per_second"] = passes / static_cast<double>(st.iterations());
  st.counters["drawn_per_second"] = drawn / static_cast<double>(st.iterations());
}
void BM_IdleSecondBefore(benchmark::State& st) { IdleSecond(st, false); }
void BM_IdleSecondNow(benchmark::State& st) { IdleSecond(st, true); }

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
  st.counters["packed_MB"] = static_cast<double>(PackedTextureBytes()) / 1e6;
}

// Process CPU time, repeated and (see main) randomly interleaved so that a
// change in the machine's load hits floors and frames alike; ratios use medians.
#define WC_BENCH(fn, unit, reps) \
  BENCHMARK(fn)->Unit(unit)->MeasureProcessCPUTime()->Repetitions(reps)->ReportAggregatesOnly(true)
WC_BENCH(BM_FrameFloor, benchmark::kMicrosecond, 15);
WC_BENCH(BM_FrameIdle, benchmark::kMicrosecond, 15);
WC_BENCH(BM_FrameFlying, benchmark::kMicrosecond, 15);
WC_BENCH(BM_FrameNotification, benchmark::kMicrosecond, 15);
WC_BENCH(BM_PassNothingToDraw, benchmark::kMicrosecond, 15);
WC_BENCH(BM_IdleSecondBefore, benchmark::kMillisecond, 7);
WC_BENCH(BM_IdleSecondNow, benchmark::kMillisecond, 7);
WC_BENCH(BM_StartupFloor, benchmark::kMillisecond, 5);
WC_BENCH(BM_StartupInitSC, benchmark::kMillisecond, 5);

// Prints the usual table, then the ratios of process CPU medians to the
// floors of the same run, each line naming the thread setting.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.aggregate_name == "median") cpu_[name] = run.GetAdjustedCPUTime();
      // The coefficient of variation is stored as a plain fraction.
      if (run.aggregate_name == "cv") spread_[name] = run.cpu_accumulated_time;
      auto counter = run.counters.find("allocs_per_frame");
      if (run.aggregate_name == "median" && counter != run.counters.end()) allocations_[name] = counter->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const std::string threads = ThreadsInForce();
    std::printf("\n%s: process CPU, ratios of medians to the floor of this run\n", threads.c_str());
    Ratio("BM_FrameIdle", "BM_FrameFloor", threads);
    Ratio("BM_FrameFlying", "BM_FrameFloor", threads);
    Ratio("BM_FrameNotification", "BM_FrameFloor", threads);
    Ratio("BM_PassNothingToDraw", "BM_FrameIdle", threads);
    Ratio("BM_IdleSecondNow", "BM_IdleSecondBefore", threads);
    Ratio("BM_StartupInitSC", "BM_StartupFloor", threads);
    for (const auto& [name, allocations] : allocations_)
      std::printf("  %-24s heap allocations per frame: %g\n", name.c_str(), allocations);
  }

 private:
  void Ratio(const std::string& what, const std::string& floor, const std::string& threads) {
    auto a = cpu_.find(what), b = cpu_.find(floor);
    if (a == cpu_.end() || b == cpu_.end() || b->second <= 0) return;
    std::printf("  %-22s %8.4f x %-20s (spread %.1f %% / %.1f %%; %s)\n", what.c_str(), a->second / b->second,
                floor.c_str(), 100.0 * spread_[what], 100.0 * spread_[floor], threads.c_str());
  }
  std::map<std::string, double> cpu_, spread_;
  std::map<std::string, double> allocations_;
};

int RunBenchmarks(std::vector<char*> args) {
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::AddCustomContext("lp_num_threads", ThreadsInForce());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace

// With LP_NUM_THREADS set, one run with it. Unset, one run per setting of
// WC_BENCH_THREADS (default "0,1"; "default" leaves Mesa's own choice),
// each in a child forked before any OpenGL context exists.
int main(int argc, char** argv) {
  const std::string pack = PackBase();
  if (!Database::FileExist((pack + ".db").c_str())) {
    std::fprintf(stderr, "render_bench: no pack %s.db (set WC_PACK to a pack's base name)\n", pack.c_str());
    return 1;
  }
  std::vector<char*> args(argv, argv + argc);
  if (std::getenv("LP_NUM_THREADS")) return RunBenchmarks(args);
  const char* list = std::getenv("WC_BENCH_THREADS");
  std::string settings = list && *list ? list : "0,1";
  int status = 0;
  size_t start = 0;
  while (start <= settings.size()) {
    const size_t comma = std::min(settings.find(',', start), settings.size());
    const std::string setting = settings.substr(start, comma - start);
    start = comma + 1;
    if (setting.empty()) continue;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      if (setting != "default") setenv("LP_NUM_THREADS", setting.c_str(), 1);
      std::printf("\n===== %s\n", ThreadsInForce().c_str());
      std::fflush(stdout);
      const int rc = RunBenchmarks(args);
      std::fflush(stdout);
      std::_Exit(rc);
    }
    int child_status = 0;
    if (child < 0 || waitpid(child, &child_status, 0) != child || !WIFEXITED(child_status) ||
        WEXITSTATUS(child_status) != 0)
      status = 1;
  }
  return status;
}
