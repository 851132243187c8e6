// The notification sources and their rules.
//   mail (kMailSlot): news is the whole unread count whenever it is above the
//     acknowledged one; a click opens the web inbox and acknowledges the count shown.
//     The stored credentials go only to the server they were stored for, and
//     only when the password unseals; otherwise the user is told once and
//     the check fails. After refused logins the tries back off.
//   portal (kPortalSlot): while the insertions option is on, news is the
//     increase of the insertion counter over the acknowledged one; a click
//     opens the portal's home page, acknowledges the fetched counter and
//     stores the fetched counters in "permanent.bin".
#include "feeds/sources.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "downloader/result_name.h"
#include "feeds/account_notice.h"
#include "feeds/checks.h"
#include "feeds/feed_state.h"
#include "feeds/mail_watch.h"
#include "feeds/oauth_account.h"
#include "settings/build_settings.h"
#include "settings/quarro_settings.h"
#include "settings/security_data.h"
#include "settings/settings_files.h"

namespace {

// Whether the user has been told that no account can log in. The account the
// last cycle saw (the stored account with the server it goes to), whether the
// user has been told what keeps it from being sent, the refused logins in a
// row and the cycles still to wait before the next try. Polling thread only,
// but told_no_account.
#define WC_SOURCES_STATE(X)                    \
  X(std::atomic<bool>, told_no_account, false) \
  X(size_t, seen_account, 0)                   \
  X(bool, told_account, false)                 \
  X(int, refusals, 0)                          \
  X(int, cycles_to_wait, 0)
WC_SOURCES_STATE(WC_DEFINE_STATE)

constexpr int64_t kLongestLoginPauseMs = 15 * 60 * 1000;

// After the n-th refused login in a row the next try comes 2^n polling
// intervals later, at most 15 minutes: the cycles to skip until then.
int CyclesToSkipAfterRefusals(int n) {
  const int64_t interval = std::max(1, HookPollIntervalMs());
  const int64_t longest = std::max<int64_t>(1, kLongestLoginPauseMs / interval);
  int64_t pause = 1;
  for (int i = 0; i < n && pause < longest; ++i) pause *= 2;
  return static_cast<int>(std::min(pause, longest) - 1);
}

// A new account (stored anew, or the configured server changed) is tried at
// once and may be told about again.
void NoteAccount(const StoredAccount& account, const std::string& configured_host) {
  const size_t seen = account.identity ^ (std::hash<std::string>()(configured_host) * 31u);
  if (seen == seen_account) return;
  seen_account = seen;
  told_account = false;
  refusals = 0;
  cycles_to_wait = 0;
}

void TellOnce(const AccountNotice& notice) {
  if (told_account) return;
  told_account = true;
  if (notice.kind == AccountNoticeKind::kPasswordUnreadable) {
    Diagnose("[mail] the stored password cannot be unsealed; nothing fetched until it is entered again");
  } else if (notice.kind == AccountNoticeKind::kSignInNeeded) {
    Diagnose("[mail] sign-in needed; nothing fetched until the user signs in again");
  } else {
    Diagnose("[mail] the account was stored for %s, not for %s; nothing sent until it is confirmed",
             notice.stored_host.c_str(), notice.host.c_str());
  }
  PostAccountNotice(notice);
}

// Whether the stored account may be sent to the configured server now; binds
// an account stored without a server to it. When not, *failure says why.
bool MaySend(const StoredAccount& account, const char* username, CheckFailure* failure) {
  const std::string configured = ConfiguredCredentialHost();
  NoteAccount(account, configured);
  if (account.state == AccountState::kPasswordUnreadable) {
    TellOnce({AccountNoticeKind::kPasswordUnreadable, username, std::string(), std::string(), account.identity});
    *failure = {CheckCause::kPasswordUnreadable, std::string()};
    return false;
  }
  if (account.host.empty()) {
    if (!BindSecurityDataHost(configured)) Diagnose("[mail] %s could not record the account's server", kSecurityFile);
  } else if (account.host != configured) {
    TellOnce({AccountNoticeKind::kServerChanged, username, configured, account.host, account.identity});
    *failure = {CheckCause::kAccountForAnotherHost, HostNameOf(MailFeedAddress())};
    return false;
  }
  if (cycles_to_wait == 0) return true;
  --cycles_to_wait;
  // Waiting after refused logins: the last answer still stands.
  *failure = {CheckCause::kLoginRefused, std::string()};
  return false;
}

// The count for an account that signed in with the browser. A refused
// sign-in is told once and asks nothing more of the issuer. A refused
// access token (most often one that expired on the server's clock) is
// dropped and refreshed once at once, and the login or the watch made anew
// with the new one; a second refusal backs off as a refused password does.
int FetchUnreadCountWithToken(CheckFailure* failure) {
  std::string user, token;
  if (!StoredSignInUser(&user)) user.clear();
  const bool watched = IsImapAddress(MailFeedAddress());
  int unread = -1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const AccessTokenState state = AccessTokenForLogin(&token);
    if (state == AccessTokenState::kSignInNeeded) {
      TellOnce({AccountNoticeKind::kSignInNeeded, user, std::string(), std::string(), 0});
      *failure = {CheckCause::kSignInNeeded, std::string()};
      EndMailWatch();
      return -1;
    }
    if (state != AccessTokenState::kReady) {
      *failure = {CheckCause::kUnreachable, HostNameOf(OauthAuthority())};
      return -1;
    }
    told_account = false;
    unread = watched ? WatchMailWithToken(user, token, failure) : CheckMailWithToken(user, token, failure);
    WipeSecret(&token);
    if (failure->cause != CheckCause::kLoginRefused) break;
    DropAccessToken();
  }
  return unread;
}

