// One HTTP(S) GET into a file: libcurl on Linux (http_fetch.cpp), WinHTTP on
// Windows (http_fetch_winhttp.cpp).
#pragma once

#include <string>

constexpr long kMaxDocumentBytes = 4L * 1024 * 1024;

struct Credentials {
  bool present = false;  // basic authentication is sent only when present
  std::string username;
  std::string password;
};

// Fetches address into result (a file name in the working directory) by way
// of "<result>.part", renamed once the whole document has arrived. TLS
// certificates are verified (against $CURL_CA_BUNDLE when set). A failure
// (no connection, TLS, HTTP status 400 or above, a document over
// kMaxDocumentBytes, credentials with a non-HTTPS address) leaves no result
// file and writes a one-line reason to error, never the credentials.
bool FetchToFile(const std::string& address, const std::string& result, const Credentials& credentials,
                 std::string* error);
