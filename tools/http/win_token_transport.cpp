// The token mode's system side on Windows: the CryptoAPI's random source and
// SHA-256, the POST over the downloader's own TLS channel (win_channel.h:
// Schannel with the same certificate rules as every fetch) and its HTTP
// framing, or through WinHTTP where a proxy is configured, as the fetch
// goes (winhttp_request.h), and a Winsock listener on the loopback interface.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <chrono>

#include "http_protocol.h"
#include "token_transport.h"
#include "win_channel.h"
#include "winhttp_request.h"

namespace {

// Winsock in use while the listener lives.
struct ListenerWinsock {
  // False when Winsock 2.2 could not be started; Open then gives up before it creates a socket.
  bool ready;
  ListenerWinsock() {
    WSADATA data;
    ready = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
};

// Owns one CryptoAPI provider handle from construction to destruction. A handle of 0 means none
// could be acquired, so callers test get() before using it.
class CryptoProvider {
 public:
  CryptoProvider() {
    // PROV_RSA_AES is the provider type that offers SHA-256, and CRYPT_VERIFYCONTEXT asks for no
    // stored key container, as only hashing and random bytes are needed.
    if (!::CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) provider_ = 0;
  }
  ~CryptoProvider() {
    if (provider_) ::CryptReleaseContext(provider_, 0);
  }
  HCRYPTPROV get() const { return provider_; }

 private:
  HCRYPTPROV provider_ = 0;
};

// Rounds down to whole milliseconds and stops at 0: 2.7 ms left gives 2, a deadline already past
// gives 0. A negative result must not reach WSAPoll, which would take it as a wait without end.
long MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<long>(left.count()) : 0;
}

// Waits up to timeout_ms for socket to be readable (or to accept).
bool Readable(SOCKET socket, long timeout_ms) {
  WSAPOLLFD waiting{socket, POLLRDNORM, 0};
  // A closed or failed connection counts as ready too; the recv or accept that follows then
  // reports it.
  return ::WSAPoll(&waiting, 1, static_cast<INT>(timeout_ms)) > 0;
}

}  // namespace

bool SecureRandomBytes(size_t count, std::string* bytes) {
  CryptoProvider provider;
  // The buffer gets its full size first because CryptGenRandom writes in place. After a failure
  // bytes may still hold these zeros, so the result must be checked before they are used.
  bytes->assign(count, '\0');
  return provider.get() &&
         ::CryptGenRandom(provider.get(), static_cast<DWORD>(count), reinterpret_cast<BYTE*>(&(*bytes)[0]));
}

// Returns the 32 raw digest bytes, not hex text. An empty string means failure and cannot be
// mistaken for a digest.
std::string Sha256(const std::string& bytes) {
  CryptoProvider provider;
  HCRYPTHASH hash = 0;
  std::string digest(32, '\0');
  DWORD size = static_cast<DWORD>(digest.size());
  // The chain stops at the first step that fails, so hash stays 0 unless it was created.
  const bool done = provider.get() && ::CryptCreateHash(provider.get(), CALG_SHA_256, 0, 0, &hash) &&
                    ::CryptHashData(hash, reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                    0) &&
                    ::CryptGetHashParam(hash, HP_HASHVAL, reinterpret_cast<BYTE*>(&digest[0]), &size, 0);
  // The hash goes before the provider it belongs to, which is released when the function returns.
  if (hash) ::CryptDestroyHash(hash);
  return done ? digest : std::string();
}

DownloaderExit PostForm(const std::string& url, const std::string& form, long timeout_ms, long* status,
                        std::string* body, std::string* error) {
  body->clear();
  HttpServer server;
  if (!ParseHttpAddress(url, &server, error)) return kExitUsage;
  if (!server.secure) {
    *error = "the token endpoint is not an https address";
    return kExitUsage;
  }
  // Through the user's proxy the way the fetch goes there.
  if (ProxyConfigured()) {
    WinHttpRequest post;
    post.method = L"POST";
    post.address = url;
    post.headers = L"Accept: application/json\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    post.data = form;
    // An answer other than 200 still delivers its status and body, leaving the caller to judge
    // them.
    post.any_status = true;
    // Here the timeout bounds each step of the request, while the direct path below has one
    // deadline for the whole exchange.
    post.timeout_ms = static_cast<int>(timeout_ms);
    const DownloaderExit posted = RunWinHttpRequest(post, status, body, error);
    std::fill(post.data.begin(), post.data.end(), '\0');
    return posted;
  }
  const ChannelClock::time_point deadline = ChannelClock::now() + std::chrono::milliseconds(timeout_ms);
  DownloaderExit failure = kExitFailed;
  std::unique_ptr<ByteChannel> channel = OpenChannel(server.host, server.port, true, deadline, &failure, error);
  if (!channel) return failure;
  std::string request = HttpPostFormRequest(server, form);
  const DownloaderExit exchanged = RunHttpExchange(channel.get(), request, status, body, error);
  std::fill(request.begin(), request.end(), '\0');
  return exchanged;
}

// A negative field means no socket. Answer resets connection_ after closing it, so it is not
// closed twice.
LoopbackListener::~LoopbackListener() {
  if (connection_ >= 0) ::closesocket(static_cast<SOCKET>(connection_));
  if (listener_ >= 0) ::closesocket(static_cast<SOCKET>(listener_));
}

bool LoopbackListener::Open(int* port) {
  // Started on the first call and shared by all later listeners.
  static const ListenerWinsock winsock;
  if (!winsock.ready) return false;
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  // Stored before the steps that can fail, so the destructor closes the socket when Open returns
  // false.
  listener_ = static_cast<intptr_t>(s);
  // Only this listener may take the port, as the redirect carries the code.
  BOOL exclusive = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  // The port in address is still 0, which lets the system pick a free one; getsockname then reads
  // back which it was.
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 4) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return false;
  }
  *port = ntohs(address.sin_port);
  return true;
}

// False means no connection was accepted in time. True promises only a connection: head may be
// empty, incomplete or run past the blank line. Call Answer before the next call, since
// connection_ is overwritten here.
bool LoopbackListener::NextRequest(long timeout_ms, size_t max_bytes, std::string* head) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  head->clear();
  const SOCKET listener = static_cast<SOCKET>(listener_);
  if (!Readable(listener, MillisecondsLeft(deadline))) return false;
  const SOCKET s = ::accept(listener, nullptr, nullptr);
  if (s == INVALID_SOCKET) return false;
  connection_ = static_cast<intptr_t>(s);
  // A browser that opens a connection and sends nothing gets a few seconds.
  const auto request_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The whole head is searched again each time, so a blank line split between two reads is found.
  // The size is tested before a read, so head can pass max_bytes by up to 1023 bytes.
  while (head->find("\r\n\r\n") == std::string::npos && head->size() < max_bytes) {
    if (!Readable(s, std::min(MillisecondsLeft(deadline), MillisecondsLeft(request_deadline)))) break;
    char chunk[1024];
    const int n = ::recv(s, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    head->append(chunk, static_cast<size_t>(n));
  }
  return true;
}

void LoopbackListener::Answer(const std::string& answer) {
  if (connection_ < 0) return;
  const SOCKET s = static_cast<SOCKET>(connection_);
  // send may take only part of the answer, so the loop continues from what was accepted; an error
  // ends it, and the connection is closed all the same.
  for (size_t done = 0; done < answer.size();) {
    const int n = ::send(s, answer.data() + done, static_cast<int>(answer.size() - done), 0);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::shutdown(s, SD_SEND);
  ::closesocket(s);
  connection_ = -1;
}
