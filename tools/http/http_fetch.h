// One HTTP(S) GET into memory: libcurl on Linux (http_fetch.cpp); on Windows
// (http_fetch_winhttp.cpp) the downloader's own framing (http_protocol.h)
// over Winsock and Schannel, or WinHTTP when a proxy is configured. The
// document is written by WriteResultFile (result_file.h) once it has arrived
// whole.
#pragma once

#include <string>

#include "downloader/credentials_frame.h"
#include "downloader/exit_codes.h"

constexpr long kMaxDocumentBytes = 4L * 1024 * 1024;

// Fetches address into body and succeeds only for a whole document: status
// 200, at most kMaxDocumentBytes, and an end the transport vouches for (its
// Content-Length reached, the last chunk read, or a connection closed after
// TLS close_notify). TLS certificates are verified (on Linux against
// $CURL_CA_BUNDLE when set). Gives up after timeout_ms in all. A failure
// (no connection, TLS, any status but 200, a cut or oversized body,
// credentials with a non-HTTPS address, the time up) writes a one-line
// reason to error, never the credentials, and returns its class
// (downloader/exit_codes.h); a whole document returns kExitWritten.
DownloaderExit FetchDocument(const std::string& address, const Credentials& credentials, long timeout_ms, std::string* body,
                   std::string* error);

