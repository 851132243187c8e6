// The shared IMAP pieces: address, LOGIN segments, response splitting,
// STATUS parsing and the conversation of the Windows client.
#include "imap_protocol.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace {

// Walks both strings until either one ends or a pair of letters differs, ignoring case. It serves
// the protocol's keywords; tags are compared exactly elsewhere.
bool EqualsNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  // Both must have ended together, or a prefix would match: "OK" against "OKAY" stops at i == 2
  // with b[2] still 'A', so it is false.
  return i == a.size() && !b[i];
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An empty string is not a number here. Callers pass the accepted text to std::stoul and its
// relatives, which throw on empty text, and also bound its length so that the value cannot
// overflow.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A colon is part of the host only inside brackets, as in an IPv6 address; elsewhere it separates
// the port.
bool HostChar(char c, bool bracketed) {
  if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') return true;
  return bracketed && c == ':';
}

// The size N of a literal announced at the end of line[begin, end): "{N}" or
// "{N+}". False when the line announces none; size_ok false when N is not a
// number the reply limit allows.
bool LiteralAtEnd(const std::string& line, size_t begin, size_t end, size_t* size, bool* size_ok) {
  // end excludes the line end, so the closing brace has to be the very last character of the line
  // proper.
  if (end == begin || line[end - 1] != '}') return false;
  const size_t open = line.rfind('{', end - 1);
  // The buffer may hold earlier lines and literals of the same response; a brace found before
  // begin belongs to those, not to this line.
  if (open == std::string::npos || open < begin) return false;
  std::string digits = line.substr(open + 1, end - 1 - open - 1);
  if (!digits.empty() && digits.back() == '+') digits.pop_back();
  // Braces around anything but digits, such as "{}" or "{abc}", are ordinary text: the line simply
  // ends there and is no error.
  if (!AllDigits(digits)) return false;
  *size_ok = digits.size() <= 6 && std::stoul(digits) <= kMaxImapReplyBytes;
  *size = *size_ok ? std::stoul(digits) : 0;
  // True even when the size was refused, with *size set to 0, so the caller must look at size_ok
  // before using it. The six-digit cap comes before the conversion and keeps std::stoul within
  // range.
  return true;
}

// A cursor over one response for the STATUS grammar.
struct Cursor {
  // A reference, not a copy: the response must outlive the cursor.
  const std::string& text;
  size_t at = 0;

  bool Done() const { return at >= text.size(); }
  // The '\0' at the end lets Take and SkipSpaces stop there without a bounds check of their own.
  char Peek() const { return Done() ? '\0' : text[at]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at;
    return true;
  }
  void SkipSpaces() {
    while (Peek() == ' ') ++at;
  }
  // An atom: up to a space, parenthesis, brace, quote or control.
  bool Atom(std::string* out) {
    const size_t start = at;
    while (!Done()) {
      const unsigned char c = static_cast<unsigned char>(text[at]);
      // Spaces and control bytes, CR and LF among them, end the atom, as does every byte from 0x7f
      // up, so an atom is printable ASCII.
      if (c <= ' ' || c == '(' || c == ')' || c == '{' || c == '"' || c >= 0x7f) break;
      ++at;
    }
    *out = text.substr(start, at - start);
    // Nothing consumed counts as failure; this is how the STATUS loop notices a missing item or
    // value.
    return at > start;
  }
  // An atom, a quoted string (with its backslash escapes) or a literal.
  bool AString(std::string* out) {
    // The first character picks the form. In a quoted string the backslash is dropped and the
    // character after it is taken as it is, so an escaped quote does not end the string.
    if (Take('"')) {
      out->clear();
      while (!Done() && Peek() != '"') {
        if (Peek() == '\\') ++at;
        // A backslash was the last character, so there is nothing left for it to escape.
        if (Done()) return false;
        out->push_back(text[at++]);
      }
      return Take('"');
    }
    if (Take('{')) {
      // "{N}" and the line end (CRLF or a bare LF), then N bytes.
      const size_t close = text.find('}', at);
      if (close == std::string::npos) return false;
      size_t line_end = close + 1;
      if (line_end < text.size() && text[line_end] == '\r') ++line_end;
      if (line_end >= text.size() || text[line_end] != '\n') return false;
      const std::string digits = text.substr(at, close - at);
      if (!AllDigits(digits) || digits.size() > 6) return false;
      const size_t size = std::stoul(digits);
      at = line_end + 1;
      // at is at most text.size() here, because the line end just before it was found inside the
      // text; the subtraction cannot wrap.
      if (text.size() - at < size) return false;
      *out = text.substr(at, size);
      at += size;
      return true;
    }
    return Atom(out);
  }
};

