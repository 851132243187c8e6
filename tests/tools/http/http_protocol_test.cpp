// The Windows downloader's own HTTP pieces, portable: the address, the
// request, and the framing of answers from a scripted server, each answer
// read in one piece and a byte at a time.
#include "http_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_channel.h"

namespace {

// This text is 38 bytes with its newline, 26 in hexadecimal, and the tables below write numbers
// derived from that by hand: 1c for the 28 bytes left after a first chunk of 10, and 78 or 4e for
// an answer that promises 40 bytes more than it sends. A change to the text means a change to all
// of them.
const std::string kDoc = "<feed><fullcount>1</fullcount></feed>\n";

// The accepted rows come first and pin what is derived: the scheme's letter case is ignored, and a
// missing port becomes 443 or 80. The refused rows cover one fault each, among them user
// information before the host, an empty host, and ports outside 1 to 65535. The port 99999999999
// does not fit in 32 bits, so a parser that let it wrap would be caught here.
TEST(HttpProtocolTest, AddressesOfAServer) {
  const struct Case {
    const char* address;
    // When this is false the remaining fields of the row are only fillers: the loop goes on to the
    // next row before it compares them.
    bool ok;
    bool secure;
    // An IPv6 host is kept without its brackets, so [::1] gives ::1; HttpGetRequest has to put
    // them back for the Host header.
    const char* host;
    int port;
    const char* target;
  } cases[] = {
      {"https://mail.example.test/mail/feed/atom", true, true, "mail.example.test", 443, "/mail/feed/atom"},
      {"HTTP://127.0.0.1:8080/chat/rss/site.php?x=1&y=2#top", true, false, "127.0.0.1", 8080, "/chat/rss/site.php?x=1&y=2"},
      {"https://[::1]:4443/atom", true, true, "::1", 4443, "/atom"},
      {"http://example.test", true, false, "example.test", 80, "/"},
      {"http://example.test?q", true, false, "example.test", 80, "/?q"},
      // Bytes a request line cannot carry are escaped, so none ends the line.
      {"https://h.test/a b/\"x\"\r\nX-Evil: 1", true, true, "h.test", 443, "/a%20b/%22x%22%0D%0AX-Evil:%201"},
      {"https://h.test/caf\xC3\xA9", true, true, "h.test", 443, "/caf%C3%A9"},
      {"ftp://h.test/atom", false, false, "", 0, ""},
      {"h.test/atom", false, false, "", 0, ""},
      {"https://alice:pw@h.test/atom", false, false, "", 0, ""},
      {"https:///atom", false, false, "", 0, ""},
      {"https://h.test:/atom", false, false, "", 0, ""},
      {"https://h.test:0/atom", false, false, "", 0, ""},
      {"https://h.test:65536/atom", false, false, "", 0, ""},
      {"https://h.test:99999999999/atom", false, false, "", 0, ""},
      {"https://h.test:44x/atom", false, false, "", 0, ""},
      {"https://h\r\nX: y/atom", false, false, "", 0, ""},
      {"https://[::1/atom", false, false, "", 0, ""},
      {"https://[::1]x/atom", false, false, "", 0, ""},
      {"https://[::1 ]/atom", false, false, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Made anew for each row, so a field the parser forgot to set cannot pass with the value of
    // the row before.
    HttpServer server;
    std::string error;
    // Fatal on purpose: after the wrong outcome the comparisons below would mean nothing. It ends
    // the whole test, so later rows are not tried.
    ASSERT_EQ(ParseHttpAddress(c.address, &server, &error), c.ok);
    if (!c.ok) {
      // A refusal has to come with a message; what the parser leaves in server is not checked.
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(server.secure, c.secure);
    EXPECT_EQ(server.host, c.host);
    EXPECT_EQ(server.port, c.port);
    EXPECT_EQ(server.target, c.target);
  }
}

TEST(HttpProtocolTest, TheRequestNamesTheHostAndCarriesBasicAuthenticationOnlyWithCredentials) {
  HttpServer server;
  std::string error;
  ASSERT_TRUE(ParseHttpAddress("https://127.0.0.1:4443/mail/feed/atom", &server, &error));
  // The leading true marks the credentials as present. The header is the base64 of "alice:pw d",
  // 10 bytes, which makes 16 characters with two padding signs.
  Credentials credentials{true, "alice", "pw d"};
  // The whole request is compared, so the order of the headers is fixed too. Host carries :4443
  // because that is not the default port for https.
  EXPECT_EQ(HttpGetRequest(server, credentials),
            "GET /mail/feed/atom HTTP/1.1\r\nHost: 127.0.0.1:4443\r\nUser-Agent: Windcourier-http/1.0\r\n"
            "Authorization: Basic YWxpY2U6cHcgZA==\r\nConnection: close\r\n\r\n");
  // The same server object is parsed into again, so every field the request uses must be
  // overwritten: a port left at 4443 would show up in the Host header below.
  ASSERT_TRUE(ParseHttpAddress("http://[::1]/chat/rss/site.php", &server, &error));
  // Default-made credentials count as absent, which drops the Authorization line altogether. Port
  // 80 is the default for http and is left out of Host.
  EXPECT_EQ(HttpGetRequest(server, Credentials()),
            "GET /chat/rss/site.php HTTP/1.1\r\nHost: [::1]\r\nUser-Agent: Windcourier-http/1.0\r\n"
            "Connection: close\r\n\r\n");
  // Every padding of base64; an empty password still authenticates.
  const struct Pair {
    // The encoded text is user, colon, password, so these pairs are 2, 3 and 4 bytes long and end
    // in one, no and two padding signs.
    const char* user;
    const char* password;
    const char* header;
  } pairs[] = {{"a", "", "Basic YTo="}, {"ab", "", "Basic YWI6"}, {"a", "bc", "Basic YTpiYw=="}};
  // Presence is decided by the flag and not by the strings: the first two pairs have an empty
  // password and still get a full header.
  for (const Pair& p : pairs) EXPECT_EQ(BasicAuthorization(Credentials{true, p.user, p.password}), p.header);
}

// Makes one chunk only, without the last chunk that ends a body, so callers add "0\r\n\r\n"
// themselves or leave it out to get a cut answer. For kDoc the size line reads 26. An empty body
// would yield "0\r\n\r\n", which is itself the end of the chunks.
std::string Chunked(const std::string& body) {
  // Room for 15 hexadecimal digits and the terminating zero, far more than the largest body used
  // here needs.
  char size[16];
  std::snprintf(size, sizeof size, "%zx", body.size());
  return std::string(size) + "\r\n" + body + "\r\n";
}

// Deliberately stops before the empty line that ends the headers, so a case can add its own
// headers and must then close them itself.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n";
// The headers are closed here, so whatever follows is read as chunks.
const std::string kChunkedOk = kOk + "Transfer-Encoding: chunked\r\n\r\n";
// Must stay below kDoc and kOk: globals of one source file are initialised in the order they are
// written, and this one reads both.
const std::string kLength = kOk + "Content-Length: " + std::to_string(kDoc.size()) + "\r\n\r\n";

// A 200 answer with kDoc whose status line and headers, the empty line
// after them included, are header_bytes long.
std::string AnswerWithHeaderOf(size_t header_bytes) {
  // The fixed parts are 55 and 24 bytes; tail starts with the line end of the padding header.
  const std::string head = kOk + "X-Pad: ", tail = "\r\nContent-Length: 38\r\n\r\n";
  // For header_bytes of 100 the padding is 100 - 55 - 24 = 21 bytes. header_bytes must be at least
  // 79: below that the unsigned subtraction wraps to a huge count and the string constructor
  // throws.
  return head + std::string(header_bytes - head.size() - tail.size(), 'p') + tail + kDoc;
}

// Each answer from a server whose stream then ends as given: only a whole
// 200 answer is the document, every other ends with its class and no body.
TEST(HttpProtocolTest, OnlyAWholeOkAnswerIsTheDocument) {
  using Ending = ScriptedChannel::Ending;
  // One byte over the cap is the smallest size that must be refused. It is used as a declared
  // length, as a single chunk and as a body without any length, since each takes its own way to
  // the limit.
  const std::string big(static_cast<size_t>(kMaxDocumentBytes) + 1, 'x');
  const struct Case {
    const char* what;
    // Several malformed answers are built so that a careless reader would still get a good
    // document. The chunk size 10000000000000026 has 17 hexadecimal digits; keeping only its low
    // 64 bits would leave 26, the true size of kDoc, so only an overflow check refuses it.
    std::string answer;
    // Chosen against the expected result. Sound answers mostly end in kBroken, to show that the
    // length or last chunk is enough by itself; faulty ones mostly end in kInOrder, so the refusal
    // must come from the fault and not from how the connection closed.
    Ending ending;
    DownloaderExit status;
    std::string body;  // when written
  } cases[] = {
      // Sound framing; a length or the last chunk vouches for the end
      // whatever the connection does next.
      {"length, then a bare close", kLength + kDoc, Ending::kBroken, kExitWritten, kDoc},
      {"length, with more bytes after it", kLength + kDoc + "trailing", Ending::kBroken, kExitWritten, kDoc},
      {"length repeated alike", kOk + "Content-Length: 38, 38\r\ncontent-length: 38\r\n\r\n" + kDoc, Ending::kBroken,
       kExitWritten, kDoc},
      {"empty document", kOk + "Content-Length: 0\r\n\r\n", Ending::kBroken, kExitWritten, ""},
      {"chunks, then a bare close",
       kChunkedOk + Chunked(kDoc.substr(0, 10)) + "1c;name=value\r\n" + kDoc.substr(10) + "\r\n0\r\n\r\n",
       Ending::kBroken, kExitWritten, kDoc},
      {"chunks with trailers", kChunkedOk + Chunked(kDoc) + "0\r\nX-Checksum: 1\r\n\r\n", Ending::kBroken, kExitWritten,
       kDoc},
      {"chunks win over a length", kOk + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(kDoc) +
       "0\r\n\r\n", Ending::kBroken, kExitWritten, kDoc},
      {"ended in order without length", "HTTP/1.0 200 OK\r\n\r\n" + kDoc, Ending::kInOrder, kExitWritten, kDoc},
      {"bare line feeds, HTTP/1.0, no reason", "HTTP/1.0 200\ncontent-length: 38\n\n" + kDoc, Ending::kBroken,
       kExitWritten, kDoc},
      {"a folded header", kOk + "X-Long: one\r\n two\r\nContent-Length: 38\r\n\r\n" + kDoc, Ending::kBroken,
       kExitWritten, kDoc},
      {"a zero-padded length", kOk + "Content-Length: 000000000000000000000038\r\n\r\n" + kDoc, Ending::kBroken,
       kExitWritten, kDoc},
      {"a zero-padded chunk size", kChunkedOk + "0000000026\r\n" + kDoc + "\r\n0\r\n\r\n", Ending::kBroken,
       kExitWritten, kDoc},
      {"a header just at its limit", AnswerWithHeaderOf(kMaxHttpHeaderBytes), Ending::kBroken, kExitWritten, kDoc},
      {"interim answers first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </s>\r\n"
       "Content-Length: 999\r\n\r\n" + kLength + kDoc, Ending::kBroken, kExitWritten, kDoc},
      // Cut documents.
      {"shorter than its length", kOk + "Content-Length: 78\r\n\r\n" + kDoc, Ending::kInOrder, kExitTooLargeOrCut, ""},
      {"cut inside a chunk", kChunkedOk + "4e\r\n" + kDoc, Ending::kInOrder, kExitTooLargeOrCut, ""},
      {"no last chunk", kChunkedOk + Chunked(kDoc), Ending::kInOrder, kExitTooLargeOrCut, ""},
      {"last chunk without the end of its trailers", kChunkedOk + Chunked(kDoc) + "0\r\n", Ending::kInOrder,
       kExitTooLargeOrCut, ""},
      {"no close_notify without length", "HTTP/1.0 200 OK\r\n\r\n" + kDoc, Ending::kBroken, kExitTooLargeOrCut, ""},
      {"a malformed chunk size", kChunkedOk + "zz\r\n" + kDoc + "\r\n0\r\n\r\n", Ending::kInOrder, kExitTooLargeOrCut,
       ""},
      {"a chunk longer than it said", kChunkedOk + "4\r\n" + kDoc + "\r\n0\r\n\r\n", Ending::kInOrder,
       kExitTooLargeOrCut, ""},
      {"a chunk size of 16 hex digits", kChunkedOk + "FFFFFFFFFFFFFFFF\r\n" + kDoc + "\r\n0\r\n\r\n",
       Ending::kInOrder, kExitTooLargeOrCut, ""},
      {"a chunk size past 64 bits", kChunkedOk + "10000000000000026\r\n" + kDoc + "\r\n0\r\n\r\n",
       Ending::kInOrder, kExitTooLargeOrCut, ""},
      // Too large, however it is framed.
      {"a length over the cap", kOk + "Content-Length: " + std::to_string(big.size()) + "\r\n\r\n", Ending::kInOrder,
       kExitTooLargeOrCut, ""},
      {"a chunk over the cap", kChunkedOk + Chunked(big) + "0\r\n\r\n", Ending::kInOrder, kExitTooLargeOrCut, ""},
      {"over the cap without length", "HTTP/1.0 200 OK\r\n\r\n" + big, Ending::kInOrder, kExitTooLargeOrCut, ""},
      // Statuses other than 200, with a body that would parse.
      {"401", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 38\r\n\r\n" + kDoc, Ending::kInOrder, kExitLoginRefused,
       ""},
      {"101", "HTTP/1.1 101 Switching Protocols\r\n\r\n" + kLength + kDoc, Ending::kInOrder, kExitHttpStatus, ""},
      {"203", "HTTP/1.1 203 Non-Authoritative\r\nContent-Length: 38\r\n\r\n" + kDoc, Ending::kInOrder, kExitHttpStatus,
       ""},
      {"204", "HTTP/1.1 204 No Content\r\n\r\n", Ending::kInOrder, kExitHttpStatus, ""},
      {"206", "HTTP/1.1 206 Partial\r\nContent-Length: 38\r\n\r\n" + kDoc, Ending::kInOrder, kExitHttpStatus, ""},
      {"302", "HTTP/1.1 302 Found\r\nLocation: /atom\r\nContent-Length: 38\r\n\r\n" + kDoc, Ending::kInOrder,
       kExitHttpStatus, ""},
      {"304", "HTTP/1.1 304 Not Modified\r\n\r\n", Ending::kInOrder, kExitHttpStatus, ""},
      {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", Ending::kInOrder, kExitHttpStatus, ""},
      // No answer.
      {"closed at once", "", Ending::kInOrder, kExitNoConnection, ""},
      {"closed in the status line", "HTTP/1.1 20", Ending::kBroken, kExitNoConnection, ""},
      {"closed in the headers", kOk + "Content-Length: 38\r\n", Ending::kInOrder, kExitNoConnection, ""},
      {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", Ending::kInOrder, kExitNoConnection, ""},
      {"HTTP/2 preface", "HTTP/2 200\r\n\r\n" + kDoc, Ending::kInOrder, kExitNoConnection, ""},
      {"silent until the deadline", "", Ending::kDeadline, kExitDeadline, ""},
      {"a body still coming at the deadline", kOk + "Content-Length: 78\r\n\r\n" + kDoc, Ending::kDeadline,
       kExitDeadline, ""},
      // Framing that cannot be read.
      {"a length that is no number", kOk + "Content-Length: 38x\r\n\r\n" + kDoc, Ending::kInOrder, kExitFailed, ""},
      {"an empty length", kOk + "Content-Length: \r\n\r\n" + kDoc, Ending::kInOrder, kExitFailed, ""},
      {"two numbers in the length", kOk + "Content-Length: 3 9\r\n\r\n" + kDoc, Ending::kInOrder, kExitFailed, ""},
      {"a hexadecimal length", kOk + "Content-Length: 0x26\r\n\r\n" + kDoc, Ending::kInOrder, kExitFailed, ""},
      {"a signed length", kOk + "Content-Length: +38\r\n\r\n" + kDoc, Ending::kInOrder, kExitFailed, ""},
      {"an empty item in the length", kOk + "Content-Length: 38,\r\n\r\n" + kDoc, Ending::kInOrder, kExitFailed,
       ""},
      {"lengths that disagree", kOk + "Content-Length: 38\r\nContent-Length: 37\r\n\r\n" + kDoc, Ending::kInOrder,
       kExitFailed, ""},
      {"a coding not read here", kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n" + Chunked(kDoc) + "0\r\n\r\n",
       Ending::kInOrder, kExitFailed, ""},
      {"a header line without a colon", kOk + "Content-Length 38\r\n\r\n" + kDoc, Ending::kInOrder, kExitFailed, ""},
      {"space before the colon", kOk + "Content-Length : 3\r\n\r\n" + kDoc, Ending::kInOrder, kExitFailed, ""},
      {"a header over its limit", kOk + "X-Pad: " + std::string(kMaxHttpHeaderBytes, 'p') + "\r\n\r\n" + kDoc,
       Ending::kInOrder, kExitFailed, ""},
      {"a header a byte over its limit", AnswerWithHeaderOf(kMaxHttpHeaderBytes + 1), Ending::kInOrder, kExitFailed,
       ""},
      {"a header line that never ends", kOk + "X-Pad: " + std::string(kMaxHttpHeaderBytes, 'p'), Ending::kInOrder,
       kExitFailed, ""},
  };
  for (const Case& c : cases) {
    // Single bytes put a read boundary inside every line end, size and header name. The added 1
    // keeps the second size above zero for an empty answer, which then simply runs twice with
    // pieces of 1.
    for (size_t piece : {size_t{1}, c.answer.size() + 1}) {
      // A byte at a time for the small answers; the large ones in one go.
      if (piece == 1 && c.answer.size() > 4096) continue;
      SCOPED_TRACE(std::string(c.what) + (piece == 1 ? ", a byte at a time" : ", in one piece"));
      ScriptedChannel channel("", {c.answer}, piece);
      // Has to be set before the exchange below, which is what runs into the end of the stream.
      channel.ending = c.ending;
      // Starts with old text so that a failing run must clear it: a body left untouched, or a
      // partial one, would differ from the empty string the failing rows expect.
      std::string body = "stale", error;
      EXPECT_EQ(RunHttpGet(&channel, "GET / HTTP/1.1\r\n\r\n", &body, &error), c.status) << error;
      // The request goes out exactly once, whether the answer is whole, cut, preceded by interim
      // answers or missing.
      ASSERT_EQ(channel.sent.size(), 1u);
      EXPECT_EQ(body, c.body);
      // Checked both ways: success leaves no message, and every failure has to give one. error is
      // new for each run, so no earlier message can satisfy this.
      EXPECT_EQ(error.empty(), c.status == kExitWritten) << error;
    }
  }
}

}  // namespace

// The token endpoint's POST: the form with its length; its answer is taken
// whatever the final status, with the same framing rules.
TEST(HttpProtocolTest, AFormPostTakesTheAnswerOfAnyStatus) {
  HttpServer server;
  std::string error;
  ASSERT_TRUE(ParseHttpAddress("https://login.example.test/common/oauth2/v2.0/token", &server, &error)) << error;
  // Content-Length counts the 7 bytes of the form alone, and nothing follows the form, not even a
  // line end. The default port 443 is left out of Host.
  EXPECT_EQ(HttpPostFormRequest(server, "a=1&b=2"),
            "POST /common/oauth2/v2.0/token HTTP/1.1\r\nHost: login.example.test\r\nUser-Agent: " +
                std::string(kHttpUserAgent) +
                "\r\nAccept: application/json\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                "Content-Length: 7\r\nConnection: close\r\n\r\na=1&b=2");
  const struct Case {
    const char* answer;
    // kExitWritten here means that an answer arrived whole, even for 400 and 401, which RunHttpGet
    // would turn into failures.
    DownloaderExit exit;
    // The status of the final answer: in the second row the interim 100 is passed over and 400 is
    // reported. The last row sends 8 of its promised 30 bytes, so it expects 0 and an empty body,
    // and a caller never sees a status from a cut answer.
    long status;
    const char* body;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", kExitWritten, 200, "{}"},
      {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 400 Bad Request\r\nContent-Length: 25\r\n\r\n{\"error\":\"invalid_grant\"}",
       kExitWritten, 400, "{\"error\":\"invalid_grant\"}"},
      {"HTTP/1.1 401 Unauthorized\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", kExitWritten, 401, "{}"},
      {"HTTP/1.1 400 Bad Request\r\nContent-Length: 30\r\n\r\n{\"error\"", kExitTooLargeOrCut, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScriptedChannel channel("", {c.answer});
    // Starts at 0 for each row, so the status of an earlier answer cannot be mistaken for this
    // one's.
    long status = 0;
    std::string body;
    EXPECT_EQ(RunHttpExchange(&channel, "POST / HTTP/1.1\r\n\r\n", &status, &body, &error), c.exit) << error;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(body, c.body);
  }
}
