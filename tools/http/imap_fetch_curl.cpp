// FetchUnreadDocument with libcurl's IMAP: imaps:// only, the STATUS command as
// a custom request without a mailbox in the address (so nothing is selected),
// its untagged reply collected through the write callback. Protocol tracing
// stays off: it would show the login. libcurl sends LOGIN's arguments as
// quoted strings, where a CR or LF would end the command and start another,
// so such credentials are refused before connecting. An access token logs in
// with libcurl's XOAUTH2 (SASL-IR where the server offers it), after the
// same check of its characters as the Windows client makes.
#include <curl/curl.h>


#include "curl_channel.h"
#include "curl_failure.h"
#include "curl_tls_rules.h"
#include "imap_fetch.h"
#include "imap_protocol.h"
#include "secret_text.h"

namespace {

struct Collected {
  ImapReplyReader reader;
  bool too_long = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  Collected* collected = static_cast<Collected*>(user);
  if (!collected->reader.Add(data, size * count)) {
    collected->too_long = true;
    return 0;  // aborts the transfer
  }
  return size * count;
}

// libcurl counts the server's IMAP responses as header bytes (a line that
// arrives in pieces may be counted more than once, which only tightens the
// limit). Checked while the transfer runs and once it has ended.
bool ReplyTooLong(CURL* curl) {
  long size = 0;
  return curl_easy_getinfo(curl, CURLINFO_HEADER_SIZE, &size) == CURLE_OK &&
         size > static_cast<long>(kMaxImapReplyBytes);
}

int AbortWhenTooLong(void* curl, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return ReplyTooLong(static_cast<CURL*>(curl)) ? 1 : 0;
}

// What libcurl's IMAP says beyond a transfer's common failures (measured
// with curl 7.88: wrong password 67, untrusted authority 60, STATUS answered
// NO 21, a BYE greeting 8).
DownloaderExit ClassOf(CURLcode code) {
  switch (code) {
    case CURLE_QUOTE_ERROR:         // the custom command (STATUS) answered NO or BAD
    case CURLE_WEIRD_SERVER_REPLY:  // a greeting other than OK or PREAUTH, an odd answer to LOGIN
      return kExitMailboxError;
    default:
      return CurlFailureClass(code, 0);
  }
}

}  // namespace

DownloaderExit FetchUnreadDocument(const std::string& address, const Credentials& credentials, long timeout_ms,
                                   std::string* body, std::string* error) {
  body->clear();
  ImapServer server;
  if (!ParseImapsAddress(address, &server, error)) return kExitUsage;
  if (!credentials.present || credentials.username.empty()) {
    *error = "IMAP needs the account's user name and password";
    return kExitUsage;
  }
  const bool bearer = credentials.mechanism == LoginMechanism::kXOAuth2;
  if (bearer) {
    std::string response = XOAuth2InitialResponse(credentials.username, credentials.password);
    const bool sendable = !response.empty();
    WipeText(&response);
    if (!sendable) {
      *error = "the user name or access token holds characters XOAUTH2 cannot carry";
      return kExitUnsendableLogin;
    }
  }
  for (const std::string* text : {&credentials.username, &credentials.password}) {
    if (text->find_first_of("\r\n") != std::string::npos) {
      *error = "the user name or password holds a line break, which the IMAP login cannot carry";
      return kExitUnsendableLogin;
    }
  }
  const bool ipv6 = server.host.find(':') != std::string::npos;
  const std::string url = "imaps://" + (ipv6 ? "[" + server.host + "]" : server.host) + ":" +
                          std::to_string(server.port) + "/";
  Collected collected;
  CURL* curl = curl_easy_init();
  if (!curl) {
    *error = "libcurl did not start";
    return kExitFailed;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "imaps");
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, kUnreadStatusCommand);
  curl_easy_setopt(curl, CURLOPT_USERNAME, credentials.username.c_str());
  if (bearer) {
    curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=XOAUTH2");
    curl_easy_setopt(curl, CURLOPT_XOAUTH2_BEARER, credentials.password.c_str());
    curl_easy_setopt(curl, CURLOPT_SASL_IR, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_PASSWORD, credentials.password.c_str());
  }
  ApplyTlsRules(curl);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenTooLong);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, curl);
  const CURLcode code = curl_easy_perform(curl);
  collected.too_long = collected.too_long || ReplyTooLong(curl);
  curl_easy_cleanup(curl);
  if (collected.too_long) {
    *error = "the server's reply is longer than " + std::to_string(kMaxImapReplyBytes) + " bytes";
    return kExitTooLargeOrCut;
  }
  if (code != CURLE_OK) {
    *error = curl_easy_strerror(code);
    return ClassOf(code);
  }
  UnseenTally tally;
  std::string response;
  while (collected.reader.Next(&response)) tally.Add(response);
  if (const char* problem = tally.Problem()) {
    *error = problem;
    return kExitMailboxError;
  }
  *body = UnreadDocument(tally.unseen);
  return kExitWritten;
}

std::unique_ptr<ByteChannel> OpenImapsChannel(const ImapServer& server, long timeout_ms, DownloaderExit* failure,
                                              std::string* error) {
  return OpenCurlChannel(server.host, server.port, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms),
                         failure, error);
}
