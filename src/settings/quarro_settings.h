// QuarroSettings: the 270-byte record of the Quarro portal options, stored in
// "settings.bin". Only notify_insertions[0] is consulted (by the tray menu and
// the polling thread); the other fields are carried through unchanged.
#pragma once

#include <cstdint>

#include "common/shared_value.h"

struct QuarroSettings {
  QuarroSettings();

  char username[260];                       // forum user name, NUL-terminated, rest zero
  uint8_t notify_forum_post[2];             // [0] notify new forum posts, [1] with sound
  uint8_t notify_new_users[2];              // [0] notify new members, [1] with sound
  uint8_t notify_erased_users[2];           // [0] notify removed members, [1] with sound
  SharedValue<uint8_t> notify_insertions[2];  // [0] notify portal insertions (read by the poller)
  uint8_t notify_downloads[2];              // [0] notify portal downloads, [1] with sound
};

static_assert(sizeof(QuarroSettings) == 270, "QuarroSettings is stored as 270 bytes");

extern QuarroSettings quarro_settings;
