// The scene's side of a notification: the grace time after a click, the
// notification pose, and when the icon, count and sound are shown above an
// idle bird.
#pragma once

// Step 6 (grace timer): with no notification pending, notify_delay runs down
// by global_time.
void UpdateNotifyDelay();
// Step 13 (notification pose): a pending notification puts an idle bird in
// kIdleSetNotify.
void ApplyNotificationPose();
// Whether a notification is in view this frame: pending, the bird idle, and
// at a valid location.
bool NotificationInView();
// The drawing of step 17 (notification), the slot's icon above the bird on the
// side it faces and the count ("999+" above 999) beside it, is part of the
// picture (picture.h).
// The sound of step 17 (notification): plays the notification sound on the
// first frame a notification with its sound wanted is in view, and clears
// spawn_notify_sound so it plays once per piece of news, not at every landing.
void UpdateNotificationSound(bool in_view);
