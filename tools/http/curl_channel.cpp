// ByteChannel over libcurl's connect-only mode. curl_easy_recv and
// curl_easy_send never block; an CURLE_AGAIN waits in poll() on curl's
// socket until the deadline. libcurl does not say how the server closed the
// stream, so every end counts as in order: the IMAP conversation, the only
// user, tells a cut connection by its missing tagged reply.
#include "curl_channel.h"

#include <curl/curl.h>
#include <poll.h>

#include <cerrno>

#include "curl_failure.h"
#include "curl_tls_rules.h"
#include "input_end.h"

namespace {

using Clock = std::chrono::steady_clock;

class CurlChannel : public ByteChannel {
 public:
  CurlChannel(CURL* curl, Clock::time_point deadline) : curl_(curl), deadline_(deadline) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(curl_, CURLINFO_ACTIVESOCKET, &socket);
    socket_ = socket;
  }
  ~CurlChannel() override { curl_easy_cleanup(curl_); }

  bool Send(const std::string& bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      size_t sent = 0;
      const CURLcode code = curl_easy_send(curl_, bytes.data() + done, bytes.size() - done, &sent);
      if (code == CURLE_AGAIN) {
        if (!WaitFor(POLLOUT)) return false;
        continue;
      }
      if (code != CURLE_OK) return false;
      done += sent;
    }
    return true;
  }

  bool Receive(std::string* bytes) override {
    for (;;) {
      char chunk[4096];
      size_t got = 0;
      const CURLcode code = curl_easy_recv(curl_, chunk, sizeof chunk, &got);
      if (code == CURLE_AGAIN) {
        if (!WaitFor(POLLIN)) return false;
        continue;
      }
      if (code != CURLE_OK || got == 0) return false;
      bytes->append(chunk, got);
      return true;
    }
  }

  bool Expired() const override { return Clock::now() >= deadline_; }
  bool EndedInOrder() const override { return true; }
  void SetDeadline(Clock::time_point deadline) override { deadline_ = deadline; }
  void AlsoEndWaitsOn(InputEnd* end) override { end_ = end; }

 private:
  // Waits in poll() until the socket is ready for events or the deadline,
  // or until the input end comes (false).
  bool WaitFor(short events) {
    for (;;) {
      // Rounded up, so that a wait that times out has reached the deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      if (Expired() || socket_ == CURL_SOCKET_BAD) return false;
      if (EndCame()) return false;
      pollfd wait[2] = {{static_cast<int>(socket_), events, 0}, {end_ ? end_->Descriptor() : -1, POLLIN, 0}};
      const int ready = poll(wait, 2, left > 60000 ? 60000 : static_cast<int>(left));
      if (ready < 0 && errno != EINTR) return false;
      if (ready > 0 && wait[0].revents != 0) return true;
    }
  }

  // True once, in the wait that finds the end come; the waits after it are
  // for the socket alone.
  bool EndCame() {
    if (!end_ || !end_->Ended()) return false;
    end_ = nullptr;
    return true;
  }

  CURL* curl_;
  curl_socket_t socket_ = CURL_SOCKET_BAD;
  Clock::time_point deadline_;
  InputEnd* end_ = nullptr;
};

}  // namespace

std::unique_ptr<ByteChannel> OpenCurlChannel(const std::string& host, int port, Clock::time_point deadline,
                                             DownloaderExit* failure, std::string* error) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    *failure = kExitFailed;
    *error = "libcurl did not start";
    return nullptr;
  }
  const bool ipv6 = host.find(':') != std::string::npos;
  // libcurl's IMAP would read the greeting and ask CAPABILITY in its own
  // connect phase; under the https scheme the connect phase is the TCP
  // connection and the TLS session alone, with the same verification. No
  // ALPN: nothing of HTTP is offered to the mail server.
  const std::string url = "https://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_SSL_ENABLE_ALPN, 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  ApplyTlsRules(curl);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(left > 1 ? left : 1));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) {
    *failure = CurlFailureClass(code, 0);
    *error = curl_easy_strerror(code);
    curl_easy_cleanup(curl);
    return nullptr;
  }
  return std::make_unique<CurlChannel>(curl, deadline);
}
