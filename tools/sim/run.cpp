// The simulator's frame loop, in the program's order: start-up (window size,
// surface and its first frame, the bird beyond the top-right corner, initSC),
// then per frame the due events, the window's placement around the bird, one
// scene frame and its presentation, and the outputs.
#include "tools/sim/run.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_surface.h"
#include "render/surface.h"
#include "resources/textures_db.h"
#include "scene/frame_locals.h"
#include "scene/notification.h"
#include "scene/perch.h"
#include "scene/random.h"
#include "scene/scene.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "shell/placement.h"
#include "shell/startup.h"
#include "tools/sim/contact_sheet.h"
#include "tools/sim/desktop_view.h"
#include "tools/sim/events.h"
#include "tools/sim/movie.h"
#include "tools/sim/trace.h"

namespace {

using ImagePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

const char* RoutineName(int r) {
  switch (r) {
    case 0: return "idle";
    case 1: return "flying";
    case 2: return "landing";
    case 3: return "taking off";
  }
  return "?";
}

// What the platform was asked during the frame: sounds are noted for the
// trace, message boxes are shown on stderr. The record is emptied each frame.
bool TakeRequests() {
  bool sound = false;
  for (const std::string& r : sim::Requests()) {
    if (r == "sound notification") sound = true;
    if (r.rfind("message-box", 0) == 0) std::fprintf(stderr, "windcourier-sim: %s\n", r.c_str());
  }
  sim::ClearRequests();
  return sound;
}

void StartProgram(const Scenario& s, const SimOptions& options) {
  // The scene as a fresh process has it, so every run in one process starts alike.
  ResetSceneState();
  ResetSceneFrameState();
  sim::SetTick(s.start_tick);
  FixSceneSeed(s.seed);
  SeedSceneRandom();
  orientation = NextRandom() % 3;
  scale = s.scale;
  take_off = s.away;
  notify_sounds = s.sounds;
  GetDesktopResolution(sw, sh);
  ComputeWindowSize(sw, sh, scale, &w, &h);
  Textures_db = Database(options.pack.c_str());
  // The window's first size message: the surface and one frame, before any texture.
  platform::CreateSurface(w, h);
  resizeSC(w, h);
  renderSC();
  position = vector3f(static_cast<float>(sw + w), static_cast<float>(sh + h), 0.0f);
  initSC();
  TakeRequests();
}

}  // namespace

int RunSimulation(const Scenario& scenario, const SimOptions& options) {
  SimWorld world;
  BuildDesktop(scenario, &world);
  std::vector<int> window_ids;
  for (const auto& entry : world.sim_id) window_ids.push_back(entry.second);

  std::string error;
  TraceWriter trace;
  GifMovie movie;
  if (!options.trace.empty() && !trace.Open(options.trace, &error)) {
    std::fprintf(stderr, "windcourier-sim: %s\n", error.c_str());
    return 1;
  }
  if (!options.frames_dir.empty()) std::filesystem::create_directories(options.frames_dir);
  if (!options.movie.empty() &&
      !movie.Open(options.movie, static_cast<int>(scenario.screen_w * options.movie_zoom),
                  static_cast<int>(scenario.screen_h * options.movie_zoom), &error)) {
    std::fprintf(stderr, "windcourier-sim: %s\n", error.c_str());
    return 1;
  }

  ContactSheet sheet;
  StartProgram(scenario, options);
  size_t next_event = 0;
  uint32_t next_movie_ms = 0, next_picture_ms = 0;
  bool ok = true;
  for (uint64_t frame = 0; ok; ++frame) {
    const uint32_t t = platform::TickCount() - scenario.start_tick;
    if (t >= scenario.duration_ms) break;
    while (next_event < scenario.events.size() && scenario.events[next_event].t_ms <= t)
      ApplyEvent(scenario.events[next_event++], t, &world);
    AdvanceDrags(t, &world);

    const WindowOrigin origin = HostWindowOrigin(position, sh, w, h);
    renderSC();
    platform::PresentSurface();
    platform::TakeFrameHold();  // the simulated clock has already run on by the hold
    const bool sound = TakeRequests();
    trace.Write({frame, t, origin.x, origin.y, sound}, world);

    const bool named_due = !world.snapshots_due.empty();
    const bool every_due = options.frames_every_ms > 0 && t >= next_picture_ms;
    if (every_due) {
      char name[32];
      std::snprintf(name, sizeof name, "t%06u", t);
      world.snapshots_due.push_back(name);
      while (next_picture_ms <= t) next_picture_ms += options.frames_every_ms;
    }
    const bool movie_due = !options.movie.empty() && t >= next_movie_ms;
    const bool pictures_due = !options.frames_dir.empty() && !world.snapshots_due.empty();
    if (movie_due || pictures_due) {
      char caption[160];
      const int perch = ScenarioWindowId(world, track_window);
      std::snprintf(caption, sizeof caption, "t %6.2f s  frame %llu  %s  %s%s", t / 1000.0,
                    static_cast<unsigned long long>(frame), RoutineName(routine),
                    perch ? ("on window " + std::to_string(perch)).c_str() : "no perch window",
                    spawn_notify.load() ? "  notification pending" : "");
      const int fg = sim::IdOf(platform::ForegroundWindow());
      const DesktopFrame view{&sim::LastPresentedFrame(), origin.x, origin.y, &window_ids, fg, caption};
      if (pictures_due) {
        const std::filesystem::path dir(options.frames_dir);
        ImagePtr bird(BirdImage(sim::LastPresentedFrame()), cairo_surface_destroy);
        ImagePtr desktop(DesktopImage(view, 1.0), cairo_surface_destroy);
        for (const std::string& name : world.snapshots_due) {
          ok = ok && WritePng(bird.get(), (dir / (name + "-bird.png")).string(), &error) &&
               WritePng(desktop.get(), (dir / (name + "-desktop.png")).string(), &error);
        }
        if (named_due) {
          DesktopFrame plain = view;
          plain.caption = nullptr;
          ImagePtr small(DesktopImage(plain, 0.25), cairo_surface_destroy);
          char label[96];
          std::snprintf(label, sizeof label, "%s   %.2f s, %s", world.snapshots_due.front().c_str(), t / 1000.0,
                        RoutineName(routine));
          sheet.Add(small.get(), label);
        }
      }
      if (movie_due && ok) {
        ImagePtr small(DesktopImage(view, options.movie_zoom), cairo_surface_destroy);
        ok = movie.Add(small.get(), t, &error);
        while (next_movie_ms <= t) next_movie_ms += options.movie_interval_ms;
      }
    }
    world.snapshots_due.clear();
    sim::AdvanceTicks(world.step_ms);
  }
  ok = ok && trace.Close(&error) && movie.Close(&error);
  if (ok && !sheet.empty())
    ok = sheet.Write((std::filesystem::path(options.frames_dir) / "sheet.png").string(), &error);
  if (!ok) {
    std::fprintf(stderr, "windcourier-sim: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
