// A server scripted for the downloader's protocol code (the IMAP
// conversation, the HTTP framing): what it says first, then one reply for
// each thing the client sends, handed out a few bytes at a time. Once all
// has been read the stream ends the way the test chose.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "byte_channel.h"

class ScriptedChannel : public ByteChannel {
 public:
  enum class Ending {
    kBroken,    // the connection drops (over TLS: closed without close_notify)
    kInOrder,   // the server ends the stream in order (close_notify, a FIN)
    kDeadline,  // silent until the deadline
  };

  ScriptedChannel(const std::string& greeting, std::vector<std::string> replies, size_t piece = 5)
      : pending_(greeting), replies_(replies.begin(), replies.end()), piece_(piece) {}

  bool Send(const std::string& bytes) override {
    sent.push_back(bytes);
    if (!replies_.empty()) {
      pending_ += replies_.front();
      replies_.pop_front();
    }
    return true;
  }
  bool Receive(std::string* bytes) override {
    if (pending_.empty()) return false;
    const size_t n = pending_.size() < piece_ ? pending_.size() : piece_;
    bytes->append(pending_, 0, n);
    pending_.erase(0, n);
    return true;
  }
  bool Expired() const override { return pending_.empty() && ending == Ending::kDeadline; }
  bool EndedInOrder() const override { return ending == Ending::kInOrder; }
  void SetDeadline(std::chrono::steady_clock::time_point) override {}

  std::vector<std::string> sent;
  Ending ending = Ending::kBroken;

 private:
  std::string pending_;
  std::deque<std::string> replies_;
  size_t piece_;
};
