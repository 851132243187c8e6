// The address, the request and the framing of one HTTP/1.1 answer.
#include "http_protocol.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "secret_text.h"

namespace {

// Turns an address into host, port and request target, builds the request text, and reads one
// HTTP/1.x answer from a ByteChannel. RunExchange sends the request, then feeds each received
// piece to a ResponseReader, whose phases run from the status line through the headers to one of
// three body endings: a length, a last chunk, or the close. The reader keeps unused bytes between
// pieces, so an answer may be split at any byte. When the channel stops delivering, the deadline
// is asked about first, and only then does the reader judge whether the close was a proper end. A
// body reaches the caller only after the reader reports the answer done.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Strips spaces and tabs only; the line's CR is already gone when Line hands it over.
std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

bool IsNameByte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Bytes that may not stand as they are in a request target: controls, space,
// non-ASCII and the characters no URI holds unescaped.
bool NeedsEscape(unsigned char c) { return c <= 0x20 || c >= 0x7f || std::strchr("\"<>\\^`{|}", c); }

// 99 stands for no digit: it is above both bases, so the caller's one comparison with base refuses
// letters and signs too.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// A length written as one or more digits of base (10 or 16), leading zeros
// allowed, nothing else. A value past the document cap reads as one more
// than the cap: what it was exactly no longer matters, and no number of
// digits can overflow.
bool ReadLength(const std::string& digits, int base, int64_t* value) {
  if (digits.empty()) return false;
  int64_t n = 0;
  for (char c : digits) {
    const int digit = DigitValue(c);
    if (digit >= base) return false;
    // Capping at each step keeps n at 4194305 or less, so the largest intermediate value is
    // 4194305 * 16 + 15. In base 16, "1a" gives 1, then 1 * 16 + 10 = 26.
    n = std::min<int64_t>(n * base + digit, kMaxDocumentBytes + 1);
  }
  *value = n;
  return true;
}

// Three bytes become four digits of six bits each: "Man" gives "TWFu". A tail of two bytes gives
// three digits and one "=" ("Ma" is "TWE="), a tail of one gives two digits and "==" ("M" is
// "TQ==").
std::string Base64(const std::string& in) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16 | static_cast<unsigned char>(in[i + 1]) << 8 |
                       static_cast<unsigned char>(in[i + 2]);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < in.size()) {
    const bool two = i + 1 < in.size();
    const unsigned v = static_cast<unsigned char>(in[i]) << 16 | (two ? static_cast<unsigned char>(in[i + 1]) << 8 : 0);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += two ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

// Fills server step by step, so after a false return it may hold some of the parts and must not be
// used.
bool ParseHttpAddress(const std::string& address, HttpServer* server, std::string* error) {
  *server = HttpServer();
  const size_t scheme_end = address.find("://");
  // Without "://" the scheme is empty and refused below, so scheme_end + 3 is never computed from
  // npos.
  const std::string scheme = scheme_end == std::string::npos ? "" : address.substr(0, scheme_end);
  server->secure = EqualsNoCase(scheme, "https");
  if (!server->secure && !EqualsNoCase(scheme, "http")) {
    *error = "only http and https are fetched";
    return false;
  }
  server->port = server->secure ? 443 : 80;
  const size_t authority_start = scheme_end + 3;
  // The authority ends at the first of "/", "?" or "#", or with the address itself, when min turns
  // npos into its size.
  const size_t authority_end = std::min(address.find_first_of("/?#", authority_start), address.size());
  const std::string authority = address.substr(authority_start, authority_end - authority_start);
  // Only the authority is searched, so an "@" in the path or query is still allowed.
  if (authority.find('@') != std::string::npos) {
    *error = "a user name or password in the address is not used (credentials come on standard input)";
    return false;
  }
  size_t port_at = std::string::npos;
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos || close == 1) {
      *error = "a malformed IPv6 address";
      return false;
    }
    // The host is kept without its brackets; the request builders put them back when they find a
    // colon in it.
    server->host = authority.substr(1, close - 1);
    for (char c : server->host) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
        *error = "a malformed IPv6 address";
        return false;
      }
    }
    // After the closing bracket only a port may follow.
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') {
        *error = "a malformed address";
        return false;
      }
      port_at = close + 1;
    }
  } else {
    // Without a colon port_at is npos and the whole authority is the host. A second colon would
    // land among the port's digits and be refused there.
    port_at = authority.find(':');
    server->host = authority.substr(0, port_at);
    for (char c : server->host) {
      if (!IsNameByte(c)) {
        *error = "a host name with characters no host name holds";
        return false;
      }
    }
  }
  if (server->host.empty()) {
    *error = "no host in the address";
    return false;
  }
  if (port_at != std::string::npos) {
    const std::string digits = authority.substr(port_at + 1);
    long port = 0;
    for (char c : digits) {
      // Stopping once port is past 65535 keeps a long run of digits from overflowing it; the check
      // below then refuses the value, as it does any text that is not one to five digits.
      if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535) break;
      port = port * 10 + (c - '0');
    }
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
        port < 1 || port > 65535) {
      *error = "a bad port in the address";
      return false;
    }
    server->port = static_cast<int>(port);
  }
  // The fragment is dropped, since it is never part of a request; path and query stay together in
  // target.
  const size_t target_end = std::min(address.find('#', authority_end), address.size());
  const std::string target = address.substr(authority_end, target_end - authority_end);
  if (target.empty() || target[0] != '/') server->target = "/";
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : target) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // "%" itself is not escaped, so "%20" in the address stays as it is, while a raw space becomes
    // "%20". A CR or LF becomes "%0D" or "%0A" and so cannot end the request line early.
    if (NeedsEscape(byte)) {
      server->target += '%';
      server->target += kHex[byte >> 4];
      server->target += kHex[byte & 15];
    } else {
      server->target += c;
    }
  }
  return true;
}

