// The Quarro options record, all bytes zero until "settings.bin" is read.
#include "settings/quarro_settings.h"

#include <cstring>

#include "common/program_state.h"

QuarroSettings::QuarroSettings() {
  std::memset(username, 0, sizeof username);
  std::memset(notify_forum_post, 0, sizeof notify_forum_post);
  std::memset(notify_new_users, 0, sizeof notify_new_users);
  std::memset(notify_erased_users, 0, sizeof notify_erased_users);
  notify_insertions[0] = 0;
  notify_insertions[1] = 0;
  std::memset(notify_downloads, 0, sizeof notify_downloads);
}

#define WC_QUARRO_SETTINGS_STATE(X) X(QuarroSettings, quarro_settings, )
WC_QUARRO_SETTINGS_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(quarro_settings, WC_QUARRO_SETTINGS_STATE)
