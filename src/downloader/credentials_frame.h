// The credentials on the downloader's standard input: nothing (no
// authentication), or one frame of the user name, a zero byte, the password
// and a zero byte. The program writes the frame for the mail feed; the
// downloader reads it to its end before it fetches.
#pragma once

#include <cstddef>
#include <string>

// The longest standard input the downloader reads as a frame: two 259-byte
// texts with their zero bytes fit well within it.
constexpr size_t kMaxCredentialsFrameBytes = 1024;

struct Credentials {
  bool present = false;  // basic authentication is sent only when present
  std::string username;
  std::string password;
};

// The frame for username and password.
std::string CredentialsFrame(const char* username, const char* password);

// Reads input, all of standard input: empty is no credentials; one frame
// sets out (present, the name and the password). False, out unchanged, for
// anything else.
bool ParseCredentialsFrame(const std::string& input, Credentials* out);
