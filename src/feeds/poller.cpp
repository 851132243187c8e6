// The polling cycle and its notification rules. A request is raised for new
// mail (slot 0, the whole unread count) or, while the insertions option is
// on, for new portal insertions (slot 4, the increase); mail wins. It is
// published once per cycle: notify_id, notify_value and spawn_notify_sound
// first, spawn_notify last with release ordering.
#include "feeds/poller.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "feeds/checks.h"
#include "feeds/feed_state.h"
#include "feeds/stop_signal.h"
#include "scene/notification.h"
#include "settings/build_settings.h"
#include "settings/quarro_settings.h"
#include "settings/security_data.h"
#include "shell/tray_icon.h"

namespace {

struct Request {
  bool pending = false;
  bool sound = false;
  int id = 0;
  int value = 0;
};

void Publish(const Request& r) {
  if (r.pending) {
    notify_id.store(r.id, std::memory_order_relaxed);
    notify_value.store(r.value, std::memory_order_relaxed);
    spawn_notify_sound.store(r.sound, std::memory_order_relaxed);
    spawn_notify.store(true, std::memory_order_release);
  } else {
    spawn_notify.store(false, std::memory_order_release);
    spawn_notify_sound.store(false, std::memory_order_relaxed);
  }
}

}  // namespace

void RunCheckMailCycle() {
  char username[kCredentialBufferSize] = {};
  char password[kCredentialBufferSize] = {};
  ReadSecurityData(username, password);
  const int ret_val = CheckGMail(username, password);
  WipeSecret(username, sizeof username);
  WipeSecret(password, sizeof password);

  const int portal_error = CheckQuarroPortalInfo(&portal_data);
  UpdateNotifyIconData(ret_val >= 0 && portal_error == 1);

  Request request;
  if (quarro_settings.notify_insertions[0].load() != 0) {
    const int fetched = portal_data.insertions;
    const int acknowledged = _prev_portal_data.insertions;
    if (fetched > acknowledged) {
      // In 64 bits: counters from a damaged "permanent.bin" may be far apart.
      const int64_t increase = static_cast<int64_t>(fetched) - acknowledged;
      request = {true, notify_sounds.load(), 4, static_cast<int>(std::min<int64_t>(increase, INT32_MAX))};
    } else if (fetched < acknowledged) {
      _prev_portal_data.insertions = fetched;
    }
  }
  if (ret_val >= 0) {
    if (ret_val < prev_nvalue.load()) prev_nvalue.store(ret_val);
    if (ret_val > prev_nvalue.load()) request = {true, notify_sounds.load(), 0, ret_val};
  }
  Publish(request);
}

int __check_mail_routine() {
  while (!StopRequested()) {
    RunCheckMailCycle();
    const int pause = BuildSettingInt("hook_poll_interval_ms", 20000);
    if (SleepUnlessStopped(pause > 0 ? static_cast<uint32_t>(pause) : 20000)) break;
  }
  return 0;
}
