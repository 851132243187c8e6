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
  const char* result_file;  // where the downloader leaves the document
  uint32_t wait_ms;         // how long the downloader may run
};

// The feed's address (a setting of the build), result file and waiting time:
// 9000 ms for mail and 19000 ms for the portal unless a test hook
// (hook_mail_wait_ms, hook_portal_wait_ms) shortens them.
FeedSpec SpecOf(Feed feed);
std::mutex& FeedMutex(Feed feed);

enum class FetchOutcome {
  kFetched,      // the downloader ran (whatever it left behind)
  kStartFailed,  // it could not be started
  kStaleResult,  // an old result file could not be removed; nothing was run
};

// Removes a stale result file (bounded retry), then runs
// "<working dir>/http.dll -q ADDRESS" with stdin_bytes on its standard input,
// waits at most spec.wait_ms (less if a stop is requested) and terminates and
// reaps it whatever its state.
FetchOutcome FetchFeed(const FeedSpec& spec, const std::string& stdin_bytes);

// The downloader's standard input for the mail feed: the user name, a zero
// byte, the password, a zero byte.
std::string CredentialsFrame(const char* username, const char* password);
