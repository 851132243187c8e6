// The mail feed over IMAP: the unread count of the INBOX at an imaps://
// address, written as the document the mail check reads. libcurl's IMAP on
// Linux (imap_fetch_curl.cpp), a client on Winsock and Schannel on Windows
// (imap_fetch_schannel.cpp).
#pragma once

#include <string>

#include "http_fetch.h"

// Logs in with credentials (required), asks STATUS "INBOX" (UNSEEN) and
// makes body the document "<fullcount>N</fullcount>". The server's
// certificate is verified (against $CURL_CA_BUNDLE when set on Linux, the
// system's trust store on Windows) and must name the host. Gives up after
// timeout_ms in all. A failure writes a one-line reason to error, never the
// credentials, and leaves body empty.
bool FetchUnreadDocument(const std::string& address, const Credentials& credentials, long timeout_ms,
                         std::string* body, std::string* error);
