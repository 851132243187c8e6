// FetchUnreadDocument on Windows: the conversation of imap_protocol.cpp over
// the TLS channel of win_channel.h (TLS from the first byte, the server's
// certificate checked against the system's trust store and the host name).
#include <chrono>
#include <string>

#include "imap_fetch.h"
#include "imap_protocol.h"
#include "win_channel.h"

DownloaderExit FetchUnreadDocument(const std::string& address, const Credentials& credentials, long timeout_ms,
                                   std::string* body, std::string* error) {
  const ChannelClock::time_point deadline = ChannelClock::now() + std::chrono::milliseconds(timeout_ms);
  body->clear();
  ImapServer server;
  if (!ParseImapsAddress(address, &server, error)) return kExitUsage;
  if (!credentials.present || credentials.username.empty()) {
    *error = "IMAP needs the account's user name and password";
    return kExitUsage;
  }
  int32_t unseen = 0;
  {
    DownloaderExit status = kExitFailed;
    std::unique_ptr<ByteChannel> channel = OpenChannel(server.host, server.port, true, deadline, &status, error);
    if (!channel) return status;
    status = RunUnreadSession(channel.get(), credentials.username, credentials.password, &unseen, error,
                              credentials.mechanism);
    if (status != kExitWritten) return status;
  }
  *body = UnreadDocument(unseen);
  return kExitWritten;
}

std::unique_ptr<ByteChannel> OpenImapsChannel(const ImapServer& server, long timeout_ms, DownloaderExit* failure,
                                              std::string* error) {
  return OpenChannel(server.host, server.port, true, ChannelClock::now() + std::chrono::milliseconds(timeout_ms),
                     failure, error);
}
