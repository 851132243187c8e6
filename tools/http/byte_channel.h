// A connection to a server as the downloader's protocol code sees it (the
// IMAP conversation, the HTTP response framing): bytes both ways, every wait
// ending by itself at the conversation's deadline. The Windows downloader's
// TLS and plain sockets implement it (win_channel.h), libcurl's connect-only
// mode on Linux (curl_channel.h); tests script it.
#pragma once

#include <chrono>
#include <string>

class InputEnd;

class ByteChannel {
 public:
  virtual ~ByteChannel() = default;
  virtual bool Send(const std::string& bytes) = 0;
  // Appends what arrived next (at least one byte) to bytes; false on a
  // closed connection, an error or the deadline.
  virtual bool Receive(std::string* bytes) = 0;
  // True once the conversation's deadline has passed (so a failed Send or
  // Receive was the clock, not the connection).
  virtual bool Expired() const = 0;
  // After Receive returned false: true when the server ended the stream in
  // order (over TLS its close_notify alert, over plain TCP its FIN), false
  // when the connection broke or was dropped (over TLS a bare TCP close).
  virtual bool EndedInOrder() const = 0;
  // Moves the deadline of every later wait: a connection kept open waits
  // for the server in steps, each with a deadline of its own.
  virtual void SetDeadline(std::chrono::steady_clock::time_point deadline) = 0;
  // Makes every later wait also end (Send or Receive false, not Expired)
  // when end comes, until it has come: then the waits are for the socket
  // alone again, so that the conversation can still say goodbye.
  virtual void AlsoEndWaitsOn(InputEnd* end) { (void)end; }
};
