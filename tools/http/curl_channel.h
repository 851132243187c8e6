// The Linux downloader's kept-open connection: libcurl's connect-only mode
// makes the TCP connection and the TLS session with every check of the
// other curl fetches (the chain against the trust store, the host name,
// curl_tls_rules.h), then carries the IMAP conversation's bytes both ways
// (curl_easy_send, curl_easy_recv) with each wait on the socket, so a
// connection that waits for hours costs nothing while it waits.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "byte_channel.h"
#include "downloader/exit_codes.h"

// Connects to host:port over TLS within deadline, which also bounds every
// later wait until SetDeadline moves it. Null on failure, with its class in
// *failure (3 no connection, 4 TLS or the certificate, 7 the deadline, 1
// otherwise) and a reason in error.
std::unique_ptr<ByteChannel> OpenCurlChannel(const std::string& host, int port,
                                             std::chrono::steady_clock::time_point deadline, DownloaderExit* failure,
                                             std::string* error);