int FetchUnreadCount(const char* username, const char* password, CheckFailure* failure) {
  // An IMAP server is watched on one connection kept open; the feed over
  // HTTPS is fetched each cycle.
  int unread = -1;
  if (SignsInWithBrowser()) {
    unread = FetchUnreadCountWithToken(failure);
  } else {
    unread = IsImapAddress(MailFeedAddress()) ? WatchGMail(username, password, failure)
                                              : CheckGMail(username, password, failure);
  }
  if (failure->cause == CheckCause::kLoginRefused) {
    cycles_to_wait = CyclesToSkipAfterRefusals(++refusals);
    Diagnose("[mail] login refused %d time(s) in a row; the next try in %d polling cycle(s)", refusals,
             cycles_to_wait + 1);
  } else if (unread >= 0) {
    refusals = 0;
  }
  return unread;
}

bool CheckMail(SourceReading* reading) {
  char username[kCredentialBufferSize] = {};
  char password[kCredentialBufferSize] = {};
  const StoredAccount account = ReadSecurityData(username, password);
  // Without an account that can log in there is nothing to ask the server:
  // the check fails without a connection (told once until an account is
  // stored). A password that cannot be read is never sent as an empty one.
  int unread = -1;
  CheckFailure failure{CheckCause::kNoAccount, std::string()};
  bool fetched = false;
  if (SignsInWithBrowser()) {
    told_no_account = false;
    fetched = cycles_to_wait == 0;
    if (fetched) {
      unread = FetchUnreadCount(username, password, &failure);
    } else {
      --cycles_to_wait;
      failure = {CheckCause::kLoginRefused, std::string()};
    }
  } else if (account.state != AccountState::kNone && UserNameCanBeSent(username)) {
    told_no_account = false;
    fetched = MaySend(account, username, &failure);
    if (fetched) unread = FetchUnreadCount(username, password, &failure);
  } else if (!told_no_account.exchange(true)) {
    Diagnose("[mail] no account that can log in is stored; nothing fetched");
  }
  // Nothing may be asked now: no watch keeps asking either.
  if (!fetched) EndMailWatch();
  WipeSecret(username, sizeof username);
  WipeSecret(password, sizeof password);
  *reading = {};
  if (unread < 0) {
    reading->failure = std::move(failure);
    return false;
  }
  reading->level = unread;
  if (unread < prev_nvalue.load()) prev_nvalue.store(unread);
  if (unread > prev_nvalue.load()) reading->news = unread;
  return true;
}

const char* AcknowledgeMail(int shown) {
  prev_nvalue.store(shown);
  return nullptr;
}

bool CheckPortal(SourceReading* reading) {
  *reading = {};
  const bool ok = CheckQuarroPortalInfo(&portal_data, &reading->failure) == 1;
  if (quarro_settings.notify_insertions[0].load() == 0) return ok;
  // A failed fetch keeps the earlier counters, and news is still told by them.
  const int fetched = portal_data.insertions;
  reading->level = fetched;
  const int acknowledged = prev_portal_data.insertions;
  if (fetched > acknowledged) {
    // In 64 bits: counters from a damaged "permanent.bin" may be far apart.
    const int64_t increase = static_cast<int64_t>(fetched) - acknowledged;
    reading->news = static_cast<int>(std::min<int64_t>(increase, INT32_MAX));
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
