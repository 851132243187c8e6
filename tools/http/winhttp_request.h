// Requests through WinHTTP, which the Windows downloader uses only when
// WinHTTP's default proxy configuration names a proxy: the fetch's GET
// (http_fetch_winhttp.cpp) and the token endpoint's POST
// (win_token_transport.cpp) open their sessions the same way here. The
// system's trust store verifies the server's certificate, redirects are
// not followed, and each step of the request waits at most its timeout.
#pragma once

#include <string>

#include "downloader/exit_codes.h"

// True when WinHTTP's default configuration (the one its default access
// type uses) sends requests through a named proxy.
bool ProxyConfigured();

struct WinHttpRequest {
  const wchar_t* method = L"GET";
  std::string address;      // http or https
  std::wstring headers;     // extra header lines, each ended by CRLF; may be empty
  std::string data;         // the request's body
  bool any_status = false;  // false: only a 200's body is read (another status is a failure)
  int timeout_ms = 0;
};

// Sends request through the proxy and reads the answer: kExitWritten with
// its status and body (at most kMaxDocumentBytes, and as long as its
// Content-Length says), else the failure's class with a reason in error
// (13 for the proxy itself: not reached, or asking for credentials
// with 407; 10 for a 401 and 5 for another status but 200 unless
// any_status; 6 for a body cut short or too large; 7 the timeout).
DownloaderExit RunWinHttpRequest(const WinHttpRequest& request, long* status, std::string* body, std::string* error);
