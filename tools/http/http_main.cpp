// http.dll — the downloader the program runs as a child:
//   http.dll [-q] [--ca-file FILE] ADDRESS
//   http.dll [-q] [--ca-file FILE] -w [--poll-s=S] [--renew-ms=MS] IMAPS-ADDRESS
//   http.dll [-q] --token
// fetches ADDRESS into the working directory under the last segment of its
// path when that is a plain file name (downloader/result_name.h). Only a
// whole 200 answer is written, and only once it has arrived; a failed or cut
// fetch writes nothing. It gives up by itself shortly before the program
// would end it (downloader/fetch_time.h). When standard input is a pipe or a
// file it is read to its end first: empty means no authentication; otherwise
// it holds the user name, a zero byte, the password and a zero byte
// (downloader/credentials_frame.h), sent with HTTP basic authentication; a
// frame that names XOAUTH2 holds an access token instead, for IMAP only.
// The exit status is 0 once the result is written, else the failure's class
// (downloader/exit_codes.h: 2 bad usage, 9 an address without a plain file
// name, ...). -q silences the one-line failure report on standard error. The
// fetch itself is libcurl on Linux; on Windows its own over Winsock and
// Schannel (WinHTTP through a configured proxy). An imaps:// address asks the
// server for the INBOX's unread count instead and writes it into "atom" as
// the mail feed document "<fullcount>N</fullcount>" (imap_fetch.h).
// -w keeps one connection to an imaps:// server open instead and reports the
// count on standard output at every change (imap_watch_run.h): --poll-s is
// the STATUS interval on a server without IDLE (30 s at least), --renew-ms
// how long IDLE waits before it is renewed. --token reads a token request
// instead (downloader/token_exchange.h): the browser sign-in or a refresh,
// its answer lines on standard output (token_mode.h).
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "downloader/credentials_frame.h"
#include "downloader/exit_codes.h"
#include "downloader/fetch_time.h"
#include "downloader/result_name.h"
#include "extra_authorities.h"
#include "http_fetch.h"
#include "http_stdin.h"
#include "imap_fetch.h"
#include "imap_protocol.h"
#include "imap_watch_run.h"
#include "result_file.h"
#include "secret_text.h"
#include "token_mode.h"

namespace {

// False when standard input holds something other than nothing or one
// credentials frame.
// The watch's input stays open after the frame and its end mark.
bool ReadCredentials(bool kept_open, Credentials* out) {
  std::string input;
  size_t frame_size = 0;
  const std::function<bool(const std::string&)> marked = [&](const std::string& so_far) {
    return FindMarkedFrameEnd(so_far, &frame_size);
  };
  bool framed = ReadStandardInput(&input, kMaxCredentialsFrameBytes, kept_open ? marked : nullptr);
  if (framed && kept_open) framed = marked(input) && frame_size + 1 == input.size();
  if (framed && kept_open) input.resize(frame_size);
  framed = framed && ParseCredentialsFrame(input, out);
  WipeText(&input);
  return framed;
}

int RunTokenRequest(bool quiet) {
  std::string input;
  TokenRequest request;
  const bool framed = ReadStandardInput(&input, kMaxTokenRequestBytes) && ParseTokenRequestFrame(input, &request);
  WipeText(&input);
  if (!framed) {
    if (!quiet) std::fprintf(stderr, "http.dll: malformed token request on standard input\n");
    return kExitUsage;
  }
  std::string error;
  const DownloaderExit status = RunTokenMode(request, &error);
  WipeText(&request.refresh_token);
  if (status != kExitWritten && !quiet) std::fprintf(stderr, "http.dll: token request: %s\n", error.c_str());
  return status;
}

// "--NAME=N" with N a positive number: true with N in value.
bool NumberOption(const char* argument, const char* name, long* value) {
  const std::string prefix = std::string("--") + name + "=";
  if (std::strncmp(argument, prefix.c_str(), prefix.size()) != 0) return false;
  char* end = nullptr;
  const long number = std::strtol(argument + prefix.size(), &end, 10);
  if (*end != '\0' || number <= 0) return false;
  *value = number;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool quiet = false, watch = false, token = false;
  WatchTimes times;
  long number = 0;
  const char* address = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-q") == 0) {
      quiet = true;
    } else if (std::strcmp(argv[i], "--token") == 0 && !token && !address) {
      token = true;
    } else if (std::strcmp(argv[i], "--ca-file") == 0 && i + 1 < argc && !address) {
      ExtraAuthorityFile() = argv[++i];
    } else if (std::strcmp(argv[i], "-w") == 0) {
      watch = true;
    } else if (NumberOption(argv[i], "poll-s", &number)) {
      times.status_poll = std::max(std::chrono::milliseconds(number * 1000), kLeastStatusPoll);
    } else if (NumberOption(argv[i], "renew-ms", &number)) {
      times.idle_renew = std::chrono::milliseconds(number);
    } else if (!address && !token) {
      address = argv[i];
    } else {
      address = nullptr;
      token = false;
      break;
    }
  }
  if (token && !watch) return RunTokenRequest(quiet);
  const bool imap = address && IsImapAddress(address);
  const std::string result = address ? DownloadResultFile(address) : "";
  if (result.empty()) {
    if (!quiet) std::fprintf(stderr, "usage: http.dll [-q] [--ca-file FILE] ADDRESS (an address whose path ends in a plain file name)\n");
    return address ? kExitBadResultName : kExitUsage;
  }
  Credentials credentials;
  if (!ReadCredentials(watch, &credentials)) {
    if (!quiet) std::fprintf(stderr, "http.dll: malformed credentials on standard input\n");
    return kExitUsage;
  }
  if (!imap && credentials.mechanism != LoginMechanism::kPassword) {
    if (!quiet) std::fprintf(stderr, "http.dll: an access token logs in to IMAP only\n");
    WipeText(&credentials.password);
    return kExitUsage;
  }
  std::string error, body;
  if (watch) {
    const int ended = imap ? RunImapWatch(address, credentials, times, &error) : kExitUsage;
    if (!imap) error = "only an imaps:// address can be watched";
    WipeText(&credentials.password);
    if (ended != kExitWritten && !quiet) std::fprintf(stderr, "http.dll: %s: %s\n", address, error.c_str());
    return ended;
  }
  const long budget_ms = FetchBudgetMs(credentials.present);
  DownloaderExit status = imap ? FetchUnreadDocument(address, credentials, budget_ms, &body, &error)
                               : FetchDocument(address, credentials, budget_ms, &body, &error);
  WipeText(&credentials.password);
  if (status == kExitWritten && !WriteResultFile(result, body, &error)) status = kExitNotWritable;
  if (status != kExitWritten && !quiet) std::fprintf(stderr, "http.dll: %s: %s\n", address, error.c_str());
  return status;
}
