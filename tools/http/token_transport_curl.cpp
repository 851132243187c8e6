// The token mode's system side on Linux: OpenSSL's random source and
// SHA-256, libcurl for the POST (the certificate rules of curl_tls_rules.h,
// https only), POSIX sockets for the loopback listener.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "curl_failure.h"
#include "curl_tls_rules.h"
#include "token_transport.h"

namespace {

constexpr size_t kMaxTokenAnswerBytes = 256 * 1024;

// What Collect gets through libcurl's user pointer; too_long tells its own refusal apart from
// other transfer errors.
struct Sink {
  std::string* body;
  bool too_long = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  // Checked before appending, so body never passes the cap: with 262000 bytes held, a piece of 200
  // would make 262200, over 262144, and is refused whole. Returning 0 for a non-empty piece makes
  // libcurl abort the transfer.
  if (sink->body->size() + size * count > kMaxTokenAnswerBytes) {
    sink->too_long = true;
    return 0;
  }
  sink->body->append(data, size * count);
  return size * count;
}

// Never negative, since poll takes a negative timeout as a wait without end. Part milliseconds are
// cut off, so 0.9 ms left gives 0.
long MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<long>(left.count()) : 0;
}

}  // namespace

bool SecureRandomBytes(size_t count, std::string* bytes) {
  bytes->assign(count, '\0');
  // On failure bytes still has count characters, so its length says nothing; only the return value
  // does.
  return RAND_bytes(reinterpret_cast<unsigned char*>(&(*bytes)[0]), static_cast<int>(count)) == 1;
}

std::string Sha256(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  // The length is passed because a digest may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

DownloaderExit PostForm(const std::string& url, const std::string& form, long timeout_ms, long* status,
                        std::string* body, std::string* error) {
  // Collect appends and counts what body already holds towards the cap.
  body->clear();
  CURL* curl = curl_easy_init();
  if (!curl) {
    *error = "libcurl did not start";
    return kExitFailed;
  }
  Sink sink{body};
  curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // libcurl keeps this pointer without copying the form, which must stay unchanged until the
  // transfer ends.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  ApplyTlsRules(curl);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(curl);
  // Must be read before the cleanup frees the handle; it is 0 when no response arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);
  // Tested before code, because the aborted transfer also fails with a write error that would hide
  // the real reason.
  if (sink.too_long) {
    *error = "the token endpoint's answer is too long";
    return kExitTooLargeOrCut;
  }
  if (code != CURLE_OK) {
    *error = curl_easy_strerror(code);
    return CurlFailureClass(code, 0);
  }
  return kExitWritten;
}

LoopbackListener::~LoopbackListener() {
  if (connection_ >= 0) close(static_cast<int>(connection_));
  if (listener_ >= 0) close(static_cast<int>(listener_));
}

bool LoopbackListener::Open(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Stored before bind and listen, so the destructor closes the socket if either fails.
  listener_ = fd;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port was left 0, so bind picks a free one and getsockname reads it back.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return false;
  }
  *port = ntohs(address.sin_port);
  return true;
}

bool LoopbackListener::NextRequest(long timeout_ms, size_t max_bytes, std::string* head) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  head->clear();
  pollfd waiting{static_cast<int>(listener_), POLLIN, 0};
  if (poll(&waiting, 1, static_cast<int>(MillisecondsLeft(deadline))) <= 0) return false;
  const int fd = accept4(static_cast<int>(listener_), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  // Answer must come before the next NextRequest, which overwrites this descriptor.
  connection_ = fd;
  // A browser that opens a connection and sends nothing gets a few seconds.
  const auto request_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The whole head is searched each time, so a blank line split between two reads is still found.
  while (head->find("\r\n\r\n") == std::string::npos && head->size() < max_bytes) {
    pollfd reading{fd, POLLIN, 0};
    // The nearer deadline counts: with 3 s of the overall wait left, the browser gets 3 s, not 10.
    const long left = std::min(MillisecondsLeft(deadline), MillisecondsLeft(request_deadline));
    if (poll(&reading, 1, static_cast<int>(left)) <= 0) break;
    char chunk[1024];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    head->append(chunk, static_cast<size_t>(n));
  }
  // A silent, closed or cut-off connection also gives true, with a partial or empty head, so the
  // caller can answer it and wait again; false would end the sign-in.
  return true;
}

void LoopbackListener::Answer(const std::string& answer) {
  if (connection_ < 0) return;
  const int fd = static_cast<int>(connection_);
  for (size_t done = 0; done < answer.size();) {
    // send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a browser that has
    // gone into an error instead of a SIGPIPE that ends the process.
    const ssize_t n = send(fd, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  shutdown(fd, SHUT_WR);
  close(fd);
  // Keeps the destructor from closing a descriptor number that may since belong to something else.
  connection_ = -1;
}
