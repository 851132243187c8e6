// The notification sound on Linux: libcanberra plays notify.wav from the
// program's data folder through whatever sound server the desktop runs.
// ca_context_play returns at once; without a server it fails, quietly.
#include <canberra.h>

#include <mutex>
#include <string>

#include "platform/linux/linux_files.h"
#include "platform/platform.h"

namespace platform {

void PlayNotificationSound() {
  static std::once_flag once;
  static ca_context* context = nullptr;
  static std::string file;
  std::call_once(once, [] {
    const std::string folder = linux_files::DataFolder();
    if (!folder.empty()) file = folder + "/notify.wav";
    if (ca_context_create(&context) != CA_SUCCESS) {
      context = nullptr;
      return;
    }
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Windcourier", CA_PROP_APPLICATION_ID,
                            "windcourier", nullptr);
  });
  if (!context || file.empty()) return;
  ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, file.c_str(), CA_PROP_EVENT_DESCRIPTION, "New mail",
                  CA_PROP_MEDIA_ROLE, "event", nullptr);
}

}  // namespace platform
