// http.dll — the downloader the program runs as a child:
//   http.dll [-q] ADDRESS
// fetches ADDRESS into the working directory under the last segment of its
// path. When standard input is not a terminal it is read to its end first:
// empty means no authentication; otherwise it holds the user name, a zero
// byte, the password and a zero byte, sent with HTTP basic authentication.
// Exit status 0 on success, 1 on a failed fetch, 2 on bad usage. -q silences
// the one-line failure report on standard error.
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "http_fetch.h"
#include "http_target.h"

namespace {

// Credentials are two 259-byte texts; anything much longer is not ours.
constexpr size_t kMaxInput = 1024;

bool ReadCredentials(Credentials* out) {
  if (isatty(0)) return true;
  std::string input;
  char chunk[256];
  ssize_t n;
  while ((n = read(0, chunk, sizeof chunk)) > 0) {
    input.append(chunk, static_cast<size_t>(n));
    if (input.size() > kMaxInput) return false;
  }
  std::memset(chunk, 0, sizeof chunk);
  if (input.empty()) return true;
  const size_t first = input.find('\0');
  const size_t second = first == std::string::npos ? first : input.find('\0', first + 1);
  const bool framed = second == input.size() - 1;
  if (framed) {
    out->present = true;
    out->username = input.substr(0, first);
    out->password = input.substr(first + 1, second - first - 1);
  }
  std::fill(input.begin(), input.end(), '\0');
  return framed;
}

}  // namespace

int main(int argc, char** argv) {
  bool quiet = false;
  const char* address = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-q") == 0) {
      quiet = true;
    } else if (!address) {
      address = argv[i];
    } else {
      address = nullptr;
      break;
    }
  }
  const std::string result = address ? ResultFileName(address) : "";
  if (result.empty()) {
    if (!quiet) std::fprintf(stderr, "usage: http.dll [-q] ADDRESS (an address whose path ends in a file name)\n");
    return 2;
  }
  Credentials credentials;
  if (!ReadCredentials(&credentials)) {
    if (!quiet) std::fprintf(stderr, "http.dll: malformed credentials on standard input\n");
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::string error;
  const bool ok = FetchToFile(address, result, credentials, &error);
  std::fill(credentials.password.begin(), credentials.password.end(), '\0');
  curl_global_cleanup();
  if (!ok && !quiet) std::fprintf(stderr, "http.dll: %s: %s\n", address, error.c_str());
  return ok ? 0 : 1;
}
