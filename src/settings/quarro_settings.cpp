// The Quarro options record, all bytes zero until "settings.bin" is read.
#include "settings/quarro_settings.h"

#include <cstring>

QuarroSettings::QuarroSettings() {
  std::memset(username, 0, sizeof username);
  std::memset(notify_forum_post, 0, sizeof notify_forum_post);
  std::memset(notify_new_users, 0, sizeof notify_new_users);
  std::memset(notify_erased_users, 0, sizeof notify_erased_users);
  notify_insertions[0] = 0;
  notify_insertions[1] = 0;
  std::memset(notify_downloads, 0, sizeof notify_downloads);
}

QuarroSettings quarro_settings;
