// windcourier-sim: runs the bird's real scene and renderer headless against a
// scripted synthetic desktop and writes what happened (trace, pictures, movie).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/sim/sim.h"
#include "resources/database.h"
#include "tools/sim/events.h"
#include "tools/sim/run.h"
#include "tools/sim/scenario.h"

namespace {

// Turns the command line into SimOptions and a Scenario and hands both to RunSimulation, whose
// result becomes the exit code. Arguments, scenario, events and pack files are checked in that
// order before the run, and a refusal prints a message and returns 2. Asking for help prints the
// usage to stdout and returns 0.
const char kUsage[] =
    "usage: windcourier-sim [options] SCENARIO\n"
    "  --trace FILE        CSV row per frame\n"
    "  --frames DIR        PNG pictures (bird surface and whole desktop) at the\n"
    "                      scenario's snapshot events\n"
    "  --frames-every MS   also a picture every MS of scene time\n"
    "  --movie FILE        animated GIF of the desktop\n"
    "  --movie-step MS     scene time between movie frames (default 100)\n"
    "  --pack BASE         texture pack base name (default: Data/textures_pack\n"
    "                      beside this program)\n"
    "The scenario format is described in scenarios/README.md.\n";

// Message boxes of a run that ends inside the core (e.g. a damaged pack) are
// still shown to the user.
void ShowPendingMessageBoxes() {
  // rfind with position 0 can match only at the start, so this is a prefix test.
  for (const std::string& r : sim::Requests())
    if (r.rfind("message-box", 0) == 0) std::fprintf(stderr, "windcourier-sim: %s\n", r.c_str());
}

// Takes whole decimal numbers from 1 to 3600000, an hour in milliseconds. *out changes only on
// success, so a refused value leaves the default in place.
bool ToMs(const char* text, uint32_t* out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < 1 || v > 3600000) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  // Set before the arguments are read, so --pack replaces it.
  options.pack = (std::filesystem::absolute(argv[0]).parent_path() / "Data" / "textures_pack").string();
  const char* scenario_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but stands last matches no branch and ends up as a bad
    // argument.
    const bool has_value = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--trace" && has_value) {
      options.trace = argv[++i];
    } else if (arg == "--frames" && has_value) {
      // The value is tested before i moves on, so after a bad number the message below names the
      // option itself.
      options.frames_dir = argv[++i];
    } else if (arg == "--frames-every" && has_value && ToMs(argv[i + 1], &options.frames_every_ms)) {
      ++i;
    } else if (arg == "--movie" && has_value) {
      options.movie = argv[++i];
    } else if (arg == "--movie-step" && has_value && ToMs(argv[i + 1], &options.movie_interval_ms)) {
      ++i;
    } else if (arg == "--pack" && has_value) {
      options.pack = argv[++i];
    } else if (arg[0] != '-' && !scenario_path) {
      // Only the first plain word is the scenario; a second one is refused.
      scenario_path = argv[i];
    } else {
      std::fprintf(stderr, "windcourier-sim: bad argument \"%s\"\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (!scenario_path) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  Scenario scenario;
  std::string error;
  // Events are checked only once the scenario has loaded.
  if (!LoadScenario(scenario_path, &scenario, &error) || !CheckEvents(scenario, &error)) {
    // Messages from CheckEvents start with "line N", so the path is put in front unless it is
    // there already.
    if (error.rfind(scenario_path, 0) != 0) error = std::string(scenario_path) + ": " + error;
    std::fprintf(stderr, "windcourier-sim: %s\n", error.c_str());
    return 2;
  }
  // The reader would create an empty pack in place of a missing one.
  if (!Database::FileExist((options.pack + ".db").c_str()) || !Database::FileExist((options.pack + ".pl").c_str())) {
    std::fprintf(stderr, "windcourier-sim: no texture pack %s.db/.pl (build it with windcourier-pack, or pass --pack)\n",
                 options.pack.c_str());
    return 2;
  }
  // An exit handler also runs when code deeper down calls exit() and never returns here.
  std::atexit(ShowPendingMessageBoxes);
  return RunSimulation(scenario, options);
}
