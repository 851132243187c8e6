// Steps 6 (grace timer), 13 (notification pose) and 17 (notification). The
// request is read with spawn_notify first (acquire), then the fields it
// publishes, each once per step.
#include "scene/notification_display.h"

#include "common/notification.h"
#include "platform/platform.h"
#include "scene/perch.h"
#include "scene/scene_state.h"

void UpdateNotifyDelay() {
  if (!spawn_notify.load(std::memory_order_acquire) && notify_delay > 0.0f) notify_delay -= global_time;
}

void ApplyNotificationPose() {
  if (spawn_notify.load(std::memory_order_acquire) && routine == kIdle) orientation = kIdleSetNotify;
}

bool NotificationInView() {
  return spawn_notify.load(std::memory_order_acquire) && routine == kIdle && IsValidLocation(position);
}

void UpdateNotificationSound(bool in_view) {
  // Taking the flag makes this the request's only sound: the next landing
  // finds it cleared until the polling thread raises news again.
  if (in_view && spawn_notify_sound.exchange(false, std::memory_order_acq_rel)) platform::PlayNotificationSound();
}
