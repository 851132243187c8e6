// What the program and the downloader's token mode (http.dll --token) say
// to each other: the request on the downloader's standard input, the answer
// lines on its standard output. The downloader holds the TLS and the HTTP;
// the program keeps the tokens (the refresh token sealed, the access token
// in memory only) and never writes them to a file in clear.
#pragma once

#include <string>

// How long the sign-in waits for the browser's redirect; the program waits
// that long and a little more for the downloader's answer.
constexpr long kSignInWaitMs = 5 * 60 * 1000;

// The longest the device-code sign-in waits for the user, whatever the
// issuer's code allows.
constexpr long kDeviceSignInLongestWaitS = 15 * 60;

// The longest token request the downloader reads.
constexpr size_t kMaxTokenRequestBytes = 16 * 1024;

struct TokenRequest {
  enum class Grant {
    kSignIn,   // the browser sign-in: authorization code with PKCE on a loopback redirect
    kRefresh,  // a new access token for refresh_token
    kDevice,   // the device-code sign-in: a code the user enters on any device, the issuer polled
  };
  Grant grant = Grant::kRefresh;
  std::string authority;      // "https://HOST[/TENANT]": "/oauth2/v2.0/authorize" and "/token" below it
  std::string client_id;
  std::string scope;
  std::string login_hint;     // kSignIn, kDevice: the address the sign-in is for
  std::string refresh_token;  // kRefresh
};

// The request: "sign-in", "device" or "refresh", then authority, client id,
// scope and the hint or the refresh token, each ended by a zero byte.
std::string TokenRequestFrame(const TokenRequest& request);
// False for anything but one such frame, or a field holding a line break.
bool ParseTokenRequestFrame(const std::string& input, TokenRequest* out);

// One line of the downloader's answer.
struct TokenAnswer {
  enum class Kind {
    kOpenPage,    // "open URL": the sign-in page for the program to open in the browser
    kDeviceCode,  // "device URL CODE SECONDS": the user enters CODE at URL within SECONDS
    kToken,       // "token ACCESS SECONDS REFRESH": tokens, the access token good for SECONDS
    kRefused,     // "refused ERROR": the issuer's OAuth error (invalid_grant: sign in again)
  };
  Kind kind = Kind::kRefused;
  std::string page;       // kOpenPage's page, kDeviceCode's address
  std::string user_code;  // kDeviceCode
  std::string access_token;
  long expires_in = 0;        // kToken: the access token's seconds; kDeviceCode: the code's
  std::string refresh_token;  // may be empty: the one in use stays good
  std::string error;
};

// The line with its line feed.
std::string TokenAnswerLine(const TokenAnswer& answer);
// One line without its line feed; false for anything else.
bool ParseTokenAnswerLine(const std::string& line, TokenAnswer* out);