// The result is only an encoding of the password, not a protection of it, so the caller has to
// wipe it after use.
std::string BasicAuthorization(const Credentials& credentials) {
  std::string pair = credentials.username + ":" + credentials.password;
  std::string header = "Basic " + Base64(pair);
  WipeText(&pair);
  return header;
}

// Asks for the connection to be closed after the answer, because a channel carries one exchange
// here. The Host header names the port only when it is not the scheme's default.
std::string HttpGetRequest(const HttpServer& server, const Credentials& credentials) {
  std::string host = server.host.find(':') != std::string::npos ? "[" + server.host + "]" : server.host;
  if (server.port != (server.secure ? 443 : 80)) host += ":" + std::to_string(server.port);
  std::string request = "GET " + server.target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + kHttpUserAgent +
                        "\r\n";
  if (credentials.present) {
    std::string authorization = BasicAuthorization(credentials);
    request += "Authorization: " + authorization + "\r\n";
    WipeText(&authorization);
  }
  return request + "Connection: close\r\n\r\n";
}

// The form is sent byte for byte, so it must already be URL-encoded; its size in bytes is the
// Content-Length.
std::string HttpPostFormRequest(const HttpServer& server, const std::string& form) {
  std::string host = server.host.find(':') != std::string::npos ? "[" + server.host + "]" : server.host;
  if (server.port != (server.secure ? 443 : 80)) host += ":" + std::to_string(server.port);
  return "POST " + server.target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + kHttpUserAgent +
         "\r\nAccept: application/json\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(form.size()) + "\r\nConnection: close\r\n\r\n" + form;
}

namespace {

// Reads one answer from the bytes as they come.
class ResponseReader {
 public:
  // Between the reader's own steps kMore means that nothing has failed and Run may go on; returned
  // from Add it means that more bytes are needed.
  enum class State { kMore, kDone, kFailed };

