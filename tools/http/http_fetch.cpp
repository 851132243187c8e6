// FetchDocument with a libcurl easy transfer.
#include <curl/curl.h>
#include <openssl/ssl.h>

#include <strings.h>

#include <cstring>

#include "curl_failure.h"
#include "curl_tls_rules.h"
#include "http_fetch.h"

namespace {

struct Sink {
  CURL* curl = nullptr;
  std::string* body = nullptr;
  bool delimited = false;     // the response has a Content-Length or comes in chunks
  bool interim = false;       // the response is a 1xx one, whose headers do not count
  std::string length;         // the response's Content-Length so far; empty without one
  bool bad_length = false;    // a Content-Length that is no single number
};

// Set when the server's TLS close_notify alert arrives; one transfer per process.
bool close_notify_seen = false;

void WatchAlerts(const SSL*, int where, int value) {
  if ((where & SSL_CB_READ_ALERT) == SSL_CB_READ_ALERT && (value & 0xff) == SSL_AD_CLOSE_NOTIFY) close_notify_seen = true;
}

// A body that ends with the connection (no length, not chunked) is whole
// over HTTPS only when the server said so with close_notify before closing;
// curl takes a bare close as the end, so the alert is watched here. A body
// with a length or in chunks ends before the close, and curl checks that
// end itself, so servers that omit close_notify after such a body still work.
CURLcode PrepareTlsWatchingAlerts(CURL* curl, void* ssl_ctx, void* data) {
  const CURLcode prepared = PrepareTls(curl, ssl_ctx, data);
  SSL_CTX_set_info_callback(static_cast<SSL_CTX*>(ssl_ctx), WatchAlerts);
  return prepared;
}

bool StartsWithNoCase(const char* text, size_t size, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return size >= n && strncasecmp(text, prefix, n) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A Content-Length value: one or more digits (leading zeros dropped) or a
// list of such that agree with each other and with what came before; false
// otherwise. curl would read "3 9" as 3 and "0x27" or nothing as 0.
bool AgreedLength(std::string value, std::string* length) {
  for (size_t start = 0;;) {
    const size_t comma = value.find(',', start);
    const size_t end = comma == std::string::npos ? value.size() : comma;
    size_t first = start, last = end;
    while (first < last && IsBlank(value[first])) ++first;
    while (last > first && IsBlank(value[last - 1])) --last;
    if (first == last) return false;
    for (size_t i = first; i < last; ++i) {
      if (value[i] < '0' || value[i] > '9') return false;
    }
    while (first + 1 < last && value[first] == '0') ++first;
    const std::string item = value.substr(first, last - first);
    if (!length->empty() && *length != item) return false;
    *length = item;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Sees each header line of each response. Returning short aborts the
// transfer: a Content-Length that is no single number is refused before any
// of the body is taken.
size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (StartsWithNoCase(data, bytes, "HTTP/")) {  // a new response begins
    const char* code = static_cast<const char*>(std::memchr(data, ' ', bytes));
    sink->interim = code && code + 1 < data + bytes && code[1] == '1';
    sink->delimited = false;
    sink->length.clear();
  }
  if (sink->interim) return bytes;
  constexpr size_t kLengthName = sizeof "content-length:" - 1;
  if (StartsWithNoCase(data, bytes, "content-length:")) {
    sink->delimited = true;
    if (!AgreedLength(std::string(data + kLengthName, bytes - kLengthName), &sink->length)) {
      sink->bad_length = true;
      return 0;
    }
  }
  if (StartsWithNoCase(data, bytes, "transfer-encoding:")) sink->delimited = true;
  return bytes;
}

long Status(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

size_t WriteChunk(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  // Returning short aborts the transfer: only a 200 response is the
  // document (the body of a redirect or a partial answer never is), and
  // nothing past the cap is kept.
  if (Status(sink->curl) != 200) return 0;
  if (sink->body->size() + bytes > static_cast<size_t>(kMaxDocumentBytes)) return 0;
  sink->body->append(data, bytes);
  return bytes;
}

bool IsHttps(const std::string& address) { return address.compare(0, 8, "https://") == 0; }

}  // namespace

DownloaderExit CurlFailureClass(CURLcode code, long status) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return kExitUsage;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
      return kExitProxy;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_GOT_NOTHING:
      return kExitNoConnection;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return status == 0 ? kExitNoConnection : kExitTooLargeOrCut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
      return kExitTlsRefused;
    case CURLE_PARTIAL_FILE:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:  // WriteChunk refused the body past the cap
      return kExitTooLargeOrCut;
    case CURLE_OPERATION_TIMEDOUT:
      return kExitDeadline;
    case CURLE_LOGIN_DENIED:
      return kExitLoginRefused;
    default:
      return kExitFailed;
  }
}

DownloaderExit FetchDocument(const std::string& address, const Credentials& credentials, long timeout_ms,
                             std::string* body, std::string* error) {
  body->clear();
  if (credentials.present && !IsHttps(address)) {
    *error = "credentials are sent over HTTPS only";
    return kExitUsage;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    *error = curl_easy_strerror(CURLE_FAILED_INIT);
    return kExitFailed;
  }
  Sink sink;
  sink.curl = curl;
  sink.body = body;
  close_notify_seen = false;
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  ApplyTlsRules(curl, PrepareTlsWatchingAlerts);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, kMaxDocumentBytes);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteChunk);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
  if (credentials.present) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, credentials.username.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, credentials.password.c_str());
  }
  const CURLcode code = curl_easy_perform(curl);
  const long status = Status(curl);
  long proxy_status = 0;
  curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &proxy_status);
  curl_easy_cleanup(curl);
  DownloaderExit failure = kExitWritten;
  if (sink.bad_length) {
    *error = "unusable Content-Length";
    failure = kExitFailed;
  } else if (proxy_status >= 300) {
    // The proxy refused the tunnel (407: it wants credentials of its own).
    *error = "proxy status " + std::to_string(proxy_status);
    failure = kExitProxy;
  } else if (status != 200 && (code == CURLE_OK || code == CURLE_WRITE_ERROR || code == CURLE_HTTP_RETURNED_ERROR)) {
    // A 204 or 304 has no body, so only this check refuses it.
    *error = "HTTP status " + std::to_string(status);
    // 401: the server wants other credentials than these (or some at all).
    failure = status == 401 ? kExitLoginRefused : kExitHttpStatus;
  } else if (code != CURLE_OK) {
    *error = curl_easy_strerror(code);
    failure = CurlFailureClass(code, status);
  } else if (IsHttps(address) && !sink.delimited && !close_notify_seen) {
    *error = "the connection closed without TLS close_notify before a body without length";
    failure = kExitTooLargeOrCut;
  }
  if (failure != kExitWritten) body->clear();
  return failure;
}
