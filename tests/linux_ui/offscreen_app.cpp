#include "offscreen_app.h"

#include <sys/stat.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "platform/linux/linux_ui.h"

// fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Qt and GLib are not built for the thread sanitizer: what their own threads
// (the session bus, the event loop's wake-ups) allocate and touch inside
// them cannot be followed.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\ncalled_from_lib:libQt6DBus.so.6\ncalled_from_lib:libglib-2.0.so.0\n";
}

void StartOffscreenApp() {
  static int argc = 1;
  static char name[] = "linux_ui_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Without a runtime folder Qt makes /tmp/runtime-<user> and leaves it:
    // one in the build tree (the working directory) instead.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
      const std::filesystem::path runtime = std::filesystem::current_path() / "qt-runtime";
      std::filesystem::create_directories(runtime);
      ::chmod(runtime.c_str(), 0700);
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    auto* made = new QApplication(argc, argv);
    linux_ui::Start(&argc, argv);  // adopts it
    return made;
  }();
  (void)app;
}
