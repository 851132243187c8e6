// The polling cycle: every notification source's check (sources.cpp, in
// precedence order), the tray icon's status, and the request of the first
// source with news, published once per cycle: notify_id, notify_value and
// spawn_notify_sound first, spawn_notify last with release ordering.
#include "feeds/poller.h"

#include <atomic>
#include <cstdint>

#include "common/notification.h"
#include "common/program_state.h"
#include "feeds/sources.h"
#include "feeds/stop_signal.h"
#include "settings/build_settings.h"

namespace {

struct Request {
  bool pending = false;
  bool sound = false;
  int id = 0;
  int value = 0;
};

#define WC_POLLER_STATE(X) X(std::atomic<CheckStatusSink>, status_sink, nullptr)
WC_POLLER_STATE(WC_DEFINE_STATE)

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

WC_REGISTER_STATE(poller, WC_POLLER_STATE)

void SetCheckStatusSink(CheckStatusSink sink) { status_sink.store(sink); }

void RunCheckMailCycle() {
  bool all_succeeded = true;
  Request request;
  for (int i = 0; i < kNotificationSourceCount; ++i) {
    const NotificationSource& source = kNotificationSources[i];
    int news = 0;
    if (!source.check(&news)) all_succeeded = false;
    if (news > 0 && !request.pending) request = {true, notify_sounds.load(), source.slot, news};
  }
  if (const CheckStatusSink sink = status_sink.load()) sink(all_succeeded);
  Publish(request);
}

int check_mail_routine() {
  while (!StopRequested()) {
    RunCheckMailCycle();
    if (SleepUnlessStopped(static_cast<uint32_t>(HookPollIntervalMs()))) break;
  }
  return 0;
}
