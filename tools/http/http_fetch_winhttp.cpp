// FetchDocument on Windows. A direct connection is the downloader's own:
// Winsock and Schannel (win_channel.h) and the framing of http_protocol.h,
// which tells a whole body from a cut one by its length, its last chunk or
// TLS close_notify. When WinHTTP's default configuration names a proxy, the
// fetch goes through WinHTTP instead, which knows how to talk to one, and
// the answer's framing is then WinHTTP's: it refuses a body shorter than its
// Content-Length, but not every system's WinHTTP refuses a chunked body
// without its last chunk or a close without close_notify (the feeds' parsers
// still want their closing tags). Either way the system's trust store
// verifies the server's certificate (no check is ever relaxed), basic
// authentication goes in the first request, only a 200 answer is the
// document, and the transfer runs on a thread of its own so that the whole
// of it, however slowly the server drips, ends at the time given.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "http_fetch.h"
#include "http_protocol.h"
#include "secret_text.h"
#include "win_channel.h"
#include "windows_text.h"

namespace {

// The handles of one transfer, closed in reverse order.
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

// True when WinHTTP's default configuration (the one its default access
// type uses) sends requests through a named proxy.
bool ProxyConfigured() {
  WINHTTP_PROXY_INFO info{};
  if (!::WinHttpGetDefaultProxyConfiguration(&info)) return false;
  const bool named = info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy && *info.lpszProxy;
  if (info.lpszProxy) ::GlobalFree(info.lpszProxy);
  if (info.lpszProxyBypass) ::GlobalFree(info.lpszProxyBypass);
  return named;
}

// The GET through WinHTTP and its proxy; a failure's class, with a reason in error.
DownloaderExit WinHttpTransfer(const std::string& address, const Credentials& credentials, int timeout_ms,
                               std::string* body, std::string* error) {
  const std::wstring url = Widen(address);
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
  ::WinHttpSetTimeouts(s.session, timeout_ms, timeout_ms, timeout_ms, timeout_ms);
  s.connection = ::WinHttpConnect(s.session, host.c_str(), parts.nPort, 0);
  if (!s.connection) return Failure("WinHttpConnect", false, error);
  s.request = ::WinHttpOpenRequest(s.connection, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
  if (!s.request) return Failure("WinHttpOpenRequest", false, error);
  DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
  ::WinHttpSetOption(s.request, WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof no_redirects);

  std::wstring header;
  if (credentials.present) {
    std::string authorization = BasicAuthorization(credentials);
    header = L"Authorization: " + Widen(authorization);
    WipeText(&authorization);
  }
  const BOOL sent = ::WinHttpSendRequest(s.request, header.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : header.c_str(),
                                         header.empty() ? 0 : static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0,
                                         0);
  WipeText(&header);
  if (!sent) return Failure("sending the request (or the certificate check)", false, error);
  if (!::WinHttpReceiveResponse(s.request, nullptr)) return Failure("receiving the response", false, error);

  DWORD status = 0, size = sizeof status;
  if (!::WinHttpQueryHeaders(s.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                             &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status != 200) {
    *error = "HTTP status " + std::to_string(status);
    // 401: the server wants other credentials than these (or some at all);
    // 407: the proxy wants credentials of its own.
    if (status == 407) return kExitProxy;
    return status == 401 ? kExitLoginRefused : kExitHttpStatus;
  }
  // WinHTTP ends the body at its Content-Length, but a connection that
  // closes sooner ends it too, without an error: the count tells.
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
    *error = "the connection closed after " + std::to_string(body->size()) + " of " + std::to_string(length) +
             " bytes";
    return kExitTooLargeOrCut;
  }
  return kExitWritten;
}

// The GET over the downloader's own connection; a failure's class, with a
// reason in error.
DownloaderExit DirectTransfer(const HttpServer& server, const Credentials& credentials, int timeout_ms,
                              std::string* body, std::string* error) {
  const ChannelClock::time_point deadline = ChannelClock::now() + std::chrono::milliseconds(timeout_ms);
  DownloaderExit status = kExitFailed;
  const std::unique_ptr<ByteChannel> channel =
      OpenChannel(server.host, server.port, server.secure, deadline, &status, error);
  if (!channel) return status;
  std::string request = HttpGetRequest(server, credentials);
  status = RunHttpGet(channel.get(), request, body, error);
  WipeText(&request);
  return status;
}

// Runs the GET and collects the body; a failure's class, with a reason in error.
DownloaderExit Transfer(const std::string& address, const Credentials& credentials, int timeout_ms, std::string* body,
                        std::string* error) {
  HttpServer server;
  if (!ParseHttpAddress(address, &server, error)) return kExitUsage;
  if (credentials.present && !server.secure) {
    *error = "credentials are sent over HTTPS only";
    return kExitUsage;
  }
  if (ProxyConfigured()) return WinHttpTransfer(address, credentials, timeout_ms, body, error);
  return DirectTransfer(server, credentials, timeout_ms, body, error);
}

// One fetch handed to the transfer thread; the thread owns it once started.
struct Job {
  std::string address;
  Credentials credentials;
  int timeout_ms = 0;
  std::string body, error;
  DownloaderExit status = kExitFailed;
};

DWORD WINAPI RunJob(void* data) {
  Job* job = static_cast<Job*>(data);
  job->status = Transfer(job->address, job->credentials, job->timeout_ms, &job->body, &job->error);
  return 0;
}

}  // namespace

DownloaderExit FetchDocument(const std::string& address, const Credentials& credentials, long timeout_ms,
                             std::string* body, std::string* error) {
  body->clear();
  // Never freed when the time is up: the thread may still use it while the
  // process ends.
  Job* job = new Job{address, credentials, static_cast<int>(timeout_ms), {}, {}, kExitFailed};
  const HANDLE thread = ::CreateThread(nullptr, 0, RunJob, job, 0, nullptr);
  if (!thread) {
    delete job;
    return Failure("starting the transfer", false, error);
  }
  const bool ended = ::WaitForSingleObject(thread, static_cast<DWORD>(timeout_ms)) == WAIT_OBJECT_0;
  ::CloseHandle(thread);
  if (!ended) {
    *error = "no whole answer within " + std::to_string(timeout_ms) + " ms";
    return kExitDeadline;
  }
  const DownloaderExit status = job->status;
  if (status == kExitWritten) body->swap(job->body);
  *error = job->error;
  WipeText(&job->credentials.password);
  delete job;
  return status;
}
