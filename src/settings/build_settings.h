// Settings of the build: values the program ships with (the mail inbox and
// feed addresses, the portal's base address, test hooks) that an optional
// text file beside the program, "windcourier.ini", may override.
//
// The file holds one "key = value" per line, in UTF-8 (a byte-order mark is
// allowed) or UTF-16 with its byte-order mark; blank lines and lines starting
// with '#' are ignored, spaces around key and value are trimmed, a '#' after
// white space starts a comment, one pair of quotes around a value is removed,
// and a later line wins over an earlier one. To add a setting, pick a key,
// add it to the known keys in build_settings.cpp (others are reported) and
// read it with BuildSetting/BuildSettingInt where it is used, giving its
// default there.
#pragma once

#include <string>
#include <vector>

constexpr const char* kBuildSettingsFile = "windcourier.ini";

// Reads path (replacing whatever was read before); a missing or unreadable
// file leaves every key at its default. The first lookup reads
// kBuildSettingsFile from the working directory when nothing was loaded yet.
void LoadBuildSettings(const std::string& path = kBuildSettingsFile);

// What the last load found wrong, one line each: a file that exists but
// cannot be read, and every unknown key. Handed out once: the list is empty
// afterwards until the next load.
std::vector<std::string> TakeBuildSettingsReports();

// The value of key, or fallback when the file does not set it.
std::string BuildSetting(const char* key, const char* fallback);
// The value of key as a decimal int, or fallback when unset or not a number.
int BuildSettingInt(const char* key, int fallback);

// The mail service's web inbox, opened by a click on a mail notification.
std::string MailInboxAddress();
// The mail service's unread-count feed (HTTPS, or an imaps:// server whose
// INBOX the downloader counts), result file "atom".
std::string MailFeedAddress();
// The domain of the mail addresses, "@gmail.com" unless "mail_domain" names
// another: the account dialog's label, and what completes a user name for
// an IMAP login.
std::string MailDomain();
// The portal's base address (its home page); empty when the build has no
// portal, in which case the portal check is skipped.
std::string PortalBaseAddress();
// The portal's site feed: the base address with "/chat/rss/site.php".
std::string PortalFeedAddress();
