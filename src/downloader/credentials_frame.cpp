// The frame: "<user name>\0<password>\0", nothing before or after.
#include "downloader/credentials_frame.h"

std::string CredentialsFrame(const char* username, const char* password) {
  std::string frame(username);
  frame.push_back('\0');
  frame.append(password);
  frame.push_back('\0');
  return frame;
}

bool ParseCredentialsFrame(const std::string& input, Credentials* out) {
  if (input.empty()) return true;
  const size_t first = input.find('\0');
  const size_t second = first == std::string::npos ? first : input.find('\0', first + 1);
  if (second != input.size() - 1) return false;
  out->present = true;
  out->username = input.substr(0, first);
  out->password = input.substr(first + 1, second - first - 1);
  return true;
}
