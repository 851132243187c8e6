// The unread count over IMAP, the parts both downloaders share: the
// address, the LOGIN command, the splitting of the server's bytes into
// responses, the STATUS reply and the document written from it. The
// Windows client also runs its whole conversation through RunUnreadSession.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "byte_channel.h"
#include "downloader/credentials_frame.h"
#include "downloader/exit_codes.h"

// More than this many bytes from the server in one conversation fail it.
constexpr size_t kMaxImapReplyBytes = 64 * 1024;
constexpr int kImapsDefaultPort = 993;
// Without SELECT: some servers report a stale count for a selected mailbox.
constexpr const char* kUnreadStatusCommand = "STATUS \"INBOX\" (UNSEEN)";
struct ImapServer {
  std::string host;  // a name or an IPv4 address; an IPv6 address without its brackets
  int port = kImapsDefaultPort;
};

// Reads "imaps://HOST[:PORT][/]". False with a reason in error for plain
// "imap://" (the conversation is TLS from its first byte or not at all), a
// user name or mailbox in the address, an empty host or a bad port.
bool ParseImapsAddress(const std::string& address, ImapServer* server, std::string* error);

// The LOGIN command with tag, in segments to send one after another. Each
// argument goes as a quoted string when it is printable ASCII without '"' or
// '\', otherwise as a literal: a segment then ends with "{N}\r\n" and the
// next may go only after the server's continuation ("+ ...").
std::vector<std::string> LoginCommand(const std::string& tag, const std::string& user, const std::string& password);

// The XOAUTH2 initial client response, base64 of
// "user=USER\x01auth=Bearer TOKEN\x01\x01". Empty when it cannot be sent:
// a user name with a control byte, or a token that is not a bearer token's
// characters (letters, digits, "-._~+/", then '=' padding).
std::string XOAuth2InitialResponse(const std::string& user, const std::string& access_token);

// Whether a greeting's CAPABILITY code advertises an initial response with
// AUTHENTICATE (SASL-IR).
bool GreetingOffersSaslIr(const std::string& greeting);

// Splits the server's bytes into whole responses: a line with every literal
// it announces ("{N}" at a line's end, then N bytes) and the rest of the line
// after them. A line ends at CRLF, or at a bare LF from a lax server.
class ImapReplyReader {
 public:
  // False once more than kMaxImapReplyBytes have arrived in all, or as soon
  // as a literal larger than that is announced (it could never complete).
  bool Add(const char* data, size_t size);
  // Starts the count of the limit above afresh (from what is still unsplit):
  // a connection kept open applies it to each command's reply.
  void StartReply();
  // Takes the next whole response, without its final line end; false when
  // none is complete yet.
  bool Next(std::string* response);

 private:
  std::string buffer_;        // the response being split
  size_t line_start_ = 0;     // where its current line begins (past its literals)
  size_t searched_ = 0;       // no line end in buffer_ before this
  std::deque<std::string> ready_;
  size_t total_ = 0;
};

enum class ImapReply {
  kOk,            // tagged OK for the command in question
  kNo,            // tagged NO
  kBad,           // tagged BAD, or a tagged reply of another command
  kBye,           // untagged BYE: the server is closing
  kContinuation,  // "+": send the next segment
  kUntagged,      // any other untagged response
};
ImapReply ClassifyReply(const std::string& response, const std::string& tag);

enum class StatusUnseen {
  kNotInboxStatus,  // not an untagged STATUS of INBOX
  kMissing,         // a STATUS of INBOX without an UNSEEN item
  kOutOfRange,      // UNSEEN is not a number from 0 to 2^31-1
  kFound,
};
// The UNSEEN item of "* STATUS INBOX (ITEM VALUE ...)", items in any order
// and any case, the mailbox as an atom, a quoted string or a literal.
StatusUnseen ParseStatusUnseen(const std::string& response, int32_t* unseen);

// The count from the untagged responses to STATUS: the last STATUS of INBOX
// among them decides.
struct UnseenTally {
  StatusUnseen status = StatusUnseen::kMissing;
  int32_t unseen = 0;
  void Add(const std::string& response);
  // Why there is no count; nullptr when there is one.
  const char* Problem() const;
};

// The result document the mail check reads: "<fullcount>N</fullcount>".
std::string UnreadDocument(int32_t unseen);

// The greeting and the login (none after a PREAUTH greeting) on reader's
// connection. A password logs in with LOGIN; an access token with
// AUTHENTICATE XOAUTH2, its response on the command line when the greeting
// offers SASL-IR, else after the server's continuation, and an error
// continuation answered with an empty line. kExitWritten once logged in,
// else the class of the failure with a reason in error (never the
// credentials): 12 a token that cannot be sent, 10 login refused, 11 a
// refused connection or an odd answer, 3, 6 or 7 as below.
DownloaderExit GreetAndLogIn(ByteChannel* channel, ImapReplyReader* reader, const std::string& user,
                             const std::string& password, std::string* error,
                             LoginMechanism mechanism = LoginMechanism::kPassword);

// Reads responses until the tagged reply to tag, a BYE or a continuation
// arrives; every other untagged response goes to on_untagged. kExitWritten
// with the reply in kind, else 3 (closed), 6 (too long) or 7 (deadline).
DownloaderExit AwaitImapReply(ByteChannel* channel, ImapReplyReader* reader, const std::string& tag, ImapReply* kind,
                              std::string* error, const std::function<void(const std::string&)>& on_untagged);

// GreetAndLogIn, then STATUS and LOGOUT over channel: kExitWritten with the
// count in unseen, else the failure's class with a reason in error (never
// the credentials): the login's failures as there; BYE, a NO or BAD to
// STATUS or a reply without a usable count 11; more than kMaxImapReplyBytes
// 6; the connection closed or broken 3; the deadline 7.
DownloaderExit RunUnreadSession(ByteChannel* channel, const std::string& user, const std::string& password,
                                int32_t* unseen, std::string* error,
                                LoginMechanism mechanism = LoginMechanism::kPassword);