// Returns the text up to the next space and moves *at past that space. Once the text is used up it
// returns "" and stays at the end, so callers may ask for a second word without checking that
// there is one.
std::string Word(const std::string& response, size_t* at) {
  const size_t start = *at;
  const size_t end = response.find(' ', start);
  *at = end == std::string::npos ? response.size() : end + 1;
  return response.substr(start, (end == std::string::npos ? response.size() : end) - start);
}

}  // namespace

// Splits the address into scheme, authority and the rest, then the authority into host and port.
// *server is written only after every check has passed, so a refused address leaves it as it was.
bool ParseImapsAddress(const std::string& address, ImapServer* server, std::string* error) {
  const size_t scheme_end = address.find("://");
  // Only the scheme is lowered; the host keeps its case. An address without "://" gets an empty
  // scheme and is refused below.
  const std::string scheme = scheme_end == std::string::npos ? "" : Lower(address.substr(0, scheme_end));
  if (scheme == "imap") {
    *error = "plain IMAP is refused: the address must start with imaps://";
    return false;
  }
  if (scheme != "imaps") {
    *error = "not an imaps:// address";
    return false;
  }
  const size_t start = scheme_end + 3;
  const size_t authority_end = address.find_first_of("/?#", start);
  const std::string authority = address.substr(start, authority_end == std::string::npos ? std::string::npos
                                                                                           : authority_end - start);
  // The only thing allowed after the authority is a single "/" that ends the address; a query or
  // fragment is refused like a path.
  if (authority_end != std::string::npos && address.compare(authority_end, std::string::npos, "/") != 0) {
    *error = "the address names a mailbox or path; only the server's INBOX is counted";
    return false;
  }
  if (authority.find('@') != std::string::npos) {
    *error = "the address holds a user name; the account's name is used";
    return false;
  }
  std::string host = authority, port;
  const bool bracketed = !host.empty() && host[0] == '[';
  if (bracketed) {
    const size_t close = host.find(']');
    if (close == std::string::npos) {
      *error = "unclosed '[' in the address";
      return false;
    }
    const std::string after = host.substr(close + 1);
    if (!after.empty() && after[0] != ':') {
      *error = "unexpected text after ']' in the address";
      return false;
    }
    port = after.empty() ? "" : after.substr(1);
    // For "[::1]:994" close is 4, so the host becomes "::1" and the port, taken from after the
    // bracket, "994".
    host = host.substr(1, close - 1);
  } else if (host.find(':') != std::string::npos) {
    // Splits at the first colon, so an IPv6 address without brackets fails: "fe80::1" gives the
    // host "fe80" and the port ":1", which is not a number.
    port = host.substr(host.find(':') + 1);
    host.erase(host.find(':'));
  }
  bool host_ok = !host.empty();
  for (char c : host) host_ok = host_ok && HostChar(c, bracketed);
  if (!host_ok) {
    *error = "no usable host name in the address";
    return false;
  }
  int port_number = kImapsDefaultPort;
  // Compares lengths rather than testing port for emptiness, so that "host:" is seen to have a
  // colon and is refused instead of getting the default port.
  if (authority.size() > host.size() + (bracketed ? 2 : 0)) {  // a ':' was there
    // At most five digits keeps std::stoi within range; 0 stands for unusable text and fails the
    // range check that follows.
    port_number = AllDigits(port) && port.size() <= 5 ? std::stoi(port) : 0;
    if (port_number < 1 || port_number > 65535) {
      *error = "bad port in the address";
      return false;
    }
  }
  server->host = host;
  server->port = port_number;
  return true;
}

