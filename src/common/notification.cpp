// Definitions and initial values of the notification request, written once
// in WC_NOTIFICATION_GLOBALS for the definitions and the reset.
#include "common/notification.h"

// X(type, name, initial value)
#define WC_NOTIFICATION_GLOBALS(X)                \
  X(std::atomic<bool>, spawn_notify, false)       \
  X(std::atomic<bool>, spawn_notify_sound, false) \
  X(std::atomic<int>, notify_id, 0)               \
  X(std::atomic<int>, notify_value, 0)            \
  X(float, notify_delay, 0.0f)                    \
  X(std::atomic<bool>, notify_sounds, true)

#define WC_DEFINE_GLOBAL(type, name, initial) type name{initial};
WC_NOTIFICATION_GLOBALS(WC_DEFINE_GLOBAL)
#undef WC_DEFINE_GLOBAL

void ResetNotificationRequest() {
#define WC_RESET_GLOBAL(type, name, initial) name = initial;
  WC_NOTIFICATION_GLOBALS(WC_RESET_GLOBAL)
#undef WC_RESET_GLOBAL
}
