// CheckGMail and CheckQuarroPortalInfo: fetch, parse, delete the result file.
// The feed's lock is held from the fetch until the result file is deleted.
#include "feeds/checks.h"

#include <cstdio>
#include <string>

#include "common/diagnostics.h"
#include "downloader/credentials_frame.h"
#include "downloader/exit_codes.h"
#include "feeds/fetch.h"
#include "feeds/mail_watch.h"
#include "feeds/parsers.h"
#include "feeds/result_files.h"
#include "settings/security_data.h"

int CheckGMail(const char* username, const char* password, bool* login_refused) {
  if (login_refused) *login_refused = false;
  if (!username || !password) return -1;
  std::lock_guard<std::mutex> lock(FeedMutex(Feed::kMail));
  const FeedSpec spec = SpecOf(Feed::kMail);
  std::string frame = CredentialsFrame(MailLoginName(username, spec.address).c_str(), password);
  int exit_status = -1;
  const FetchOutcome outcome = FetchFeed(spec, frame, &exit_status);
  WipeSecret(&frame);
  if (login_refused) *login_refused = exit_status == kExitLoginRefused;
  if (outcome == FetchOutcome::kStartFailed) return -2;
  if (outcome == FetchOutcome::kNoResultFile) {
    Diagnose("[mail] the feed address names no file the downloader may write");
    return -1;
  }
  if (outcome != FetchOutcome::kFetched) return -1;
  const char* result = spec.result_file.c_str();
  const std::string document = get_file_contents(result);
  std::remove(result);
  if (document.empty()) {
    Diagnose("[%s] the downloader left no document", result);
    return -1;
  }
  int unread_mails = 0;
  if (!ParseUnreadCount(document, &unread_mails)) {
    Diagnose("[%s] no unread count in the document (%lu bytes)", result,
             static_cast<unsigned long>(document.size()));
    return -1;
  }
  return unread_mails;
}

int WatchGMail(const char* username, const char* password, bool* login_refused) {
  const FeedSpec spec = SpecOf(Feed::kMail);
  std::string frame = CredentialsFrame(MailLoginName(username, spec.address).c_str(), password);
  const int unread = WatchedUnreadCount(spec.address, frame, spec.wait_ms, login_refused);
  WipeSecret(&frame);
  return unread;
}

int CheckQuarroPortalInfo(PortalInfo* data_struct) {
  if (!data_struct) return -1;
  const FeedSpec spec = SpecOf(Feed::kPortal);
  if (spec.address.empty()) return 1;
  std::lock_guard<std::mutex> lock(FeedMutex(Feed::kPortal));
  const FetchOutcome outcome = FetchFeed(spec, std::string());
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
    return -3;
  }
  int site_downloads = 0;
  int site_post = 0;
  const bool found = ReadStreamModuleInt(fp, "<site_downloads>", &site_downloads) &&
                     ReadStreamModuleInt(fp, "<site_post>", &site_post);
  std::fclose(fp);
  std::remove(result);
  if (!found) {
    Diagnose("[%s] no download or insertion counter in the document", result);
    return -4;
  }
  data_struct->downloads = site_downloads;
  data_struct->insertions = site_post;
  return 1;
}
