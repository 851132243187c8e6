// The Windows downloader's connections: a TCP connection made within a
// deadline over Winsock and, for TLS, Schannel on top of it. The server's
// certificate is checked here, never by Schannel on its own: the chain is
// built against the system's trust store and must carry no trust error at
// all, and the SSL policy must accept it for the host name. Both checks are
// needed: a policy check alone can pass a chain that ends at an untrusted
// authority, and automatic validation is not relied on. TLS 1.2 or newer.
// The IMAP client and the direct HTTP fetch both talk through these.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "byte_channel.h"
#include "downloader/exit_codes.h"

using ChannelClock = std::chrono::steady_clock;

// Connects to host:port (a name, an IPv4 or an IPv6 address) and, when tls,
// completes the handshake and checks the server for host. Every wait of the
// channel, now and later, ends at deadline. On failure null, with its class
// in *failure (3 no connection, 4 TLS refused or the certificate not
// trusted, 7 the deadline, 1 otherwise) and a reason in error.
std::unique_ptr<ByteChannel> OpenChannel(const std::string& host, int port, bool tls, ChannelClock::time_point deadline,
                                         DownloaderExit* failure, std::string* error);
