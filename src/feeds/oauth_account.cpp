// The refresh token sealed in oauth.bin with the user name ("<user>\0<token>"),
// the access token and its expiry in memory, and the downloader's token mode
// run with its output read line by line.
#include "feeds/oauth_account.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <vector>

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "downloader/fetch_time.h"
#include "downloader/token_exchange.h"
#include "feeds/fetch.h"
#include "feeds/stop_signal.h"
#include "platform/platform.h"
#include "settings/build_settings.h"
#include "settings/replace_file.h"
#include "settings/security_data.h"

namespace {

using Clock = std::chrono::steady_clock;
// A token that expires this soon is refreshed before the login.
constexpr std::chrono::seconds kExpiryMargin(60);
// The program's wait for a sign-in: the downloader's own and a little more.
constexpr uint32_t kSignInProgramWaitMs = static_cast<uint32_t>(kSignInWaitMs) + 10000;
constexpr uint32_t kDeviceSignInProgramWaitMs = static_cast<uint32_t>(kDeviceSignInLongestWaitS) * 1000 + 20000;
constexpr uint32_t kReadSliceMs = 200;

// The access token (the polling thread's), whether the issuer refused the
// stored refresh token, and the sign-ins made (by a worker) and seen (by
// the polling thread): a new sign-in clears the refusal and the old token.
#define WC_OAUTH_ACCOUNT_STATE(X)              \
  X(std::string, access_token, )               \
  X(Clock::time_point, access_expires, )       \
  X(bool, refresh_refused, false)              \
  X(int, seen_sign_ins, 0)                     \
  X(std::atomic<int>, sign_ins, 0)
WC_OAUTH_ACCOUNT_STATE(WC_DEFINE_STATE)

TokenRequest RequestOf(TokenRequest::Grant grant) {
  TokenRequest request;
  request.grant = grant;
  request.authority = OauthAuthority();
  request.client_id = OauthClientId();
  request.scope = kImapOAuthScope;
  return request;
}

// Runs the token mode with request and hands each answer line to on_answer
// until it returns false, the output ends, the stop signal or the monitor's
// cancel comes or wait_ms pass. False when the downloader could not be
// started.
template <typename OnAnswer>
bool RunTokenMode(const TokenRequest& request, uint32_t wait_ms, const SignInMonitor* monitor, OnAnswer on_answer) {
  std::string frame = TokenRequestFrame(request);
  const std::string folder = DownloaderFolder();
  platform::ProcessHandle child = platform::StartProcessWithOutput(
      DownloaderProgram().c_str(), {kDownloaderFile, "-q", "--token"}, folder.c_str(), frame);
  WipeSecret(&frame);
  if (!child) {
    Diagnose("[mail] the downloader %s is missing or cannot be started for the sign-in", kDownloaderFile);
    return false;
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
  std::string output;
  bool more = true;
  while (more && !StopRequested() && !(monitor && monitor->Cancelled()) && Clock::now() < deadline) {
    more = platform::ReadProcessOutput(child, kReadSliceMs, &output);
    for (size_t end; more && (end = output.find('\n')) != std::string::npos;) {
      std::string line = output.substr(0, end);
      output.erase(0, end + 1);
      TokenAnswer answer;
      if (ParseTokenAnswerLine(line, &answer)) more = on_answer(answer);
      WipeSecret(&line);
    }
  }
  WipeSecret(&output);
  int exit_status = -1;
  if (platform::WaitProcess(child, 0, &exit_status) && exit_status != 0) {
    Diagnose("[mail] the sign-in's downloader failed (exit status %d)", exit_status);
  }
  platform::EndProcess(child);
  return true;
}

bool ReadStoredSignIn(std::string* user, std::string* refresh_token) {
  std::string sealed, plain;
  if (!ReadWholeFile(kOAuthFile, &sealed) || !platform::UnsealForUser(sealed, &plain)) return false;
  const size_t zero = plain.find('\0');
  const bool whole = zero != std::string::npos && zero > 0 && zero + 1 < plain.size();
  if (whole) {
    *user = plain.substr(0, zero);
    *refresh_token = plain.substr(zero + 1);
  }
  WipeSecret(&plain);
  return whole;
}

bool StoreSignIn(const std::string& user, const std::string& refresh_token) {
  std::string plain = user + '\0' + refresh_token, sealed;
  const bool done = platform::SealForUser(plain, &sealed) && ReplaceFile(kOAuthFile, sealed);
  WipeSecret(&plain);
  return done;
}

void ForgetAccessToken() {
  WipeSecret(&access_token);
  access_expires = Clock::time_point();
}

// A sign-in's run of the token mode: the tokens or the refusal it ended with.
struct SignInRun {
  bool started = false;     // the downloader ran
  bool answered = false;    // taken holds its answer
  bool no_browser = false;  // it ended because no browser could be started for its page
  TokenAnswer taken;
};

// The browser sign-in (grant kSignIn: its page opened here) or the device
// one (kDevice: its code told through monitor).
SignInRun RunSignIn(TokenRequest::Grant grant, const std::string& login_hint, SignInMonitor* monitor) {
  TokenRequest request = RequestOf(grant);
  request.login_hint = login_hint;
  const bool device = grant == TokenRequest::Grant::kDevice;
  SignInRun run;
  const auto on_answer = [&](const TokenAnswer& answer) {
    if (answer.kind == TokenAnswer::Kind::kOpenPage) {
      run.no_browser = !platform::OpenWebPage(answer.page.c_str());
      return !run.no_browser;
    }
    if (answer.kind == TokenAnswer::Kind::kDeviceCode) {
      if (monitor) monitor->Tell(DeviceCodeText(answer.page, answer.user_code, answer.expires_in));
      return true;
    }
    run.taken = answer;
    run.answered = true;
    return false;
  };
  run.started = RunTokenMode(request, device ? kDeviceSignInProgramWaitMs : kSignInProgramWaitMs, monitor, on_answer);
  return run;
}

}  // namespace

WC_REGISTER_STATE(oauth_account, WC_OAUTH_ACCOUNT_STATE)

bool SignsInWithBrowser() {
  std::error_code error;
  return std::filesystem::exists(kOAuthFile, error);
}

bool StoredSignInUser(std::string* user) {
  std::string refresh_token;
  const bool stored = ReadStoredSignIn(user, &refresh_token);
  WipeSecret(&refresh_token);
  return stored;
}

AccessTokenState AccessTokenForLogin(std::string* token) {
  if (sign_ins != seen_sign_ins) {
    seen_sign_ins = sign_ins;
    refresh_refused = false;
    ForgetAccessToken();
  }
  if (!access_token.empty() && Clock::now() + kExpiryMargin < access_expires) {
    *token = access_token;
    return AccessTokenState::kReady;
  }
  ForgetAccessToken();
  if (refresh_refused) return AccessTokenState::kSignInNeeded;
  TokenRequest request = RequestOf(TokenRequest::Grant::kRefresh);
  std::string user;
  if (!ReadStoredSignIn(&user, &request.refresh_token)) {
    Diagnose("[mail] sign-in needed: %s does not unseal", kOAuthFile);
    refresh_refused = true;
    return AccessTokenState::kSignInNeeded;
  }
  TokenAnswer taken;
  bool answered = false;
  RunTokenMode(request, kMailFetchWaitMs, nullptr, [&](const TokenAnswer& answer) {
    taken = answer;
    answered = answer.kind != TokenAnswer::Kind::kOpenPage;
    return !answered;
  });
  WipeSecret(&request.refresh_token);
  if (!answered) {
    Diagnose("[mail] no access token this time: the issuer did not answer the refresh");
    return AccessTokenState::kUnavailable;
  }
  if (taken.kind == TokenAnswer::Kind::kRefused) {
    refresh_refused = true;
    Diagnose("[mail] sign-in needed: the issuer refused the stored sign-in (%s)", taken.error.c_str());
    return AccessTokenState::kSignInNeeded;
  }
  // The issuer may replace the refresh token with each use.
  if (!taken.refresh_token.empty() && !StoreSignIn(user, taken.refresh_token)) {
    Diagnose("[mail] %s could not be saved; the old sign-in is kept", kOAuthFile);
  }
  WipeSecret(&taken.refresh_token);
  access_token = taken.access_token;
  access_expires = Clock::now() + std::chrono::seconds(taken.expires_in);
  WipeSecret(&taken.access_token);
  *token = access_token;
  return AccessTokenState::kReady;
}

void DropAccessToken() { ForgetAccessToken(); }

void SignInMonitor::Tell(const std::string& words) {
  std::lock_guard<std::mutex> lock(mutex_);
  words_ = words;
}

bool SignInMonitor::TakeWords(std::string* words) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (words_.empty()) return false;
  words->swap(words_);
  words_.clear();
  return true;
}

