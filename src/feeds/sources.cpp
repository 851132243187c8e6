// The notification sources and their rules.
//   mail (kMailSlot): news is the whole unread count whenever it is above the
//     acknowledged one; a click opens the web inbox and acknowledges the count shown.
//   portal (kPortalSlot): while the insertions option is on, news is the
//     increase of the insertion counter over the acknowledged one; a click
//     opens the portal's home page, acknowledges the fetched counter and
//     stores the fetched counters in "permanent.bin".
#include "feeds/sources.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "feeds/checks.h"
#include "feeds/feed_state.h"
#include "settings/build_settings.h"
#include "settings/quarro_settings.h"
#include "settings/security_data.h"
#include "settings/settings_files.h"

namespace {

// Whether the user has been told that no account can log in.
#define WC_SOURCES_STATE(X) X(std::atomic<bool>, told_no_account, false)
WC_SOURCES_STATE(WC_DEFINE_STATE)

bool CheckMail(int* news) {
  char username[kCredentialBufferSize] = {};
  char password[kCredentialBufferSize] = {};
  ReadSecurityData(username, password);
  // Without an account that can log in there is nothing to ask the server:
  // the check fails without a connection (told once until an account is
  // stored).
  int unread = -1;
  if (UserNameCanBeSent(username)) {
    told_no_account = false;
    unread = CheckGMail(username, password);
  } else if (!told_no_account.exchange(true)) {
    Diagnose("[mail] no account that can log in is stored; nothing fetched");
  }
  WipeSecret(username, sizeof username);
  WipeSecret(password, sizeof password);
  *news = 0;
  if (unread < 0) return false;
  if (unread < prev_nvalue.load()) prev_nvalue.store(unread);
  if (unread > prev_nvalue.load()) *news = unread;
  return true;
}

const char* AcknowledgeMail(int shown) {
  prev_nvalue.store(shown);
  return nullptr;
}

bool CheckPortal(int* news) {
  const bool ok = CheckQuarroPortalInfo(&portal_data) == 1;
  *news = 0;
  if (quarro_settings.notify_insertions[0].load() == 0) return ok;
  const int fetched = portal_data.insertions;
  const int acknowledged = prev_portal_data.insertions;
  if (fetched > acknowledged) {
    // In 64 bits: counters from a damaged "permanent.bin" may be far apart.
    const int64_t increase = static_cast<int64_t>(fetched) - acknowledged;
    *news = static_cast<int>(std::min<int64_t>(increase, INT32_MAX));
  } else if (fetched < acknowledged) {
    prev_portal_data.insertions = fetched;
  }
  return ok;
}

std::string PortalPage() {
  const std::string base = PortalBaseAddress();
  return base.empty() ? std::string() : base + "/";
}

const char* AcknowledgePortal(int) {
  prev_portal_data.insertions = portal_data.insertions;
  return SavePermanent() ? nullptr : kPermanentFile;
}

}  // namespace

WC_REGISTER_STATE(sources, WC_SOURCES_STATE)

const NotificationSource kNotificationSources[] = {
    {kMailSlot, CheckMail, MailInboxAddress, AcknowledgeMail},
    {kPortalSlot, CheckPortal, PortalPage, AcknowledgePortal},
};
const int kNotificationSourceCount = sizeof kNotificationSources / sizeof kNotificationSources[0];

const NotificationSource* SourceOfSlot(int slot) {
  for (const NotificationSource& source : kNotificationSources) {
    if (source.slot == slot) return &source;
  }
  return nullptr;
}
