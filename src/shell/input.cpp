// The pointer and button rules of the bird's window.
#include "shell/input.h"

#include "common/notification.h"
#include "feeds/sources.h"
#include "platform/platform.h"
#include "scene/scene_state.h"
#include "shell/stored_settings.h"

namespace {

void OpenPage(const std::string& address) {
  if (IsWebAddress(address)) platform::OpenWebPage(address.c_str());
}

}  // namespace

bool IsWebAddress(const std::string& address) {
  auto starts = [&](const char* prefix) {
    const std::string p(prefix);
    if (address.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
      const char c = address[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != p[i]) return false;
    }
    return true;
  };
  return starts("http://") || starts("https://");
}

void OnPointerMove() {
  if (!spawn_notify.load(std::memory_order_acquire) && notify_delay <= 0.0f) mouse_on_window = true;
}

void OnRightButtonDown() { mouse_on_window = true; }

void OnLeftButtonDown() {
  if (!spawn_notify.load(std::memory_order_acquire)) return;
  if (const NotificationSource* source = SourceOfSlot(notify_id.load(std::memory_order_relaxed))) {
    OpenPage(source->page());
    if (const char* unsaved = source->acknowledge(notify_value.load(std::memory_order_relaxed))) {
      TellSaveFailedOnce(unsaved);
    }
  }
  // The notification goes even when SourceOfSlot finds no source. The flag is cleared after
  // notify_id and notify_value have been read, and the delay of 1.0 keeps OnPointerMove from
  // setting mouse_on_window until it has run down to 0.
  spawn_notify.store(false, std::memory_order_release);
  notify_delay = 1.0f;
}