  State Add(const std::string& bytes) {
    buffer_ += bytes;
    return Run();
  }

  // The server ended the stream (in order or not) after what was added.
  State End(bool in_order) {
    // Without a length or chunks the close is the only end mark, so it counts only when it came in
    // order. In every other phase a close is too early, since a finished answer has already been
    // reported as done.
    if (phase_ == Phase::kUntilClose && in_order) return phase_ = Phase::kDone, State::kDone;
    if (phase_ == Phase::kStatusLine || phase_ == Phase::kHeaders) {
      return Fail(kExitNoConnection, "the connection closed before a whole answer");
    }
    switch (phase_) {
      case Phase::kLength:
        return Fail(kExitTooLargeOrCut, "the connection closed after " + std::to_string(body_.size()) + " of " +
                                            std::to_string(length_) + " bytes");
      case Phase::kUntilClose:
        return Fail(kExitTooLargeOrCut, "the connection closed without TLS close_notify before a body without length");
      // These are the chunk phases and the trailers: even after the last chunk, a close before the
      // final blank line counts as cut.
      default:
        return Fail(kExitTooLargeOrCut, "the connection closed before the chunked body's end");
    }
  }

  explicit ResponseReader(bool only_ok) : only_ok_(only_ok) {}

  DownloaderExit failure() const { return failure_; }
  int status() const { return status_; }
  const std::string& reason() const { return reason_; }
  std::string* body() { return &body_; }

 private:
  enum class Phase {
    kStatusLine, kHeaders, kLength, kUntilClose, kChunkSize, kChunkData, kChunkEnd, kTrailers, kDone, kFailed
  };

  // Clears the body so that no part of a refused answer can be taken, and parks the reader in
  // kFailed, where further bytes change nothing.
  State Fail(DownloaderExit failure, const std::string& reason) {
    phase_ = Phase::kFailed;
    failure_ = failure;
    reason_ = reason;
    body_.clear();
    return State::kFailed;
  }

  State TooLarge() {
    return Fail(kExitTooLargeOrCut, "the document is larger than " + std::to_string(kMaxDocumentBytes) + " bytes");
  }

  State LongHeader() {
    return Fail(kExitFailed, "the answer's header is longer than " + std::to_string(kMaxHttpHeaderBytes) + " bytes");
  }

  // Takes the next line (without CRLF or a bare LF) from the buffer; false
  // when none is whole yet.
  bool Line(std::string* line) {
    // When no newline has come yet, at_ stays where it is and the partial line is looked at again
    // with the next bytes.
    const size_t end = buffer_.find('\n', at_);
    if (end == std::string::npos) return false;
    line->assign(buffer_, at_, end - at_);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    at_ = end + 1;
    return true;
  }

  // Headers count against their limit as they arrive, whole lines or not.
  bool HeaderTooLong() const { return header_bytes_ + (buffer_.size() - at_) > kMaxHttpHeaderBytes; }

  State StatusLine(const std::string& line) {
    // "HTTP/1.x SP 3DIGIT [SP reason]"
    if (line.size() < 12 || line.compare(0, 7, "HTTP/1.") != 0 || !std::isdigit(static_cast<unsigned char>(line[7])) ||
        line[8] != ' ' || !std::isdigit(static_cast<unsigned char>(line[9])) ||
        !std::isdigit(static_cast<unsigned char>(line[10])) || !std::isdigit(static_cast<unsigned char>(line[11])) ||
        (line.size() > 12 && line[12] != ' ')) {
      return Fail(kExitNoConnection, "the server's answer is not HTTP/1.x");
    }
    // The check above has proved three digits at positions 9 to 11, so stoi cannot throw.
    status_ = std::stoi(line.substr(9, 3));
    // An interim answer (100 Continue, 103 Early Hints) comes before the
    // real one; 101 would switch to a protocol never asked for.
    if (status_ >= 100 && status_ < 200 && status_ != 101) {
      interim_ = true;
      return State::kMore;
    }
    interim_ = false;
    // Refused at the status line, before any header or body byte of the answer is interpreted.
    if (only_ok_ && status_ != 200) {
      // 401: the server wants other credentials than these (or some at all).
      return Fail(status_ == 401 ? kExitLoginRefused : kExitHttpStatus, "HTTP status " + std::to_string(status_));
    }
    return State::kMore;
  }

