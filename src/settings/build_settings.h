// Settings of the build: values the program ships with (the mail inbox and
// feed addresses, the portal's base address, test hooks) that an optional
// text file beside the program, "windcourier.ini", may override.
//
// The file holds one "key = value" per line, in UTF-8 (a byte-order mark is
// allowed) or UTF-16 with its byte-order mark; blank lines and lines starting
// with '#' are ignored, spaces around key and value are trimmed, a '#' after
// white space starts a comment, one pair of quotes around a value is removed,
// and a later line wins over an earlier one. A key outside the table below is
// reported. To add a setting, add its row: the accessor, the known key and
// the default come from it.
#pragma once

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "downloader/fetch_time.h"

constexpr const char* kBuildSettingsFile = "windcourier.ini";

// Reads path (replacing whatever was read before); a missing or unreadable
// file leaves every key at its default. The first lookup reads
// kBuildSettingsFile from the working directory when nothing was loaded yet.
void LoadBuildSettings(const std::string& path = kBuildSettingsFile);

// Where StoreBuildSettings writes: the user's own settings file, which the
// next start finds first (the program sets it from its folders). Until set,
// the file last loaded, else kBuildSettingsFile in the working directory.
void SetBuildSettingsWritePlace(const std::string& path);
// Whether the file loaded sets key (a value, even one that reads as the
// default).
bool IsBuildSettingSet(const std::string& key);

// Sets each key to its value in the write place, in one replacement, and
// loads it, so every later lookup
// (on any thread) sees the new value. The file starts from the one loaded
// (another, such as a system-wide one, is copied and left as it is), keeps
// every other line, comment and its encoding, and is replaced atomically;
// its folder is made when missing. A file that cannot be read or written
// changes nothing, and *failed_file names it.
enum class SettingStore { kStored, kUnreadable, kUnwritable };
using SettingLines = std::vector<std::pair<std::string, std::string>>;  // key, value
SettingStore StoreBuildSettings(const SettingLines& lines, std::string* failed_file);

// What the last load found wrong, one line each: a file that exists but
// cannot be read, and every unknown key. Handed out once: the list is empty
// afterwards until the next load.
std::vector<std::string> TakeBuildSettingsReports();

// Every key, one row each, with the accessor that reads it and its default:
//   TEXT(accessor, key, default): the value as written.
//   INT(accessor, key, default, least): a decimal int; a value that is unset,
//     not a number or below least reads as the default.
// The accessor is the key in CamelCase ("Setting" added to a one-word key).
//   mail_inbox_address     the mail service's web inbox, opened by a click on
//                          a mail notification
//   mail_feed_address      the unread-count feed (HTTPS, or an imaps:// server
//                          whose INBOX the downloader counts), result file "atom"
//   mail_domain            the domain of the mail addresses: the account
//                          dialog's label, and what completes a user name for
//                          an IMAP login
//   portal_base_address    the portal's home page; empty when the build has no
//                          portal, in which case the portal check is skipped
//   oauth_device_sign_in   1: the browser sign-in shows a code to enter on any
//                          device instead of opening the browser here (which
//                          it also does when no browser can be started)
//   ca_file                a file of certificate authorities trusted besides
//                          the system's (the Linux downloader adds them)
//   hook_mail_wait_ms,     how long the program waits for the downloader, per
//   hook_portal_wait_ms    feed (tests shorten it)
//   hook_poll_interval_ms  the pause between two polling cycles
//   imap_status_poll_s     how often, in seconds, an imaps:// server without
//                          IDLE is asked for the count on the connection
//                          kept open (30 at least)
//   max_fps                the frame loop's rate cap; 0: one pass per display
//                          frame while the bird moves, as fast as its pictures change
//   hook_unpaced_frames    not 0: passes follow one another with no wait (the
//                          simulator, whose clock a repaint moves on)
//   hook_frame_statistics  not 0: the frame loop publishes its statistics
//   hook_polling           0: the polling thread is not started
//   log                    1: diagnostics go to the log file
#define WC_BUILD_SETTINGS(TEXT, INT)                                                   \
  TEXT(MailInboxAddress, "mail_inbox_address", "https://mail.google.com/mail/")        \
  TEXT(MailFeedAddress, "mail_feed_address", "https://mail.google.com/mail/feed/atom") \
  TEXT(MailDomain, "mail_domain", "@gmail.com")                                        \
  TEXT(PortalBaseAddress, "portal_base_address", "")                                   \
  TEXT(OauthAuthority, "oauth_authority", "https://login.microsoftonline.com/common")  \
  TEXT(OauthClientId, "oauth_client_id", "")                                           \
  TEXT(CaFile, "ca_file", "")                                                          \
  INT(OauthDeviceSignIn, "oauth_device_sign_in", 0, INT_MIN)                           \
  INT(HookMailWaitMs, "hook_mail_wait_ms", kMailFetchWaitMs, 1)                        \
  INT(HookPortalWaitMs, "hook_portal_wait_ms", kPortalFetchWaitMs, 1)                  \
  INT(HookPollIntervalMs, "hook_poll_interval_ms", 20000, 1)                           \
  INT(ImapStatusPollS, "imap_status_poll_s", 120, 30)                                  \
  INT(MaxFps, "max_fps", 60, 0)                                                        \
  INT(HookUnpacedFrames, "hook_unpaced_frames", 0, INT_MIN)                           \
  INT(HookFrameStatistics, "hook_frame_statistics", 0, INT_MIN)                        \
  INT(HookPolling, "hook_polling", 1, INT_MIN)                                         \
  INT(LogSetting, "log", 0, INT_MIN)

#define WC_DECLARE_TEXT_SETTING(accessor, key, fallback) std::string accessor();
#define WC_DECLARE_INT_SETTING(accessor, key, fallback, least) int accessor();
WC_BUILD_SETTINGS(WC_DECLARE_TEXT_SETTING, WC_DECLARE_INT_SETTING)
#undef WC_DECLARE_TEXT_SETTING
#undef WC_DECLARE_INT_SETTING

// The portal's site feed: the base address with "/chat/rss/site.php".
std::string PortalFeedAddress();
