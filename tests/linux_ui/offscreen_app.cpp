#include "offscreen_app.h"

#include <QApplication>
#include <cstdlib>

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
    auto* made = new QApplication(argc, argv);
    linux_ui::Start(&argc, argv);  // adopts it
    return made;
  }();
  (void)app;
}
