// CheckGMail and CheckQuarroPortalInfo: fetch, parse, delete the result file.
// The feed's lock is held from the fetch until the result file is deleted.
#include "feeds/checks.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "common/diagnostics.h"
#include "downloader/credentials_frame.h"
#include "downloader/exit_codes.h"
#include "feeds/fetch.h"
#include "feeds/mail_watch.h"
#include "feeds/parsers.h"
#include "feeds/result_files.h"
#include "settings/security_data.h"

namespace {

// Why a fetch gave no document: the downloader not started, a wait that ran
// out (no exit status of its own), the class it exited with.
CheckFailure FailureOfFetch(FetchOutcome outcome, int exit_status, const FeedSpec& spec) {
  const std::string host = HostNameOf(spec.address);
  // With an error code current_path gives an empty path on failure instead of throwing.
  std::error_code ec;
  switch (outcome) {
    case FetchOutcome::kStartFailed: return {CheckCause::kDownloaderMissing, DownloaderProgram()};
    case FetchOutcome::kNoResultFile: return {CheckCause::kUnusableAddress, spec.address};
    case FetchOutcome::kStaleResult:
      return {CheckCause::kFolderNotWritable, std::filesystem::current_path(ec).string()};
    case FetchOutcome::kFetched: break;
  }
  // The callers start exit_status at -1, so a negative value here means that the downloader gave
  // no status before the wait ran out.
  if (exit_status < 0) return {CheckCause::kNoAnswerInTime, host};
  CheckFailure failure = FailureOfDownloaderExit(exit_status, host);
  // FailureOfDownloaderExit knows neither the folder nor the address and leaves these two subjects
  // empty; they are filled in here.
  if (failure.cause == CheckCause::kFolderNotWritable) failure.subject = std::filesystem::current_path(ec).string();
  if (failure.cause == CheckCause::kUnusableAddress) failure.subject = spec.address;
  return failure;
}

// Lets the checks report without testing for a caller that passed no failure record.
void Tell(CheckFailure* out, CheckFailure failure) {
  if (out) *out = std::move(failure);
}

// The mail check with the credentials' frame made by make_frame from the
// login name.
template <typename MakeFrame>
int CheckMailWith(const char* username, CheckFailure* failure, MakeFrame make_frame) {
  // Checks of one feed share one result file: without the lock, a second check could read or
  // delete the document of the first.
  std::lock_guard<std::mutex> lock(FeedMutex(Feed::kMail));
  const FeedSpec spec = SpecOf(Feed::kMail);
  std::string frame = make_frame(MailLoginName(username, spec.address));
  int exit_status = -1;
  const FetchOutcome outcome = FetchFeed(spec, frame, &exit_status);
  // The frame holds the credentials, so it is wiped as soon as the fetch is over and before any of
  // the returns below.
  WipeSecret(&frame);
  if (outcome != FetchOutcome::kFetched || exit_status != kExitWritten) {
    Tell(failure, FailureOfFetch(outcome, exit_status, spec));
  }
  if (outcome == FetchOutcome::kStartFailed) return -2;
  if (outcome == FetchOutcome::kNoResultFile) {
    Diagnose("[mail] the feed address names no file the downloader may write");
    return -1;
  }
  // What is left here is a stale result: the file must not be read, or an old count would pass for
  // a new one.
  if (outcome != FetchOutcome::kFetched) return -1;
  const char* result = spec.result_file.c_str();
  const std::string document = get_file_contents(result);
  // Deleted before the document is judged, so that one without a count does not stay behind
  // either.
  std::remove(result);
  if (document.empty()) {
    Diagnose("[%s] the downloader left no document", result);
    // Only for a status of success: any other status has already told its cause above, and this
    // one would hide it.
    if (exit_status == kExitWritten) Tell(failure, {CheckCause::kBadAnswer, HostNameOf(spec.address)});
    return -1;
  }
  int unread_mails = 0;
  if (!ParseUnreadCount(document, &unread_mails)) {
    Diagnose("[%s] no unread count in the document (%lu bytes)", result,
             static_cast<unsigned long>(document.size()));
    Tell(failure, {CheckCause::kBadAnswer, HostNameOf(spec.address)});
    return -1;
  }
  return unread_mails;
}

// The mail watch with the credentials' frame made by make_frame from the
// login name.
template <typename MakeFrame>
int WatchMailWith(const char* username, CheckFailure* failure, MakeFrame make_frame) {
  // The count comes from the open connection and not from a result file, so the feed's lock is not
  // taken.
  const FeedSpec spec = SpecOf(Feed::kMail);
  std::string frame = make_frame(MailLoginName(username, spec.address));
  // Stays negative unless the watch reports an exit status, which tells an ended watch from a
  // connection that is merely down.
  int ended_with = -1;
  const int unread = WatchedUnreadCount(spec.address, frame, spec.wait_ms, &ended_with);
  WipeSecret(&frame);
  // Each branch tells something, a success included, because the callers do not clear the failure
  // first and an old cause would otherwise remain.
  if (unread >= 0) {
    Tell(failure, {});
  } else if (unread == -2) {
    Tell(failure, {CheckCause::kDownloaderMissing, DownloaderProgram()});
  } else if (ended_with >= 0) {
    Tell(failure, FailureOfDownloaderExit(ended_with, HostNameOf(spec.address)));
  } else {
    Tell(failure, {CheckCause::kUnreachable, HostNameOf(spec.address)});
  }
  return unread;
}

}  // namespace

