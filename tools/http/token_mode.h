// http.dll --token: the browser sign-in or a refresh at the issuer's token
// endpoint, the request on standard input and the answer lines on standard
// output (downloader/token_exchange.h).
#pragma once

#include <string>

#include "downloader/exit_codes.h"
#include "downloader/token_exchange.h"

// The downloader's wait for one token request: the refresh gets the mail
// feed's budget, as each of the device sign-in's polls does; the sign-ins
// wait for the user as well (oauth_flow.h, token_exchange.h).
constexpr long kTokenRequestBudgetMs = 8000;

// Runs request and writes its answer lines to standard output at once:
// for a sign-in first the page to open (a device sign-in: the code and
// where to enter it), then the tokens or the refusal.
// kExitWritten once tokens or a refusal were written, else the failure's
// class (3 no connection, 4 TLS or the certificate, 7 the deadline: no
// redirect in time, 11 an answer that is not a token answer) with a reason
// in error, never a token.
DownloaderExit RunTokenMode(const TokenRequest& request, std::string* error);
