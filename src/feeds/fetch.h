// Fetching a feed: running the downloader "http.dll" from the program's
// folder as a child process and waiting for it a fixed time. The caller
// holds the feed's lock from the fetch until it has read and deleted the
// result file, so fetches of one feed never overlap.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

constexpr const char* kDownloaderFile = "http.dll";

enum class Feed { kMail, kPortal };

struct FeedSpec {
  std::string address;      // the feed's full address
  std::string result_file;  // where the downloader leaves the document; empty: nowhere usable
  uint32_t wait_ms;         // how long the downloader may run
};

// The feed's address (a setting of the build), result file and waiting time:
// 9 s for mail and 19 s for the portal (downloader/fetch_time.h) unless a
// test hook (hook_mail_wait_ms, hook_portal_wait_ms) shortens them. The
// result file is named by the address's last path segment, by the same rule
// the downloader follows ("atom", "site.php" for the shipped addresses); it
// is empty when the downloader would write no file for the address, or when
// the name is one of the program's own files, which a fetch would replace and
// delete.
FeedSpec SpecOf(Feed feed);

// Where the downloader runs: the working folder ("" when it cannot be read).
std::string DownloaderFolder();

std::mutex& FeedMutex(Feed feed);

enum class FetchOutcome {
  kFetched,      // the downloader ran (whatever it left behind)
  kStartFailed,  // it could not be started
  kStaleResult,  // an old result file could not be removed; nothing was run
  kNoResultFile, // the address names no usable result file; nothing was run
};

// Removes a stale result file (bounded retry), then runs
// "<working dir>/http.dll -q ADDRESS" with stdin_bytes on its standard input,
// waits at most spec.wait_ms (less if a stop is requested), reports a
// failure the downloader exited with by its class (downloader/exit_codes.h),
// terminates and reaps it whatever its state, and removes the
// "<result>.part" a downloader that was ended mid-fetch leaves behind (it may
// hold part of the mail feed). *exit_status (when given) is the status the
// downloader ended with by itself, -1 when it did not run or was ended.
FetchOutcome FetchFeed(const FeedSpec& spec, const std::string& stdin_bytes, int* exit_status = nullptr);
// Runs the downloader at path from now on instead of kDownloaderFile in the
// working directory; set once at start-up, before the polling thread starts.
void SetDownloaderPath(const std::string& path);
// The downloader FetchFeed runs: that path, or kDownloaderFile in the
// working directory.
std::string DownloaderProgram();

// The user name the mail feed is asked with. An IMAP server (an imap:// or
// imaps:// feed address) wants the whole mail address: a name without '@'
// gets the build's mail domain (MailDomain, '@' added when it has none).
// The Atom feed gets the name as typed.
std::string MailLoginName(const std::string& username, const std::string& feed_address);