  // Run sends empty lines to BodyStarts, so line[0] exists here.
  State Header(const std::string& line) {
    if (line[0] == ' ' || line[0] == '\t') {
      // An obsolete folded line continues the previous header's value.
      if (last_header_.empty()) return Fail(kExitFailed, "a malformed header line");
      // The folded part is read as a value of its own, not joined to the one before:
      // "Content-Length: 12" followed by " 34" compares 34 with 12 and fails, rather than reading
      // 1234.
      return Value(last_header_, Trim(line));
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return Fail(kExitFailed, "a malformed header line");
    const std::string name = line.substr(0, colon);
    for (char c : name) {
      // This also refuses a space before the colon, as in "Content-Length : 5", which would
      // otherwise pass as an unknown header and leave the body's length unnoticed.
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || std::strchr("\"(),/:;<=>?@[\\]{}", c)) {
        return Fail(kExitFailed, "a malformed header line");
      }
    }
    last_header_ = name;
    return Value(name, Trim(line.substr(colon + 1)));
  }

  // One header's value (or a folded part of it); a list is read item by item.
  State Value(const std::string& name, const std::string& value) {
    if (interim_) return State::kMore;
    const bool length = EqualsNoCase(name, "content-length");
    const bool coding = EqualsNoCase(name, "transfer-encoding");
    if (!length && !coding) return State::kMore;
    size_t start = 0;
    for (;;) {
      const size_t comma = value.find(',', start);
      const std::string item = Trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (length) {
        // One or more digits, nothing else; repeats are allowed when they agree.
        int64_t n = 0;
        // length_ outlives the header line, so repeated headers must agree as list items do: "5,
        // 5" is 5, while "5, 6" and "5," fail, the latter for its empty item.
        if (!ReadLength(item, 10, &n) || (length_ >= 0 && length_ != n)) {
          return Fail(kExitFailed, "unusable Content-Length");
        }
        length_ = n;
      } else if (!item.empty()) {
        // Parameters after a semicolon are ignored when the coding is recognised.
        const std::string coding_name = Trim(item.substr(0, item.find(';')));
        if (EqualsNoCase(coding_name, "chunked")) {
          if (chunked_) return Fail(kExitFailed, "the body is chunked twice");
          chunked_ = true;
        } else if (!EqualsNoCase(coding_name, "identity")) {
          // Refused because the bytes would otherwise be stored still encoded, as if they were the
          // document.
          return Fail(kExitFailed, "the body comes in a transfer coding not read here (" + coding_name + ")");
        }
      }
      if (comma == std::string::npos) return State::kMore;
      start = comma + 1;
    }
  }

  // The header section is over: how the body ends.
  State BodyStarts() {
    // The real answer's status line follows, so the framing state starts afresh. header_bytes_ is
    // left alone on purpose of the limit: an endless row of interim answers runs into it.
    if (interim_) {
      phase_ = Phase::kStatusLine;
      length_ = -1;
      chunked_ = false;
      last_header_.clear();
      return State::kMore;
    }
    // Chunks decide over a Content-Length.
    if (chunked_) {
      phase_ = Phase::kChunkSize;
    } else if (length_ >= 0) {
      // An oversized length is refused before any body is taken; ReadLength's capped value is
      // still one above the limit, so it is caught here.
      if (length_ > kMaxDocumentBytes) return TooLarge();
      // An empty body is complete at once, without waiting for the server to close.
      phase_ = length_ == 0 ? Phase::kDone : Phase::kLength;
    } else {
      phase_ = Phase::kUntilClose;
    }
    return phase_ == Phase::kDone ? State::kDone : State::kMore;
  }

