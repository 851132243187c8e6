// The sign-in (authorization code with PKCE on a loopback redirect) and the
// refresh, on the system's transport (token_transport.h).
#include "token_mode.h"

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

// POSTs form to the token endpoint and writes the answer; form is wiped.
// tokens says whether the answer held tokens.
DownloaderExit Exchange(const TokenRequest& request, std::string form, bool* tokens,
                        std::string* error) {
  long status = 0;
  std::string body;
  const DownloaderExit sent = PostForm(TokenEndpoint(request), form, kTokenRequestBudgetMs, &status, &body, error);
  WipeText(&form);
  if (sent != kExitWritten) return sent;
  TokenAnswer answer;
  const bool read = ReadTokenResponse(status, body, &answer);
  WipeText(&body);
  if (!read) {
    *error = "the token endpoint answered status " + std::to_string(status) + " without a token answer";
    return kExitMailboxError;
  }
  WriteLine(answer);
  *tokens = answer.kind == TokenAnswer::Kind::kToken;
  WipeText(&answer.access_token);
  WipeText(&answer.refresh_token);
  return kExitWritten;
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
  bool tokens = false;
  return Exchange(request, RefreshForm(request), &tokens, error);
}
