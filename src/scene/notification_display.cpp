// Frame steps 6, 13 and 17. The request is read with spawn_notify first
// (acquire), then the fields it publishes, each once per step.
#include "scene/notification_display.h"

#include "platform/platform.h"
#include "render/gl.h"
#include "render/sprite.h"
#include "render/text.h"
#include "scene/animation.h"
#include "scene/frame_locals.h"
#include "scene/notification.h"
#include "scene/perch.h"
#include "scene/scene_state.h"

void UpdateNotifyDelay() {
  if (!spawn_notify.load(std::memory_order_acquire) && notify_delay > 0.0f) notify_delay -= global_time;
}

void ApplyNotificationPose() {
  if (spawn_notify.load(std::memory_order_acquire) && routine == 0) orientation = 2;
}

bool NotificationInView() {
  return spawn_notify.load(std::memory_order_acquire) && routine == 0 && IsValidLocation(position);
}

void DrawNotification() {
  const int slot = notify_id.load(std::memory_order_relaxed);
  const int value = notify_value.load(std::memory_order_relaxed);
  const bool facing_right = direction.x > 0.0f;

  // A slot outside the six icons has no picture to show; the count still is.
  if (slot >= 0 && slot < 6) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, notify[slot]);
    RenderOnViewport(vector3f(), facing_right ? -0.175f : 0.175f,
                     vector3f(facing_right ? 51.2f : -51.2f, 89.6f, 0.0f));
    glDisable(GL_BLEND);
  }

  const float x = facing_right ? 314.0f : 211.0f;
  if (value <= 999) {
    glPrintText(x, 345.0f, 14.25f, true, "%d", value);
  } else {
    glPrintText(x, 345.0f, 14.25f, true, "999+");
  }
}

void UpdateNotificationSound(bool in_view) {
  if (!in_view) {
    scene_locals.play_notify_sfx = false;
    return;
  }
  if (!scene_locals.play_notify_sfx && spawn_notify_sound.load(std::memory_order_relaxed)) {
    platform::PlayNotificationSound();
  }
  scene_locals.play_notify_sfx = true;
}