  // The size is hexadecimal and anything after a semicolon is ignored: "1a;x=y" announces 26
  // bytes.
  State ChunkSize(const std::string& line) {
    if (!ReadLength(Trim(line.substr(0, line.find(';'))), 16, &chunk_left_)) {
      return Fail(kExitTooLargeOrCut, "a malformed chunk");
    }
    // Checks the total with all earlier chunks, before this chunk's data is accepted, so many
    // small chunks cannot pass the cap together.
    if (static_cast<int64_t>(body_.size()) + chunk_left_ > kMaxDocumentBytes) return TooLarge();
    phase_ = chunk_left_ == 0 ? Phase::kTrailers : Phase::kChunkData;
    return State::kMore;
  }

  // Moves up to want body bytes from the buffer into the body.
  int64_t TakeBody(int64_t want) {
    const int64_t have = static_cast<int64_t>(buffer_.size() - at_);
    const int64_t n = want < have ? want : have;
    body_.append(buffer_, at_, static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return n;
  }

  // Works through the buffer until it runs out or the answer ends, so one piece may carry several
  // phases. Each return that asks for more bytes drops the used ones first.
  State Run() {
    for (;;) {
      std::string line;
      State state = State::kMore;
      switch (phase_) {
        case Phase::kStatusLine:
        case Phase::kHeaders: {
          // The difference in at_ counts the line with its CR and LF, which Line strips from the
          // text.
          const size_t before = at_;
          if (!Line(&line)) return HeaderTooLong() ? LongHeader() : (Compact(), State::kMore);
          header_bytes_ += at_ - before;
          if (header_bytes_ > kMaxHttpHeaderBytes) return LongHeader();
          if (phase_ == Phase::kStatusLine) {
            state = StatusLine(line);
            if (state == State::kMore) phase_ = Phase::kHeaders;
          } else {
            state = line.empty() ? BodyStarts() : Header(line);
          }
          break;
        }
        case Phase::kLength:
          // Takes only what is still missing; bytes after the announced length stay in the buffer
          // and are never part of the body.
          TakeBody(length_ - static_cast<int64_t>(body_.size()));
          if (static_cast<int64_t>(body_.size()) < length_) return Compact(), State::kMore;
          phase_ = Phase::kDone;
          break;
        case Phase::kUntilClose:
          TakeBody(static_cast<int64_t>(buffer_.size() - at_));
          Compact();
          // Checked after appending, so the body may pass the cap by what one piece brought, but
          // TooLarge then empties it.
          return body_.size() > static_cast<size_t>(kMaxDocumentBytes) ? TooLarge() : State::kMore;
        case Phase::kChunkSize:
          // Ends the wait for a size line that never finishes; without this the buffer would grow
          // for as long as the server sends.
          if (buffer_.size() - at_ > 1024 && buffer_.find('\n', at_) == std::string::npos) {
            return Fail(kExitTooLargeOrCut, "a malformed chunk");
          }
          if (!Line(&line)) return Compact(), State::kMore;
          state = ChunkSize(line);
          break;
        case Phase::kChunkData:
          // A chunk may span pieces: with 26 bytes left and 10 in the buffer, 16 are still
          // awaited.
          chunk_left_ -= TakeBody(chunk_left_);
          if (chunk_left_ > 0) return Compact(), State::kMore;
          phase_ = Phase::kChunkEnd;
          break;
        case Phase::kChunkEnd:
          if (!Line(&line)) {
            // Only CRLF or LF may follow the data, so more than two bytes without a newline cannot
            // become valid.
            if (buffer_.size() - at_ > 2) return Fail(kExitTooLargeOrCut, "a malformed chunk");
            return Compact(), State::kMore;
          }
          // Text here means that the chunk held more data than its size line said.
          if (!line.empty()) return Fail(kExitTooLargeOrCut, "a malformed chunk");
          phase_ = Phase::kChunkSize;
          break;
        case Phase::kTrailers: {
          // Trailer fields are read past, within the header's limit.
          const size_t before = at_;
          if (!Line(&line)) return HeaderTooLong() ? LongHeader() : (Compact(), State::kMore);
          header_bytes_ += at_ - before;
          if (header_bytes_ > kMaxHttpHeaderBytes) return LongHeader();
          if (line.empty()) phase_ = Phase::kDone;
          break;
        }
        case Phase::kDone:
          return State::kDone;
        case Phase::kFailed:
          return State::kFailed;
      }
      // A kDone from BodyStarts needs no return here: the phase is kDone too, and the next pass
      // reports it.
      if (state == State::kFailed) return state;
    }
  }

  // Drops what has been used from the buffer.
  void Compact() {
    // Done only when the reader has to wait, so that a piece with many lines is not shifted once
    // for each of them.
    buffer_.erase(0, at_);
    at_ = 0;
  }

  bool only_ok_;  // any other final status fails the answer
  Phase phase_ = Phase::kStatusLine;
  std::string buffer_;
  size_t at_ = 0;  // the first byte of buffer_ not yet used
  // Status lines, headers, interim answers and trailers all add to this one count, and it is never
  // reset.
  size_t header_bytes_ = 0;
  int status_ = 0;
  bool interim_ = false;
  // The header that a folded line would continue; empty before the first one.
  std::string last_header_;
  int64_t length_ = -1;  // the Content-Length; -1 without one
  bool chunked_ = false;
  // Body bytes of the current chunk still to come.
  int64_t chunk_left_ = 0;
  std::string body_;
  // Meaningful only once the reader has failed, as is reason_.
  DownloaderExit failure_ = kExitFailed;
  std::string reason_;
};

}  // namespace

namespace {

// Sets status and body only when it returns kExitWritten; with only_ok false that includes answers
// such as 404.
DownloaderExit RunExchange(ByteChannel* channel, const std::string& request, bool only_ok, long* status,
                           std::string* body, std::string* error) {
  body->clear();
  error->clear();
  if (!channel->Send(request)) {
    const bool late = channel->Expired();
    *error = late ? "no whole answer in time" : "the request could not be sent";
    return late ? kExitDeadline : kExitNoConnection;
  }
  ResponseReader reader(only_ok);
  ResponseReader::State state = ResponseReader::State::kMore;
  // Ends on its own, because End returns kDone or kFailed but never kMore.
  while (state == ResponseReader::State::kMore) {
    std::string bytes;
    if (channel->Receive(&bytes)) {
      state = reader.Add(bytes);
    } else if (channel->Expired()) {
      *error = "no whole answer in time";
      return kExitDeadline;
    } else {
      // Reached only when the deadline has not passed, so a timeout is not mistaken for the close
      // that completes a body without length.
      state = reader.End(channel->EndedInOrder());
    }
  }
  if (state == ResponseReader::State::kFailed) {
    *error = reader.reason();
    return reader.failure();
  }
  body->swap(*reader.body());
  *status = reader.status();
  return kExitWritten;
}

}  // namespace

// Needs no status from the exchange, since any final status but 200 already comes back as a
// failure.
DownloaderExit RunHttpGet(ByteChannel* channel, const std::string& request, std::string* body, std::string* error) {
  long status = 0;
  return RunExchange(channel, request, true, &status, body, error);
}

// kExitWritten here means only that a whole answer arrived; the caller must look at status to know
// whether the server agreed to the request.
DownloaderExit RunHttpExchange(ByteChannel* channel, const std::string& request, long* status, std::string* body,
                               std::string* error) {
  return RunExchange(channel, request, false, status, body, error);
}