// current collects text until a literal forces a pause: the announcement closes one segment and
// the argument's raw bytes open the next. User a"b with password pw and tag a1 gives two segments,
// a1 LOGIN {3} with its line end, then a"b "pw" with its own. The segments hold the password,
// which SendLogin wipes from each one after sending it.
std::vector<std::string> LoginCommand(const std::string& tag, const std::string& user, const std::string& password) {
  std::vector<std::string> segments;
  std::string current = tag + " LOGIN";
  for (const std::string* argument : {&user, &password}) {
    bool quotable = true;
    for (char c : *argument) {
      const unsigned char u = static_cast<unsigned char>(c);
      // One unsuitable byte turns the whole argument into a literal. An empty argument stays
      // quotable and is sent as a pair of quotes.
      quotable = quotable && u >= 0x20 && u < 0x7f && c != '"' && c != '\\';
    }
    current += ' ';
    if (quotable) {
      current += '"' + *argument + '"';
    } else {
      // The size is in bytes, as the literal needs, so a UTF-8 letter of two bytes counts as two.
      current += '{' + std::to_string(argument->size()) + "}\r\n";
      segments.push_back(current);
      current = *argument;
    }
  }
  segments.push_back(current + "\r\n");
  return segments;
}

namespace {

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) {
      // Bytes missing from the last group enter as zeros, so the group is 24 bits wide in any
      // case.
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    // n input bytes give n + 1 digits and the rest is padding: for "Ma", n is 2 and the output is
    // "TWE=".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3f] : '=';
  }
  return out;
}

// RFC 6750's b64token: the characters of a bearer token.
bool BearerTokenText(const std::string& token) {
  const size_t padding = token.find('=');
  if (token.empty() || padding == 0) return false;
  // Once the first '=' is seen only more of them may follow, so padding cannot stand in the middle
  // of a token.
  if (padding != std::string::npos && token.find_first_not_of('=', padding) != std::string::npos) return false;
  for (size_t i = 0; i < std::min(padding, token.size()); ++i) {
    const char c = token[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("-._~+/", c)) return false;
  }
  return true;
}

}  // namespace

// The \x01 byte separates the fields of the message, so a user name containing it or another
// control byte could not be carried. "" is free to mean refusal because a real message starts with
// "user=" and never encodes to nothing.
std::string XOAuth2InitialResponse(const std::string& user, const std::string& access_token) {
  for (char c : user) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "";
  }
  if (!BearerTokenText(access_token)) return "";
  // "\x01" stays a literal of its own: written directly before "auth", the hex escape would
  // swallow the 'a' as a further digit.
  std::string message = "user=" + user + "\x01" + "auth=Bearer " + access_token + "\x01\x01";
  std::string response = Base64(message);
  for (char& c : message) c = '\0';
  return response;
}

bool GreetingOffersSaslIr(const std::string& greeting) {
  // Lowering keeps the length, so a position found in the lowered copy is valid in greeting as
  // well.
  const size_t open = Lower(greeting).find("[capability ");
  const size_t close = open == std::string::npos ? open : greeting.find(']', open);
  if (close == std::string::npos) return false;
  // 12 is the length of "[capability ". The spaces added at both ends let the first and last
  // capability match and restrict the search to whole words.
  const std::string codes = " " + Lower(greeting.substr(open + 12, close - open - 12)) + " ";
  return codes.find(" sasl-ir ") != std::string::npos;
}
// Responses already split off and waiting in ready_ no longer count towards the limit.
void ImapReplyReader::StartReply() { total_ = buffer_.size(); }

// Bytes may arrive cut at any point, so the scan resumes from line_start_ and searched_ on each
// call. One call may complete several responses or none; Next hands them out.
bool ImapReplyReader::Add(const char* data, size_t size) {
  total_ += size;
  if (total_ > kMaxImapReplyBytes) return false;
  buffer_.append(data, size);
  for (;;) {
    if (line_start_ > buffer_.size()) return true;  // a literal's bytes are still coming
    const size_t eol = buffer_.find('\n', std::max(line_start_, searched_));
    if (eol == std::string::npos) {
      searched_ = buffer_.size();
      return true;
    }
    // The CR must belong to this line: without the first test, a literal whose last byte is CR,
    // followed directly by LF, would lose that byte.
    const size_t end = eol > line_start_ && buffer_[eol - 1] == '\r' ? eol - 1 : eol;
    size_t literal = 0;
    bool size_ok = true;
    if (LiteralAtEnd(buffer_, line_start_, end, &literal, &size_ok)) {
      if (!size_ok) return false;
      // Jumps over the literal unread, so line ends or braces inside it are not interpreted. For
      // "* STATUS {5}" the LF is at 13 and the next line part starts at 13 + 1 + 5 = 19, which may
      // lie beyond the bytes received so far.
      line_start_ = searched_ = eol + 1 + literal;
      continue;
    }
    ready_.push_back(buffer_.substr(0, end));
    // The erase moves the remaining bytes to the front, so both positions must restart at 0.
    buffer_.erase(0, eol + 1);
    line_start_ = searched_ = 0;
  }
}

