// What the token mode needs of the system: random bytes and SHA-256 for
// PKCE and the state, the HTTPS POST to the token endpoint (with the same
// certificate rules as every fetch), and a listener on the loopback
// interface for the browser's redirect. token_transport_curl.cpp (OpenSSL,
// libcurl, sockets) and win_token_transport.cpp (CryptoAPI, Schannel,
// Winsock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "downloader/exit_codes.h"

// count bytes from the system's secure random source; false when it fails.
bool SecureRandomBytes(size_t count, std::string* bytes);
// The 32-byte SHA-256 digest of bytes.
std::string Sha256(const std::string& bytes);

// POSTs form (application/x-www-form-urlencoded) to the https address url
// and takes the answer whatever its status: kExitWritten with the status
// and the body (at most a few hundred kilobytes), else the failure's class
// with a reason in error. Gives up after timeout_ms.
DownloaderExit PostForm(const std::string& url, const std::string& form, long timeout_ms, long* status,
                        std::string* body, std::string* error);

// A listener on 127.0.0.1 at a port the system picks.
class LoopbackListener {
 public:
  LoopbackListener() = default;
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  ~LoopbackListener();
  // Listens; the port in port. False when it cannot.
  bool Open(int* port);
  // Waits up to timeout_ms for a connection and reads its request's head
  // (up to the blank line, at most max_bytes). False once the time is up.
  bool NextRequest(long timeout_ms, size_t max_bytes, std::string* head);
  // Sends answer on the connection NextRequest took, and closes it.
  void Answer(const std::string& answer);

 private:
  intptr_t listener_ = -1;
  intptr_t connection_ = -1;
};
