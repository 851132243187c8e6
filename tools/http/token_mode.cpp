// The sign-in (authorization code with PKCE on a loopback redirect) and the
// refresh, on the system's transport (token_transport.h).
#include "token_mode.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "http_stdin.h"
#include "oauth_flow.h"
#include "secret_text.h"
#include "token_transport.h"

namespace {

void WriteLine(const TokenAnswer& answer) {
  std::string line = TokenAnswerLine(answer);
  WriteStandardOutput(line);
  WipeText(&line);
}

// POSTs form to url and reads the issuer's answer into answer; form is
// wiped.
DownloaderExit Ask(const std::string& url, std::string form, TokenAnswer* answer, std::string* error) {
  long status = 0;
  std::string body;
  const DownloaderExit sent = PostForm(url, form, kTokenRequestBudgetMs, &status, &body, error);
  WipeText(&form);
  if (sent != kExitWritten) return sent;
  const bool read = ReadTokenResponse(status, body, answer);
  WipeText(&body);
  if (!read) {
    *error = "the token endpoint answered status " + std::to_string(status) + " without a token answer";
    return kExitMailboxError;
  }
  return kExitWritten;
}

// Writes answer and wipes its tokens.
void Tell(TokenAnswer* answer) {
  WriteLine(*answer);
  WipeText(&answer->access_token);
  WipeText(&answer->refresh_token);
}

// POSTs form to the token endpoint and writes the answer; form is wiped.
// tokens says whether the answer held tokens.
DownloaderExit Exchange(const TokenRequest& request, std::string form, bool* tokens, std::string* error) {
  TokenAnswer answer;
  const DownloaderExit asked = Ask(TokenEndpoint(request), std::move(form), &answer, error);
  if (asked != kExitWritten) return asked;
  *tokens = answer.kind == TokenAnswer::Kind::kToken;
  Tell(&answer);
  return kExitWritten;
}

// The device-code sign-in: the code and its address go out at once, then
// the token endpoint is polled at the issuer's interval (5 s more after each
// slow_down) until tokens, a refusal, or the code's end (at most
// kDeviceSignInLongestWaitS), which is told as expired_token.
DownloaderExit DeviceSignIn(const TokenRequest& request, std::string* error) {
  long status = 0;
  std::string body;
  const DownloaderExit sent =
      PostForm(DeviceCodeEndpoint(request), DeviceCodeForm(request), kTokenRequestBudgetMs, &status, &body, error);
  if (sent != kExitWritten) return sent;
  DeviceAuthorization device;
  if (!ReadDeviceCodeResponse(status, body, &device)) {
    TokenAnswer refused;
    if (!ReadTokenResponse(status, body, &refused) || refused.kind != TokenAnswer::Kind::kRefused) {
      *error = "the device code endpoint answered status " + std::to_string(status) + " without a code";
      return kExitMailboxError;
    }
    WriteLine(refused);
    return kExitWritten;
  }
  TokenAnswer shown;
  shown.kind = TokenAnswer::Kind::kDeviceCode;
  shown.page = device.verification_uri;
  shown.user_code = device.user_code;
  shown.expires_in = device.expires_in;
  WriteLine(shown);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::seconds(std::min(device.expires_in, kDeviceSignInLongestWaitS));
  long interval = device.interval;
  for (;;) {
    const Clock::time_point next = Clock::now() + std::chrono::seconds(interval);
    if (next >= end) {
      std::this_thread::sleep_until(end);
      TokenAnswer expired;
      expired.error = "expired_token";
      WriteLine(expired);
      return kExitWritten;
    }
    std::this_thread::sleep_until(next);
    TokenAnswer answer;
    const DownloaderExit asked =
        Ask(TokenEndpoint(request), DeviceTokenForm(request, device.device_code), &answer, error);
    if (asked != kExitWritten) return asked;
    if (ReadDevicePoll(answer, &interval) == DevicePoll::kDone) {
      Tell(&answer);
      return kExitWritten;
    }
  }
}

DownloaderExit SignIn(const TokenRequest& request, std::string* error) {
  LoopbackListener listener;
  int port = 0;
  std::string verifier, state;
  if (!listener.Open(&port) || !SecureRandomBytes(32, &verifier) || !SecureRandomBytes(16, &state)) {
    *error = "no loopback listener or no random bytes for the sign-in";
    return kExitFailed;
  }
  verifier = Base64Url(verifier);
  state = Base64Url(state);
  const std::string redirect = "http://127.0.0.1:" + std::to_string(port) + "/";
  TokenAnswer open;
  open.kind = TokenAnswer::Kind::kOpenPage;
  open.page = AuthorizationPage(request, redirect, state, Base64Url(Sha256(verifier)));
  WriteLine(open);
  // Requests that are not this sign-in's redirect (a favicon, a wrong state)
  // are answered and the wait goes on until the deadline.
  std::string head, value;
  for (;;) {
    if (!listener.NextRequest(kSignInWaitMs, kMaxRedirectRequestBytes, &head)) {
      *error = "no sign-in came back from the browser in time";
      return kExitDeadline;
    }
    const RedirectOutcome outcome = ReadRedirect(head, state, &value);
    if (outcome == RedirectOutcome::kRefused) {
      listener.Answer(RedirectAnswer(outcome));
      TokenAnswer refused;
      refused.error = value;
      WriteLine(refused);
      return kExitWritten;
    }
    if (outcome != RedirectOutcome::kCode) {
      listener.Answer(RedirectAnswer(outcome));
      continue;
    }
    bool tokens = false;
    const DownloaderExit exchanged =
        Exchange(request, CodeForm(request, value, redirect, verifier), &tokens, error);
    WipeText(&value);
    WipeText(&verifier);
    listener.Answer(RedirectAnswer(tokens ? outcome : RedirectOutcome::kRefused));
    return exchanged;
  }
}

}  // namespace

DownloaderExit RunTokenMode(const TokenRequest& request, std::string* error) {
  if (request.authority.compare(0, 8, "https://") != 0) {
    *error = "the authority is not an https address";
    return kExitUsage;
  }
  if (request.grant == TokenRequest::Grant::kSignIn) return SignIn(request, error);
  if (request.grant == TokenRequest::Grant::kDevice) return DeviceSignIn(request, error);
  bool tokens = false;
  return Exchange(request, RefreshForm(request), &tokens, error);
}
