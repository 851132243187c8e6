// One request through WinHTTP and the proxy of its default configuration.
// A body is taken whole or refused: WinHTTP ends it at its Content-Length,
// but a connection that closes sooner ends it too, without an error, so the
// count tells.
#include "winhttp_request.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "http_fetch.h"
#include "http_protocol.h"
#include "windows_text.h"

namespace {

// The handles of one request, closed in reverse order.
struct Session {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  ~Session() {
    if (request) ::WinHttpCloseHandle(request);
    if (connection) ::WinHttpCloseHandle(connection);
    if (session) ::WinHttpCloseHandle(session);
  }
};

// The class of a WinHTTP error; answered once the response has begun, when
// a lost connection cuts the document rather than preventing it. WinHTTP runs
// only through a proxy, so a name not resolved or a connection not made is
// the proxy's.
DownloaderExit ClassOf(DWORD code, bool answered) {
  switch (code) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return kExitProxy;
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return answered ? kExitTooLargeOrCut : kExitNoConnection;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
      return kExitTlsRefused;
    case ERROR_WINHTTP_TIMEOUT:
      return kExitDeadline;
    default:
      return kExitFailed;
  }
}

// The last error of a failed step: its reason in error, its class returned.
DownloaderExit Failure(const char* step, bool answered, std::string* error) {
  const DWORD code = ::GetLastError();
  *error = std::string(step) + " failed (error " + std::to_string(code) + ")";
  return ClassOf(code, answered);
}

// The value of the index-th response header of its kind, the index moved
// on to the next; false when there is no such header.
bool Header(HINTERNET request, DWORD which, DWORD* index, std::wstring* text) {
  DWORD size = 0, at = *index;
  if (!::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size, &at) &&
      ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return false;
  }
  text->assign(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(text->size() * sizeof(wchar_t));
  if (!::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, &(*text)[0], &size, index)) return false;
  text->resize(size / sizeof(wchar_t));
  return true;
}

// The Content-Length as a number: -1 when absent, -2 when a header of that
// name holds anything but digits (white space around them, agreeing items
// of a list and agreeing repeats aside). Past the document cap the value
// reads as one more than the cap.
int64_t ContentLength(HINTERNET request) {
  int64_t length = -1;
  std::wstring text;
  for (DWORD index = 0; Header(request, WINHTTP_QUERY_CONTENT_LENGTH, &index, &text);) {
    for (size_t start = 0;;) {
      const size_t comma = std::min(text.find(L',', start), text.size());
      size_t first = start, last = comma;
      while (first < last && (text[first] == L' ' || text[first] == L'\t')) ++first;
      while (last > first && (text[last - 1] == L' ' || text[last - 1] == L'\t')) --last;
      if (first == last) return -2;
      int64_t value = 0;
      for (size_t i = first; i < last; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return -2;
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), kMaxDocumentBytes + 1);
      }
      if (length >= 0 && length != value) return -2;
      length = value;
      if (comma == text.size()) break;
      start = comma + 1;
    }
  }
  return length;
}

}  // namespace

bool ProxyConfigured() {
  WINHTTP_PROXY_INFO info{};
  if (!::WinHttpGetDefaultProxyConfiguration(&info)) return false;
  const bool named = info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy && *info.lpszProxy;
  if (info.lpszProxy) ::GlobalFree(info.lpszProxy);
  if (info.lpszProxyBypass) ::GlobalFree(info.lpszProxyBypass);
  return named;
}

DownloaderExit RunWinHttpRequest(const WinHttpRequest& request, long* status, std::string* body, std::string* error) {
  body->clear();
  const std::wstring url = Widen(request.address);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    *error = "not an address";
    return kExitUsage;
  }
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  const size_t fragment = path.find(L'#');
  if (fragment != std::wstring::npos) path.erase(fragment);

  Session s;
  s.session = ::WinHttpOpen(Widen(kHttpUserAgent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
  if (!s.session) return Failure("WinHttpOpen", false, error);
  const int timeout = request.timeout_ms;
  ::WinHttpSetTimeouts(s.session, timeout, timeout, timeout, timeout);
  s.connection = ::WinHttpConnect(s.session, host.c_str(), parts.nPort, 0);
  if (!s.connection) return Failure("WinHttpConnect", false, error);
  s.request = ::WinHttpOpenRequest(s.connection, request.method, path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
  if (!s.request) return Failure("WinHttpOpenRequest", false, error);
  DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
  ::WinHttpSetOption(s.request, WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof no_redirects);

  const std::wstring& headers = request.headers;
  const DWORD data_size = static_cast<DWORD>(request.data.size());
  void* data = data_size ? const_cast<char*>(request.data.data()) : WINHTTP_NO_REQUEST_DATA;
  if (!::WinHttpSendRequest(s.request, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1L), data, data_size, data_size, 0)) {
    return Failure("sending the request (or the certificate check)", false, error);
  }
  if (!::WinHttpReceiveResponse(s.request, nullptr)) return Failure("receiving the response", false, error);

  // A status that cannot be read reads as 0, which is no answer's.
  DWORD code = 0, size = sizeof code;
  if (!::WinHttpQueryHeaders(s.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &code, &size, WINHTTP_NO_HEADER_INDEX)) {
    code = 0;
  }
  *status = static_cast<long>(code);
  // 407: the proxy wants credentials of its own.
  if (code == 407) {
    *error = "HTTP status 407";
    return kExitProxy;
  }
  if (code != 200 && !request.any_status) {
    *error = "HTTP status " + std::to_string(code);
    // 401: the server wants other credentials than these (or some at all).
    return code == 401 ? kExitLoginRefused : kExitHttpStatus;
  }
  const int64_t length = ContentLength(s.request);
  if (length == -2) {
    *error = "unusable Content-Length";
    return kExitFailed;
  }
  if (length > kMaxDocumentBytes) {
    *error = "the document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
    return kExitTooLargeOrCut;
  }
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!::WinHttpReadData(s.request, chunk.data(), static_cast<DWORD>(chunk.size()), &read)) {
      return Failure("reading the document", true, error);
    }
    if (read == 0) break;
    if (body->size() + read > static_cast<size_t>(kMaxDocumentBytes)) {
      *error = "the document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
      return kExitTooLargeOrCut;
    }
    body->append(chunk.data(), read);
  }
  if (length >= 0 && static_cast<int64_t>(body->size()) != length) {
    *error = "the connection closed after " + std::to_string(body->size()) + " of " + std::to_string(length) + " bytes";
    return kExitTooLargeOrCut;
  }
  return kExitWritten;
}
