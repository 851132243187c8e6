// FetchDocument on Windows. A direct connection is the downloader's own:
// Winsock and Schannel (win_channel.h) and the framing of http_protocol.h,
// which tells a whole body from a cut one by its length, its last chunk or
// TLS close_notify. When WinHTTP's default configuration names a proxy, the
// fetch goes through WinHTTP instead (winhttp_request.h), which knows how to
// talk to one, and the answer's framing is then WinHTTP's: it refuses a body shorter than its
// Content-Length, but not every system's WinHTTP refuses a chunked body
// without its last chunk or a close without close_notify (the feeds' parsers
// still want their closing tags). Either way the system's trust store
// verifies the server's certificate (no check is ever relaxed), basic
// authentication goes in the first request, only a 200 answer is the
// document, and the transfer runs on a thread of its own so that the whole
// of it, however slowly the server drips, ends at the time given.
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "http_fetch.h"
#include "http_protocol.h"
#include "secret_text.h"
#include "win_channel.h"
#include "windows_text.h"
#include "winhttp_request.h"

namespace {

// The GET through WinHTTP and its proxy; a failure's class, with a reason in error.
DownloaderExit WinHttpTransfer(const std::string& address, const Credentials& credentials, int timeout_ms,
                               std::string* body, std::string* error) {
  WinHttpRequest request;
  request.address = address;
  request.timeout_ms = timeout_ms;
  if (credentials.present) {
    std::string authorization = BasicAuthorization(credentials);
    request.headers = L"Authorization: " + Widen(authorization) + L"\r\n";
    WipeText(&authorization);
  }
  long status = 0;
  const DownloaderExit transferred = RunWinHttpRequest(request, &status, body, error);
  WipeText(&request.headers);
  return transferred;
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
    *error = "starting the transfer failed (error " + std::to_string(::GetLastError()) + ")";
    delete job;
    return kExitFailed;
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