int CheckGMail(const char* username, const char* password, CheckFailure* failure) {
  // Cleared first, so a cause from an earlier check does not outlive a success. A null argument
  // returns -1 with the cause at kNone.
  Tell(failure, {});
  if (!username || !password) return -1;
  // The frame is made inside the call because the login name depends on the feed address read
  // there. The lambda runs before the call returns, so its references stay valid.
  return CheckMailWith(username, failure,
                       [&](const std::string& login) { return CredentialsFrame(login.c_str(), password); });
}

int CheckMailWithToken(const std::string& username, const std::string& access_token, CheckFailure* failure) {
  Tell(failure, {});
  return CheckMailWith(username.c_str(), failure, [&](const std::string& login) {
    return BearerCredentialsFrame(login.c_str(), access_token.c_str());
  });
}

int WatchGMail(const char* username, const char* password, CheckFailure* failure) {
  return WatchMailWith(username, failure,
                       [&](const std::string& login) { return CredentialsFrame(login.c_str(), password); });
}

int WatchMailWithToken(const std::string& username, const std::string& access_token, CheckFailure* failure) {
  return WatchMailWith(username.c_str(), failure, [&](const std::string& login) {
    return BearerCredentialsFrame(login.c_str(), access_token.c_str());
  });
}

int CheckQuarroPortalInfo(PortalInfo* data_struct, CheckFailure* failure) {
  Tell(failure, {});
  if (!data_struct) return -1;
  const FeedSpec spec = SpecOf(Feed::kPortal);
  // A result of 1 does not prove fresh counters: without an address the record keeps what it held.
  if (spec.address.empty()) return 1;
  std::lock_guard<std::mutex> lock(FeedMutex(Feed::kPortal));
  int exit_status = -1;
  // The portal's fetch carries no credentials, hence the empty frame.
  const FetchOutcome outcome = FetchFeed(spec, std::string(), &exit_status);
  if (outcome != FetchOutcome::kFetched || exit_status != kExitWritten) {
    Tell(failure, FailureOfFetch(outcome, exit_status, spec));
  }
  if (outcome == FetchOutcome::kStartFailed) return -2;
  if (outcome == FetchOutcome::kNoResultFile) {
    Diagnose("[portal] the feed address names no file the downloader may write");
    return -3;
  }
  if (outcome != FetchOutcome::kFetched) return -3;
  const char* result = spec.result_file.c_str();
  FILE* fp = std::fopen(result, "r");
  if (!fp) {
    Diagnose("[%s] the downloader left no document", result);
    if (exit_status == kExitWritten) Tell(failure, {CheckCause::kBadAnswer, HostNameOf(spec.address)});
    return -3;
  }
  // Both counters go into locals first, so that a document with only the first one does not leave
  // the record half updated.
  int site_downloads = 0;
  int site_post = 0;
  const bool found = ReadStreamModuleInt(fp, "<site_downloads>", &site_downloads) &&
                     ReadStreamModuleInt(fp, "<site_post>", &site_post);
  // Closed before the remove, since Windows does not delete a file that is still open this way.
  std::fclose(fp);
  std::remove(result);
  if (!found) {
    Diagnose("[%s] no download or insertion counter in the document", result);
    Tell(failure, {CheckCause::kBadAnswer, HostNameOf(spec.address)});
    return -4;
  }
  data_struct->downloads = site_downloads;
  data_struct->insertions = site_post;
  return 1;
}
