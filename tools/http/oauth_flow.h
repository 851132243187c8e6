// The OAuth 2 pieces of the token mode that do not depend on the system:
// the sign-in page's address (authorization code with PKCE S256, RFC 7636),
// the token endpoint's forms and answers, the loopback redirect (RFC 8252:
// http://127.0.0.1:PORT/, the state checked), and the device-code sign-in
// (RFC 8628: a code the user enters on any device while the issuer is polled).
#pragma once

#include <string>

#include "downloader/token_exchange.h"

// The longest redirect request (its head) the loopback listener reads.
constexpr size_t kMaxRedirectRequestBytes = 16 * 1024;

// "%XX" for every byte but the unreserved ones (letters, digits, "-._~").
std::string PercentEncode(const std::string& text);
// Base64 with the URL's alphabet and no padding.
std::string Base64Url(const std::string& bytes);

// authority + "/oauth2/v2.0/authorize", "/token" or "/devicecode".
std::string AuthorizeEndpoint(const TokenRequest& request);
std::string TokenEndpoint(const TokenRequest& request);
std::string DeviceCodeEndpoint(const TokenRequest& request);

// The sign-in page: response_type=code, the client, the redirect, the
// scope, state, the S256 challenge and the login hint when there is one.
std::string AuthorizationPage(const TokenRequest& request, const std::string& redirect_uri, const std::string& state,
                              const std::string& challenge);
// The token endpoint's form for the code the redirect brought.
std::string CodeForm(const TokenRequest& request, const std::string& code, const std::string& redirect_uri,
                     const std::string& verifier);
// The token endpoint's form for a refresh.
std::string RefreshForm(const TokenRequest& request);

// The token endpoint's answer (status, JSON body): a token line from a 200
// with access_token, token_type Bearer and expires_in (a refresh_token kept
// when given), a refused line with the OAuth error of a 400 or 401. False
// for anything else (a broken or partial answer, another status).
bool ReadTokenResponse(long status, const std::string& body, TokenAnswer* answer);

// What a request on the loopback listener brought.
enum class RedirectOutcome {
  kCode,        // the code, for the state this sign-in sent
  kRefused,     // the issuer's error (the user declined, ...), for this state
  kWrongState,  // a code or error with another state, or none: refused
  kOther,       // not a redirect (a favicon, ...): answered 404, still waiting
};
// Reads the head of a request ("GET /?code=...&state=... HTTP/1.1 ...") for
// state; the code or the error into value.
RedirectOutcome ReadRedirect(const std::string& head, const std::string& state, std::string* value);
// The whole HTTP answer to that request: a page that says the sign-in
// worked and the window can be closed, that it did not, or a 404.
std::string RedirectAnswer(RedirectOutcome outcome);

// The device authorization endpoint's answer.
struct DeviceAuthorization {
  std::string device_code;       // what the polls carry
  std::string user_code;         // what the user enters
  std::string verification_uri;  // where: an https address
  long expires_in = 0;           // seconds the codes are good for
  long interval = 5;             // seconds between two polls
};
// The device authorization endpoint's form: the client and the scope.
std::string DeviceCodeForm(const TokenRequest& request);
// A 200 with device_code, user_code, an https verification_uri (or
// Microsoft's verification_url), expires_in and optionally interval; false
// for anything else.
bool ReadDeviceCodeResponse(long status, const std::string& body, DeviceAuthorization* device);
// The token endpoint's form for one poll.
std::string DeviceTokenForm(const TokenRequest& request, const std::string& device_code);
// What a poll's answer asks of the sign-in: kWait for authorization_pending,
// kSlowDown for slow_down (and interval_s grows by 5 s, for this poll and
// every later one), kDone for tokens or any other refusal (access_denied,
// expired_token, ...), which end it.
enum class DevicePoll { kDone, kWait, kSlowDown };
DevicePoll ReadDevicePoll(const TokenAnswer& answer, long* interval_s);