bool ImapReplyReader::Next(std::string* response) {
  if (ready_.empty()) return false;
  *response = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

// The tag is compared exactly, the words after it without regard to case. With an empty tag, as
// the watcher passes while it waits, a tagged reply to any command comes out as kBad.
ImapReply ClassifyReply(const std::string& response, const std::string& tag) {
  size_t at = 0;
  const std::string first = Word(response, &at);
  if (first == "+") return ImapReply::kContinuation;
  const std::string second = Word(response, &at);
  if (first == "*") return EqualsNoCase(second, "BYE") ? ImapReply::kBye : ImapReply::kUntagged;
  if (first != tag) return ImapReply::kBad;
  if (EqualsNoCase(second, "OK")) return ImapReply::kOk;
  if (EqualsNoCase(second, "NO")) return ImapReply::kNo;
  return ImapReply::kBad;
}

StatusUnseen ParseStatusUnseen(const std::string& response, int32_t* unseen) {
  Cursor c{response};
  std::string word, mailbox;
  if (!c.Take('*') || !c.Take(' ') || !c.Atom(&word) || !EqualsNoCase(word, "STATUS")) {
    return StatusUnseen::kNotInboxStatus;
  }
  c.SkipSpaces();
  // Up to here a mismatch means the response is about something else, and the tally ignores it.
  // From here on it is a STATUS of INBOX, and broken syntax yields kMissing, which the tally does
  // record.
  if (!c.AString(&mailbox) || !EqualsNoCase(mailbox, "INBOX")) return StatusUnseen::kNotInboxStatus;
  c.SkipSpaces();
  if (!c.Take('(')) return StatusUnseen::kMissing;
  StatusUnseen found = StatusUnseen::kMissing;
  // Reads name and value pairs up to the closing parenthesis. For "(MESSAGES 5 UNSEEN 2)" the
  // first pair is skipped, the second stores 2, and the parenthesis returns kFound. *unseen may be
  // set although a later syntax error returns kMissing, so only the returned status tells whether
  // to use it.
  for (;;) {
    c.SkipSpaces();
    if (c.Take(')')) return found;
    std::string item, value;
    if (!c.Atom(&item)) return StatusUnseen::kMissing;
    c.SkipSpaces();
    if (!c.Atom(&value)) return StatusUnseen::kMissing;
    if (!EqualsNoCase(item, "UNSEEN")) continue;
    // The length test comes before the conversion so that std::stoll cannot throw. 2147483648 also
    // has ten digits and is caught by the comparison; "-1" fails as not all digits.
    const bool in_range = AllDigits(value) && value.size() <= 10 && std::stoll(value) <= INT32_MAX;
    if (!in_range) return StatusUnseen::kOutOfRange;
    *unseen = static_cast<int32_t>(std::stoll(value));
    found = StatusUnseen::kFound;
  }
}

// A later INBOX status without a usable count replaces an earlier good one and resets unseen to 0,
// so no stale number remains beside a failed status.
void UnseenTally::Add(const std::string& response) {
  int32_t value = 0;
  const StatusUnseen parsed = ParseStatusUnseen(response, &value);
  if (parsed == StatusUnseen::kNotInboxStatus) return;
  status = parsed;
  unseen = parsed == StatusUnseen::kFound ? value : 0;
}

// The default branch also covers a tally that was given no STATUS of INBOX at all, since status
// starts as kMissing.
const char* UnseenTally::Problem() const {
  switch (status) {
    case StatusUnseen::kFound:
      return nullptr;
    case StatusUnseen::kOutOfRange:
      return "the UNSEEN count is out of range";
    default:
      return "the STATUS reply has no UNSEEN count";
  }
}

std::string UnreadDocument(int32_t unseen) { return "<fullcount>" + std::to_string(unseen) + "</fullcount>\n"; }

namespace {

// Why the channel gave out: the deadline or the connection.
DownloaderExit ChannelFailure(const ByteChannel* channel, std::string* error, const char* what) {
  // Both causes look the same to the caller of Send or Receive, a plain false; Expired tells them
  // apart.
  const bool late = channel->Expired();
  *error = std::string(what) + (late ? ": no answer in time" : ": the connection closed or broke");
  return late ? kExitDeadline : kExitNoConnection;
}

DownloaderExit TooLong(std::string* error) {
  *error = "the server's reply is longer than " + std::to_string(kMaxImapReplyBytes) + " bytes";
  return kExitTooLargeOrCut;
}

// Reads responses until one for tag (or a BYE) arrives; untagged ones go to
// on_untagged, a continuation ends the wait too. kExitWritten with the reply
// in kind, else the class of what broke the wait.
template <typename OnUntagged>
DownloaderExit AwaitReply(ByteChannel* channel, ImapReplyReader* reader, const std::string& tag, ImapReply* kind,
                          std::string* error, OnUntagged on_untagged) {
  std::string response;
  for (;;) {
    // Drains what is already split before receiving: the awaited reply may have come along with
    // earlier bytes, and a Receive would then wait for data that is not due.
    while (reader->Next(&response)) {
      *kind = ClassifyReply(response, tag);
      if (*kind == ImapReply::kUntagged) {
        on_untagged(response);
        continue;
      }
      // This says only that a reply came. It may be NO, BAD or BYE, so callers must still look at
      // *kind.
      return kExitWritten;
    }
    std::string bytes;
    if (!channel->Receive(&bytes)) return ChannelFailure(channel, error, "waiting for the server's reply");
    if (!reader->Add(bytes.data(), bytes.size())) return TooLong(error);
  }
}

void Ignore(const std::string&) {}

void Wipe(std::string* text) {
  for (char& c : *text) c = '\0';
}

// LOGIN, each literal's segment only after the server welcomed the one before.
DownloaderExit SendLogin(ByteChannel* channel, ImapReplyReader* reader, const std::string& user,
                         const std::string& password, ImapReply* reply, std::string* error) {
  std::vector<std::string> login = LoginCommand("a1", user, password);
  for (size_t i = 0; i < login.size(); ++i) {
    const bool sent = channel->Send(login[i]);
    Wipe(&login[i]);
    if (!sent) return ChannelFailure(channel, error, "sending the login");
    const DownloaderExit failure = AwaitReply(channel, reader, "a1", reply, error, Ignore);
    if (failure != kExitWritten) return failure;
    // A refusal in place of the continuation stops the sending, so the remaining segments, perhaps
    // the password, stay unsent. The reply is left for GreetAndLogIn to judge.
    if (i + 1 < login.size() && *reply != ImapReply::kContinuation) break;
  }
  return kExitWritten;
}

// Sends line (wiped once sent) and waits for the reply to the login.
DownloaderExit SendLoginLine(ByteChannel* channel, ImapReplyReader* reader, std::string line, ImapReply* reply,
                             std::string* error) {
  // line is this function's own copy, so wiping it leaves the caller's response intact.
  const bool sent = channel->Send(line);
  Wipe(&line);
  if (!sent) return ChannelFailure(channel, error, "sending the login");
  return AwaitReply(channel, reader, "a1", reply, error, Ignore);
}

// AUTHENTICATE XOAUTH2. A continuation after the response is the server's
// error (a JSON status in base64): an empty line ends the exchange, and the
// server then answers NO.
DownloaderExit SendXOAuth2(ByteChannel* channel, ImapReplyReader* reader, bool sasl_ir, const std::string& user,
                           const std::string& access_token, ImapReply* reply, std::string* error) {
  std::string response = XOAuth2InitialResponse(user, access_token);
  if (response.empty()) {
    *error = "the user name or access token holds characters XOAUTH2 cannot carry";
    return kExitUnsendableLogin;
  }
  const std::string command = "a1 AUTHENTICATE XOAUTH2";
  DownloaderExit failure = kExitWritten;
  if (sasl_ir) {
    failure = SendLoginLine(channel, reader, command + " " + response + "\r\n", reply, error);
  } else {
    failure = SendLoginLine(channel, reader, command + "\r\n", reply, error);
    // Without SASL-IR the token goes out only after the server has asked for it; a NO or BAD to
    // the bare command ends the attempt before that.
    if (failure == kExitWritten && *reply == ImapReply::kContinuation) {
      failure = SendLoginLine(channel, reader, response + "\r\n", reply, error);
    }
  }
  Wipe(&response);
  if (failure == kExitWritten && *reply == ImapReply::kContinuation) {
    failure = SendLoginLine(channel, reader, "\r\n", reply, error);
  }
  return failure;
}

}  // namespace

DownloaderExit GreetAndLogIn(ByteChannel* channel, ImapReplyReader* reader, const std::string& user,
                             const std::string& password, std::string* error, LoginMechanism mechanism) {
  error->clear();
  // The greeting: an untagged OK (or PREAUTH); BYE refuses the connection.
  std::string greeting;
  while (!reader->Next(&greeting)) {
    std::string bytes;
    if (!channel->Receive(&bytes)) return ChannelFailure(channel, error, "no greeting from the server");
    if (!reader->Add(bytes.data(), bytes.size())) return TooLong(error);
  }
  size_t at = 0;
  // The order matters: each call moves at forward, and the declarators are evaluated from left to
  // right.
  const std::string star = Word(greeting, &at), state = Word(greeting, &at);
  if (star != "*" || !(EqualsNoCase(state, "OK") || EqualsNoCase(state, "PREAUTH"))) {
    *error = "the server refused the connection";
    return kExitMailboxError;
  }

  // PREAUTH: the connection is logged in already, and a LOGIN would be refused.
  ImapReply reply = ImapReply::kOk;
  // reply starts as kOk, so a PREAUTH greeting passes both checks below without a login.
  if (!EqualsNoCase(state, "PREAUTH")) {
    const DownloaderExit failure = mechanism == LoginMechanism::kXOAuth2
                                       ? SendXOAuth2(channel, reader, GreetingOffersSaslIr(greeting), user, password,
                                                     &reply, error)
                                       : SendLogin(channel, reader, user, password, &reply, error);
    if (failure != kExitWritten) return failure;
  }
  // NO has its own exit class because KeepWatching gives up on a refused login but retries after
  // kExitMailboxError.
  if (reply == ImapReply::kNo) {
    *error = "the server refused the login";
    return kExitLoginRefused;
  }
  if (reply != ImapReply::kOk) {
    *error = "the server answered the login with BAD, BYE or an unexpected reply";
    return kExitMailboxError;
  }
  return kExitWritten;
}

// Gives imap_watch.cpp access to AwaitReply, a template private to this source file.
DownloaderExit AwaitImapReply(ByteChannel* channel, ImapReplyReader* reader, const std::string& tag, ImapReply* kind,
                              std::string* error, const std::function<void(const std::string&)>& on_untagged) {
  return AwaitReply(channel, reader, tag, kind, error, on_untagged);
}

// One reader serves the whole conversation and its count is not restarted, so the size limit
// covers greeting, login and STATUS together. *unseen is written only on success.
DownloaderExit RunUnreadSession(ByteChannel* channel, const std::string& user, const std::string& password,
                                int32_t* unseen, std::string* error, LoginMechanism mechanism) {
  ImapReplyReader reader;
  const DownloaderExit login = GreetAndLogIn(channel, &reader, user, password, error, mechanism);
  if (login != kExitWritten) return login;
  ImapReply reply = ImapReply::kBad;
  if (!channel->Send(std::string("a2 ") + kUnreadStatusCommand + "\r\n")) {
    return ChannelFailure(channel, error, "sending STATUS");
  }
  UnseenTally tally;
  const DownloaderExit failure =
      AwaitReply(channel, &reader, "a2", &reply, error, [&](const std::string& response) { tally.Add(response); });
  if (failure != kExitWritten) return failure;
  // A BYE or a stray continuation ends the wait as well and is reported here just like NO and BAD.
  if (reply != ImapReply::kOk) {
    *error = "the server refused STATUS";
    return kExitMailboxError;
  }
  // The comma expression stores the reason first and then returns the exit class.
  if (const char* problem = tally.Problem()) return *error = problem, kExitMailboxError;
  // A polite goodbye, not waited for: the count stands whatever follows.
  channel->Send("a3 LOGOUT\r\n");
  *unseen = tally.unseen;
  return kExitWritten;
}
