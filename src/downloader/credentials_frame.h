// The credentials on the downloader's standard input: nothing (no
// authentication), or one frame of the user name, a zero byte, the secret
// and a zero byte. A frame for an OAuth 2 access token adds the mechanism's
// name and a zero byte after the secret; a frame without it is a password.
// The program writes the frame for the mail feed; the downloader reads it to
// its end before it fetches.
#pragma once

#include <cstddef>
#include <string>

// The longest standard input the downloader reads as a frame: an access
// token of a few kilobytes with the user name fits well within it.
constexpr size_t kMaxCredentialsFrameBytes = 16 * 1024;

// How the secret logs in: as a password (LOGIN, HTTP basic authentication)
// or as an OAuth 2 bearer token (the XOAUTH2 SASL mechanism, IMAP only).
enum class LoginMechanism { kPassword, kXOAuth2 };

struct Credentials {
  bool present = false;  // authentication is sent only when present
  std::string username;
  std::string password;  // the password, or the access token for kXOAuth2
  LoginMechanism mechanism = LoginMechanism::kPassword;
};

// The frame for username and password.
std::string CredentialsFrame(const char* username, const char* password);
// The frame for username and an OAuth 2 access token.
std::string BearerCredentialsFrame(const char* username, const char* access_token);

// A standard input kept open after the frame (the watch's: its end later
// asks the watch to end) follows the frame with one more zero byte, so that
// the frame's end is known without the input's.
std::string MarkFrameEnd(const std::string& frame);
// For input read so far from an input kept open: true once it holds a whole
// frame and its end mark (or the mark alone: no credentials), with the
// frame's length in *frame_size.
bool FindMarkedFrameEnd(const std::string& input, size_t* frame_size);

// Reads input, all of standard input: empty is no credentials; one frame
// sets out (present, the name, the secret and its mechanism). False, out
// unchanged, for anything else.
bool ParseCredentialsFrame(const std::string& input, Credentials* out);
