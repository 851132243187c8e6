// One run of the real program on the simulated desktop: the scenario's
// desktop and settings become a fresh program folder and a fresh process
// state, its events become timed messages of the host window's queue, and the
// program's own start-up and frame loop run until the scenario's end closes
// the window. Around every repaint the dragged windows move and the frame's
// trace row, pictures and movie frame are written.
#include "tools/sim/run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>

#include "common/notification.h"
#include "feeds/feed_state.h"
#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"
#include "platform/sim/sim_surface.h"
#include "platform/sim/sim_window.h"
#include "common/program_state.h"
#include "scene/frame_locals.h"
#include "common/random.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"
#include "settings/build_settings.h"
#include "settings/settings_files.h"
#include "shell/program.h"
#include "tools/sim/contact_sheet.h"
#include "tools/sim/desktop_view.h"
#include "tools/sim/events.h"
#include "tools/sim/movie.h"
#include "tools/sim/scripted_feed.h"
#include "tools/sim/trace.h"
#include "shell/stored_settings.h"

namespace {

namespace fs = std::filesystem;
using ImagePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

const char* RoutineName(int r) {
  switch (r) {
    case kIdle: return "idle";
    case kFlying: return "flying";
    case kLanding: return "landing";
    case kTakingOff: return "taking off";
  }
  return "?";
}

// The folder the program runs from, as a user would unpack it: the pack
// (linked to the one given), the build settings of a simulated run and the
// scenario's stored settings. Removed with everything the run wrote there.
class ProgramFolder {
 public:
  ProgramFolder() {
    std::random_device seed;
    path_ = fs::temp_directory_path() / ("wc-sim-run-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  }
  ~ProgramFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  bool Make(const std::string& pack, std::string* error) {
    std::error_code ec;
    fs::create_directories(path_ / "Data", ec);
    for (const char* suffix : {".db", ".pl"}) {
      if (!ec) fs::create_symlink(fs::absolute(pack + suffix), path_ / "Data" / (std::string("textures_pack") + suffix), ec);
    }
    // Frames follow one another as fast as drawing allows, and drawing one
    // takes the scenario's step; polls happen only at the scenario's mail events.
    std::ofstream(path_ / kBuildSettingsFile) << "max_fps = 0\nhook_unpaced_frames = 1\nhook_polling = 0\n";
    std::ofstream(path_ / kSettingsFile, std::ios::binary) << EncodeSettings(CurrentStoredSettings());
    if (ec) *error = "cannot prepare the program folder " + path_.string() + ": " + ec.message();
    return !ec;
  }
  fs::path Program() const { return path_ / "windcourier-sim"; }
  fs::path Path() const { return path_; }

 private:
  fs::path path_;
};

// The program-wide state as a fresh process has it before main, so that
// every run in one process starts alike, with the scenario's stored settings.
void StartFreshProcess(const Scenario& s) {
  ResetProgramState();
  ForgetScriptedFeedAnnouncements();
  sim::ResetChoices();
  sim::SetTick(s.start_tick);
  FixSceneSeed(s.seed);
  SeedSceneRandom();
  orientation = NextRandom() % kIdleSetCount;  // drawn before main
  scale = s.scale;                 // the stored settings, read back by the start-up
  take_off = s.away;
  notify_sounds = s.sounds;
}

// What the platform was asked since the last frame: sounds are noted for the
// trace, message boxes are shown on stderr. The record is emptied.
bool TakeRequests() {
  bool sound = false;
  for (const std::string& r : sim::Requests()) {
    if (r == "sound notification") sound = true;
    if (r.rfind("message-box", 0) == 0) std::fprintf(stderr, "windcourier-sim: %s\n", r.c_str());
  }
  sim::ClearRequests();
  return sound;
}

std::string Absolute(const std::string& path) { return path.empty() ? path : fs::absolute(path).string(); }

}  // namespace

int RunSimulation(const Scenario& scenario, const SimOptions& options, bool* refused) {
  if (refused) *refused = false;
  SimWorld world;
  BuildDesktop(scenario, &world);
  std::vector<int> window_ids;
  for (const auto& entry : world.sim_id) window_ids.push_back(entry.second);

  // The program changes the working directory: every path is fixed first.
  const std::string trace_path = Absolute(options.trace), frames_dir = Absolute(options.frames_dir),
                    movie_path = Absolute(options.movie);
  std::string error;
  TraceWriter trace;
  GifMovie movie;
  if (!trace_path.empty() && !trace.Open(trace_path, &error)) {
    std::fprintf(stderr, "windcourier-sim: %s\n", error.c_str());
    return 1;
  }
  if (!frames_dir.empty()) fs::create_directories(frames_dir);
  if (!movie_path.empty() &&
      !movie.Open(movie_path, static_cast<int>(scenario.screen_w * options.movie_zoom),
                  static_cast<int>(scenario.screen_h * options.movie_zoom), &error)) {
    std::fprintf(stderr, "windcourier-sim: %s\n", error.c_str());
    return 1;
  }

  StartFreshProcess(scenario);
  ProgramFolder folder;
  if (!folder.Make(options.pack, &error)) {
    std::fprintf(stderr, "windcourier-sim: %s\n", error.c_str());
    return 1;
  }
  LoadBuildSettings((folder.Path() / kBuildSettingsFile).string());

  // The scenario's events are messages of the host window's queue, due at
  // their scene times; its end closes the window.
  const uint32_t start = scenario.start_tick;
  for (const ScenarioEvent& event : scenario.events) {
    sim::PostAt(start + event.t_ms, [&event, &world, start] { ApplyEvent(event, platform::TickCount() - start, &world); });
  }
  sim::PostAt(start + scenario.duration_ms, sim::PostClose);
  sim::SetFrameTime(scenario.step_ms);

  ContactSheet sheet;
  uint64_t frame = 0;
  uint32_t next_movie_ms = 0, next_picture_ms = 0;
  bool ok = true;
  const auto before_paint = [&] { AdvanceDrags(platform::TickCount() - start, &world); };
  const auto after_paint = [&] {
    const uint32_t t = platform::TickCount() - start;
    const sim::Placement origin = sim::LastPlacement();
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
    const bool movie_due = !movie_path.empty() && t >= next_movie_ms;
    const bool pictures_due = !frames_dir.empty() && !world.snapshots_due.empty();
    if (ok && (movie_due || pictures_due)) {
      char caption[160];
      const int perch = ScenarioWindowId(world, track_window);
      std::snprintf(caption, sizeof caption, "t %6.2f s  frame %llu  %s  %s%s", t / 1000.0,
                    static_cast<unsigned long long>(frame), RoutineName(routine),
                    perch ? ("on window " + std::to_string(perch)).c_str() : "no perch window",
                    spawn_notify.load() ? "  notification pending" : "");
      const int fg = sim::IdOf(platform::ForegroundWindow());
      const DesktopFrame view{&sim::LastPresentedFrame(), origin.x, origin.y, &window_ids, fg, caption};
      if (pictures_due) {
        const fs::path dir(frames_dir);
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
    if (options.after_frame) options.after_frame();
    ++frame;
    // A failed output ends the run as the user's closing the window would.
    if (!ok) sim::PostClose();
  };
  sim::SetPaintHooks(before_paint, after_paint);

  const fs::path caller_directory = fs::current_path();
  const std::string program = folder.Program().string();
  sim::SetProgramPath(program);
  std::vector<char> arg0(program.begin(), program.end());
  arg0.push_back('\0');
  char* args[] = {arg0.data(), nullptr};
  const bool ran = RunProgram(1, args);
  if (!ran) TakeRequests();  // the refusal's message box
  if (refused) *refused = !ran;
  sim::SetPaintHooks(nullptr, nullptr);
  std::error_code ignored;
  fs::current_path(caller_directory, ignored);

  ok = ok && trace.Close(&error) && movie.Close(&error);
  if (ok && !sheet.empty()) ok = sheet.Write((fs::path(frames_dir) / "sheet.png").string(), &error);
  if (!ok) {
    std::fprintf(stderr, "windcourier-sim: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
