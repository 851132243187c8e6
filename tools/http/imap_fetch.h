// The mail feed over IMAP: the unread count of the INBOX at an imaps://
// address, written as the document the mail check reads. libcurl's IMAP on
// Linux (imap_fetch_curl.cpp), a client on Winsock and Schannel on Windows
// (imap_fetch_schannel.cpp).
#pragma once

#include <memory>
#include <string>

#include "http_fetch.h"
#include "imap_protocol.h"

// Logs in with credentials (required: LOGIN with a password, AUTHENTICATE
// XOAUTH2 with an access token), asks STATUS "INBOX" (UNSEEN) and
// makes body the document "<fullcount>N</fullcount>". The server's
// certificate is verified (against $CURL_CA_BUNDLE when set on Linux, the
// system's trust store on Windows) and must name the host. Gives up after
// timeout_ms in all. kExitWritten, or the failure's class
// (downloader/exit_codes.h: 2 a refused address or no credentials, 3 no
// connection, 4 TLS or the certificate, 6 an over-long reply, 7 the
// deadline, 10 login refused, 11 BYE, a NO or BAD to STATUS, no usable
// count, 12 a line break in the user name or password on Linux, an access token
// that is not a bearer token's characters) with a one-line reason in error, never the credentials, and body
// empty.
DownloaderExit FetchUnreadDocument(const std::string& address, const Credentials& credentials, long timeout_ms,
                                   std::string* body, std::string* error);

// A connection to server kept open for the watch (imap_watch.h), made
// within timeout_ms with the same TLS checks: libcurl's connect-only mode on
// Linux, Schannel on Windows. Null with the failure's class and a reason.
std::unique_ptr<ByteChannel> OpenImapsChannel(const ImapServer& server, long timeout_ms, DownloaderExit* failure,
                                              std::string* error);
