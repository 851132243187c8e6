// FetchToFile on Windows with WinHTTP: the system's trust store verifies the
// server's certificate (no check is ever relaxed), basic authentication goes
// in the first request, and the document is written into "<result>.part" and
// moved over result once it has arrived whole.
#include <windows.h>
#include <winhttp.h>

#include <cstdio>
#include <string>
#include <vector>

#include "http_fetch.h"

namespace {

constexpr int kTimeoutMs = 20000;

std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

std::string Base64(const std::string& in) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8 |
                       static_cast<unsigned char>(in[i + 2]);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < in.size()) {
    const bool two = i + 1 < in.size();
    const unsigned v = static_cast<unsigned char>(in[i]) << 16 | (two ? static_cast<unsigned char>(in[i + 1]) << 8 : 0);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += two ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

template <typename S>
void Wipe(S* s) {
  for (auto& c : *s) c = 0;
  s->clear();
}

// The handles of one transfer, closed in reverse order.
struct Session {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
  ~Session() {
    if (request) ::WinHttpCloseHandle(request);
    if (connection) ::WinHttpCloseHandle(connection);
    if (session) ::WinHttpCloseHandle(session);
  }
};

std::string Failure(const char* step) { return std::string(step) + " failed (error " + std::to_string(::GetLastError()) + ")"; }

// Runs the GET and streams the body into file; false with a reason in error.
bool Transfer(const std::string& address, const Credentials& credentials, FILE* file, std::string* error) {
  const std::wstring url = Widen(address);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    *error = "not an address";
    return false;
  }
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  if (!secure && parts.nScheme != INTERNET_SCHEME_HTTP) {
    *error = "only http and https are fetched";
    return false;
  }
  if (credentials.present && !secure) {
    *error = "credentials are sent over HTTPS only";
    return false;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  if (parts.lpszExtraInfo) path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  const size_t fragment = path.find(L'#');
  if (fragment != std::wstring::npos) path.erase(fragment);

  Session s;
  s.session = ::WinHttpOpen(L"Windcourier-http/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                            WINHTTP_NO_PROXY_BYPASS, 0);
  if (!s.session) return *error = Failure("WinHttpOpen"), false;
  ::WinHttpSetTimeouts(s.session, kTimeoutMs, kTimeoutMs, kTimeoutMs, kTimeoutMs);
  s.connection = ::WinHttpConnect(s.session, host.c_str(), parts.nPort, 0);
  if (!s.connection) return *error = Failure("WinHttpConnect"), false;
  s.request = ::WinHttpOpenRequest(s.connection, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
  if (!s.request) return *error = Failure("WinHttpOpenRequest"), false;
  DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
  ::WinHttpSetOption(s.request, WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof no_redirects);

  std::wstring header;
  if (credentials.present) {
    std::string pair = credentials.username + ":" + credentials.password;
    std::string encoded = Base64(pair);
    header = L"Authorization: Basic " + Widen(encoded);
    Wipe(&pair);
    Wipe(&encoded);
  }
  const BOOL sent = ::WinHttpSendRequest(s.request, header.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : header.c_str(),
                                         header.empty() ? 0 : static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA, 0, 0,
                                         0);
  Wipe(&header);
  if (!sent) return *error = Failure("sending the request (or the certificate check)"), false;
  if (!::WinHttpReceiveResponse(s.request, nullptr)) return *error = Failure("receiving the response"), false;

  DWORD status = 0, size = sizeof status;
  if (!::WinHttpQueryHeaders(s.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                             &status, &size, WINHTTP_NO_HEADER_INDEX) ||
      status >= 300) {
    *error = "HTTP status " + std::to_string(status);
    return false;
  }
  long written = 0;
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!::WinHttpReadData(s.request, chunk.data(), static_cast<DWORD>(chunk.size()), &read)) {
      return *error = Failure("reading the document"), false;
    }
    if (read == 0) return true;
    if (written + static_cast<long>(read) > kMaxDocumentBytes) {
      *error = "the document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes";
      return false;
    }
    if (std::fwrite(chunk.data(), 1, read, file) != read) {
      *error = "cannot write the document";
      return false;
    }
    written += static_cast<long>(read);
  }
}

}  // namespace

bool FetchToFile(const std::string& address, const std::string& result, const Credentials& credentials,
                 std::string* error) {
  const std::string partial = result + ".part";
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) {
    *error = "cannot write " + partial;
    return false;
  }
  const bool fetched = Transfer(address, credentials, file, error);
  const bool closed = std::fclose(file) == 0;
  if (!fetched || !closed) {
    if (fetched) *error = "cannot write " + partial;
    std::remove(partial.c_str());
    return false;
  }
  if (!::MoveFileExA(partial.c_str(), result.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    *error = "cannot rename " + partial;
    std::remove(partial.c_str());
    return false;
  }
  return true;
}
