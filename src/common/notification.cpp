// Definitions and initial values of the notification request, written once
// in WC_NOTIFICATION_GLOBALS for the definitions and the reset.
#include "common/notification.h"

#include "common/program_state.h"

// X(type, name, initial value)
#define WC_NOTIFICATION_GLOBALS(X)                \
  X(std::atomic<bool>, spawn_notify, false)       \
  X(std::atomic<bool>, spawn_notify_sound, false) \
  X(std::atomic<int>, notify_id, 0)               \
  X(std::atomic<int>, notify_value, 0)            \
  X(float, notify_delay, 0.0f)                    \
  X(std::atomic<bool>, notify_sounds, true)

WC_NOTIFICATION_GLOBALS(WC_DEFINE_STATE)
WC_REGISTER_STATE(notification, WC_NOTIFICATION_GLOBALS)
