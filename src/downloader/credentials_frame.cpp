// The frame: "<user name>\0<password>\0" or "<user name>\0<token>\0XOAUTH2\0",
// nothing before or after; on an input kept open, one more "\0" after it.
#include "downloader/credentials_frame.h"

namespace {

constexpr char kXOAuth2Name[] = "XOAUTH2";

std::string Frame(const char* username, const char* secret) {
  std::string frame(username);
  frame.push_back('\0');
  frame.append(secret);
  frame.push_back('\0');
  return frame;
}

}  // namespace

std::string CredentialsFrame(const char* username, const char* password) { return Frame(username, password); }

std::string BearerCredentialsFrame(const char* username, const char* access_token) {
  std::string frame = Frame(username, access_token);
  frame.append(kXOAuth2Name);
  frame.push_back('\0');
  return frame;
}

bool ParseCredentialsFrame(const std::string& input, Credentials* out) {
  if (input.empty()) return true;
  const size_t first = input.find('\0');
  const size_t second = first == std::string::npos ? first : input.find('\0', first + 1);
  if (second == std::string::npos) return false;
  LoginMechanism mechanism = LoginMechanism::kPassword;
  if (second != input.size() - 1) {
    if (input.compare(second + 1, std::string::npos, std::string(kXOAuth2Name, sizeof kXOAuth2Name)) != 0) {
      return false;
    }
    mechanism = LoginMechanism::kXOAuth2;
  }
  out->present = true;
  out->username = input.substr(0, first);
  out->password = input.substr(first + 1, second - first - 1);
  out->mechanism = mechanism;
  return true;
}

std::string MarkFrameEnd(const std::string& frame) { return frame + '\0'; }

// The mark is the first empty field where no field of a frame can be empty:
// the user name's place, or after the secret (a password may be empty).
bool FindMarkedFrameEnd(const std::string& input, size_t* frame_size) {
  size_t start = 0;
  for (size_t field = 0;; ++field) {
    const size_t end = input.find('\0', start);
    if (end == std::string::npos) return false;
    if (end == start && field != 1) {
      *frame_size = start;
      return true;
    }
    start = end + 1;
  }
}
