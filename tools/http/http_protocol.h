// One HTTP/1.1 GET over a ByteChannel, the parts that do not depend on the
// system: the address, the request, and the framing of the answer (status
// line, headers, a Content-Length, chunks up to the last one, or a body that
// ends with the connection). The Windows downloader runs its direct
// connections through RunHttpGet; the Linux one has libcurl's framing.
#pragma once

#include <cstddef>
#include <string>

#include "byte_channel.h"
#include "downloader/exit_codes.h"
#include "http_fetch.h"

// Sent as the User-Agent by every fetch of the Windows downloader.
constexpr const char* kHttpUserAgent = "Windcourier-http/1.0";
// A response's status line and headers (interim answers included) beyond
// this many bytes fail the fetch.
constexpr size_t kMaxHttpHeaderBytes = 64 * 1024;

struct HttpServer {
  bool secure = false;  // https
  std::string host;     // a name or an IPv4 address; an IPv6 address without its brackets
  int port = 80;
  std::string target;   // path and query, never empty, unsafe bytes %-escaped; no fragment
};

// Reads "http[s]://HOST[:PORT][/PATH][?QUERY][#FRAGMENT]" (the scheme in any
// case). False with a reason in error for another scheme, a user name or
// password in the address (credentials come on standard input only), an
// empty or malformed host, or a bad port.
bool ParseHttpAddress(const std::string& address, HttpServer* server, std::string* error);

// "Basic " and the base64 of "user:password".
std::string BasicAuthorization(const Credentials& credentials);

// The GET for server: Host, the User-Agent, basic authentication when
// credentials are present, "Connection: close".
std::string HttpGetRequest(const HttpServer& server, const Credentials& credentials);

// Sends request over channel and reads the answer into body. kExitWritten
// only for a whole 200 answer: interim 1xx answers are skipped; the body
// ends at its Content-Length, after the last (zero) chunk and its trailers,
// or, with neither, when the server ends the stream in order (over TLS that
// takes its close_notify). Otherwise the failure's class with a reason in
// error, body empty: a status other than 200 5 (401 10); no answer before the
// connection closed 3; a body cut short, a malformed chunk or more than
// kMaxDocumentBytes 6; the deadline 7; a malformed or over-long header, an
// unusable Content-Length or a transfer coding other than chunked 1.
DownloaderExit RunHttpGet(ByteChannel* channel, const std::string& request, std::string* body, std::string* error);

// The POST of an application/x-www-form-urlencoded form to server, with
// "Accept: application/json" (the token endpoint's request).
std::string HttpPostFormRequest(const HttpServer& server, const std::string& form);
// As RunHttpGet, but any final status's whole answer is taken: kExitWritten
// with the status in status.
DownloaderExit RunHttpExchange(ByteChannel* channel, const std::string& request, long* status, std::string* body,
                               std::string* error);