void SignInMonitor::Reset() {
  cancelled_ = false;
  std::lock_guard<std::mutex> lock(mutex_);
  words_.clear();
}

std::string DeviceCodeText(const std::string& address, const std::string& code, long seconds) {
  const long minutes = (std::min(seconds, kDeviceSignInLongestWaitS) + 59) / 60;
  return "To sign in, open " + address + " on any device (a phone, another computer) and enter the code " + code +
         ".\nWindcourier waits for it for " + std::to_string(minutes) + (minutes == 1 ? " minute." : " minutes.");
}

bool SignInWithBrowser(const std::string& login_hint, std::string* failure, SignInMonitor* monitor) {
  failure->clear();
  if (OauthClientId().empty()) {
    *failure = "This copy of Windcourier has no client id for the browser sign-in (oauth_client_id in windcourier.ini).";
    return false;
  }
  if (login_hint.empty() || login_hint.find('@') == std::string::npos) {
    *failure = "Please type the mail address to sign in with first.";
    return false;
  }
  SignInRun run = RunSignIn(OauthDeviceSignIn() != 0 ? TokenRequest::Grant::kDevice : TokenRequest::Grant::kSignIn,
                            login_hint, monitor);
  if (run.no_browser) {
    Diagnose("[mail] no browser could be started for the sign-in: it shows a code instead");
    run = RunSignIn(TokenRequest::Grant::kDevice, login_hint, monitor);
  }
  if (!run.started) {
    *failure = "The sign-in could not start: the downloader is missing.";
    return false;
  }
  TokenAnswer& taken = run.taken;
  if (monitor && monitor->Cancelled() && !run.answered) {
    *failure = "The sign-in was cancelled.";
    return false;
  }
  if (!run.answered) {
    *failure = "The sign-in did not complete: no answer came from the browser or the sign-in service in time.";
    return false;
  }
  if (taken.kind == TokenAnswer::Kind::kRefused && taken.error == "access_denied") {
    *failure = "The sign-in was declined at the sign-in page.";
    return false;
  }
  if (taken.kind == TokenAnswer::Kind::kRefused && taken.error == "expired_token") {
    *failure = "The code ran out before the sign-in was completed. Press \"sign in\" for a new one.";
    return false;
  }
  if (taken.kind == TokenAnswer::Kind::kRefused || taken.refresh_token.empty()) {
    *failure = "The sign-in was refused (" + (taken.error.empty() ? std::string("no lasting sign-in") : taken.error) +
               ").";
    return false;
  }
  WipeSecret(&taken.access_token);
  const bool stored = StoreSignIn(login_hint, taken.refresh_token);
  WipeSecret(&taken.refresh_token);
  if (!stored) {
    *failure = std::string("The sign-in could not be stored: ") + kOAuthFile + " could not be sealed or written.";
    return false;
  }
  ++sign_ins;
  return true;
}

void ForgetBrowserSignIn() {
  std::error_code error;
  if (std::filesystem::remove(kOAuthFile, error)) ++sign_ins;
}
