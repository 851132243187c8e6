// The IMAP pieces both downloaders share: addresses, the LOGIN command, the
// splitting of replies, the STATUS parser, and the conversation run over a
// scripted channel.
#include "imap_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scripted_channel.h"

namespace {

TEST(ImapProtocolTest, AddressesOfAServer) {
  const struct Case {
    const char* address;
    bool ok;
    // The host and port of a refused row are not compared; only rows with ok set look at them.
    const char* host;
    int port;
  } cases[] = {
      {"imaps://imap.example.test/", true, "imap.example.test", 993},
      {"imaps://imap.example.test", true, "imap.example.test", 993},
      {"IMAPS://127.0.0.1:1993/", true, "127.0.0.1", 1993},
      {"imaps://[::1]:994/", true, "::1", 994},
      {"imap://imap.example.test/", false, "", 0},
      {"https://imap.example.test/", false, "", 0},
      {"imaps://alice@imap.example.test/", false, "", 0},
      {"imaps://imap.example.test/INBOX", false, "", 0},
      {"imaps://imap.example.test/?x", false, "", 0},
      {"imaps://imap.example.test:0/", false, "", 0},
      {"imaps://imap.example.test:65536/", false, "", 0},
      {"imaps://imap.example.test:/", false, "", 0},
      {"imaps://imap.example.test:99x/", false, "", 0},
      {"imaps:///", false, "", 0},
      {"imaps://imap example/", false, "", 0},
      {"imaps://[::1/", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    ImapServer server;
    std::string error;
    EXPECT_EQ(ParseImapsAddress(c.address, &server, &error), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(server.host, c.host);
      EXPECT_EQ(server.port, c.port);
    } else {
      // A refused address must also say why, as the result alone would leave the caller nothing to
      // report.
      EXPECT_FALSE(error.empty());
    }
  }
}

// User and password are judged separately, so one can be quoted while the other goes as a literal.
// A quote, a backslash, a control character or a non-ASCII byte rules out the quoted form; an
// empty password is still quoted, as "".
TEST(ImapProtocolTest, LoginQuotesPlainTextAndSendsTheRestAsLiterals) {
  const struct Case {
    std::string user, password;
    // One element for each piece that may be sent without waiting. A piece ends after a {n}
    // announcement, and the next begins with the n bytes announced. The count is in bytes, not
    // letters: "j\xc3\xb6rg" shows four letters but is announced as {5}, and the rest of the
    // command follows it in the same piece, up to the next announcement.
    std::vector<std::string> segments;
  } cases[] = {
      {"alice@example.test", "pw d", {"a1 LOGIN \"alice@example.test\" \"pw d\"\r\n"}},
      {"alice", "", {"a1 LOGIN \"alice\" \"\"\r\n"}},
      {"alice", "q\"x", {"a1 LOGIN \"alice\" {3}\r\n", "q\"x\r\n"}},
      {"j\xc3\xb6rg", "a\\b", {"a1 LOGIN {5}\r\n", "j\xc3\xb6rg {3}\r\n", "a\\b\r\n"}},
      {"alice", "tab\there", {"a1 LOGIN \"alice\" {8}\r\n", "tab\there\r\n"}},
      // A line break inside an argument can only go as a literal, where it
      // ends no command.
      {"alice", "pw\r\nA003 DELETE INBOX\"", {"a1 LOGIN \"alice\" {22}\r\n", "pw\r\nA003 DELETE INBOX\"\r\n"}},
      {"al\nice", "pw", {"a1 LOGIN {6}\r\n", "al\nice \"pw\"\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    EXPECT_EQ(LoginCommand("a1", c.user, c.password), c.segments);
  }
}

// A response comes out without its final line ending but with its literals and their announcements
// intact. In the second one, {7} covers "IN\r\nBOX" (2 + 2 + 3 bytes), so the line break inside it
// ends nothing and the response runs on to the break after the closing parenthesis.
TEST(ImapProtocolTest, RepliesSplitIntoResponsesWithTheirLiterals) {
  const std::string bytes =
      "* OK ready\r\n"
      "* STATUS {7}\r\nIN\r\nBOX (UNSEEN 7)\r\n"
      "* LIST () \"/\" {3+}\r\nabc\r\n"
      "a2 OK done\r\n"
      "* OK a lax server's bare line feed\n"
      "* STATUS {5}\nINBOX (UNSEEN 2)\n"
      "a3 partial";
  ImapReplyReader reader;
  std::vector<std::string> responses;
  std::string response;
  for (char c : bytes) {  // one byte at a time: nothing depends on how the bytes arrive
    // Add returns false once the reply limit is passed, so the loop has to stop here instead of
    // asking for further responses.
    ASSERT_TRUE(reader.Add(&c, 1));
    while (reader.Next(&response)) responses.push_back(response);
  }
  // "a3 partial" is missing from the list because no line ending followed it: an unfinished line
  // is held back, not handed out.
  EXPECT_EQ(responses, (std::vector<std::string>{"* OK ready", "* STATUS {7}\r\nIN\r\nBOX (UNSEEN 7)",
                                                 "* LIST () \"/\" {3+}\r\nabc", "a2 OK done",
                                                 "* OK a lax server's bare line feed",
                                                 "* STATUS {5}\nINBOX (UNSEEN 2)"}));

  // The limit is inclusive: exactly kMaxImapReplyBytes bytes are taken even with no line ending
  // among them, and the next single byte is refused.
  ImapReplyReader limited;
  const std::string most(kMaxImapReplyBytes, 'x');
  EXPECT_TRUE(limited.Add(most.data(), most.size()));
  EXPECT_FALSE(limited.Add("x", 1));

  // A literal larger than the limit could never complete: refused as soon
  // as it is announced, with no byte of it arrived.
  for (const std::string announced : {"* STATUS {99999999}\r\n", "* STATUS {65537}\n"}) {
    SCOPED_TRACE(announced);
    ImapReplyReader huge;
    // Only the short announcement has been added here, far less than the limit, so the refusal
    // must come from the announced number and not from the bytes held. Both line endings are
    // tried, since either can complete an announcement.
    EXPECT_FALSE(huge.Add(announced.data(), announced.size()));
  }
}

// Three kinds of failure are kept apart: the line is no untagged STATUS of INBOX, it is one but
// has no usable UNSEEN item, or the item's value is not acceptable. Mailbox name and keywords
// match in either case, and UNSEEN is found wherever it stands in the list. A list without its
// closing parenthesis counts as missing, so a cut-off line never yields a number. The twenty-digit
// 00000000000000000001 is refused although its value is 1.
TEST(ImapProtocolTest, StatusRepliesAreReadByKeyword) {
  const struct Case {
    const char* response;
    StatusUnseen expected;
    int32_t unseen;
  } cases[] = {
      {"* STATUS INBOX (UNSEEN 3)", StatusUnseen::kFound, 3},
      {"* STATUS \"INBOX\" (MESSAGES 9 unseen 4 UIDNEXT 10)", StatusUnseen::kFound, 4},
      {"* status inbox (UNSEEN 0)", StatusUnseen::kFound, 0},
      {"* STATUS {5}\r\nINBOX (UNSEEN 7)", StatusUnseen::kFound, 7},
      {"* STATUS {5}\nINBOX (UNSEEN 7)", StatusUnseen::kFound, 7},
      {"* STATUS INBOX (UNSEEN 2147483647)", StatusUnseen::kFound, 2147483647},
      {"* STATUS INBOX (UNSEEN 2147483648)", StatusUnseen::kOutOfRange, 0},
      {"* STATUS INBOX (UNSEEN 00000000000000000001)", StatusUnseen::kOutOfRange, 0},
      {"* STATUS INBOX (UNSEEN -1)", StatusUnseen::kOutOfRange, 0},
      {"* STATUS INBOX (UNSEEN 3x)", StatusUnseen::kOutOfRange, 0},
      {"* STATUS INBOX (MESSAGES 5)", StatusUnseen::kMissing, 0},
      {"* STATUS INBOX ()", StatusUnseen::kMissing, 0},
      {"* STATUS INBOX (UNSEEN 3", StatusUnseen::kMissing, 0},
      {"* STATUS INBOX (UNSEEN)", StatusUnseen::kMissing, 0},
      {"* STATUS INBOX", StatusUnseen::kMissing, 0},
      {"* STATUS Sent (UNSEEN 3)", StatusUnseen::kNotInboxStatus, 0},
      {"* STATUS \"INBOX.Sent\" (UNSEEN 3)", StatusUnseen::kNotInboxStatus, 0},
      {"* OK [UNSEEN 3] hello", StatusUnseen::kNotInboxStatus, 0},
      {"a2 STATUS INBOX (UNSEEN 3)", StatusUnseen::kNotInboxStatus, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.response);
    // Starts at a value no row expects, so that a count of 0 has to be really written by the
    // parser and cannot pass by being left alone.
    int32_t unseen = -5;
    EXPECT_EQ(ParseStatusUnseen(c.response, &unseen), c.expected);
    // The third column means something only for kFound; in the other rows it is not compared.
    if (c.expected == StatusUnseen::kFound) {
      EXPECT_EQ(unseen, c.unseen);
    }
  }
  EXPECT_EQ(UnreadDocument(12), "<fullcount>12</fullcount>\n");
}

// The last STATUS of INBOX decides; other untagged lines leave its count.
TEST(ImapProtocolTest, TheCountComesFromTheLastStatusOfTheInbox) {
  // The fourth row is the strict one: after UNSEEN 3, a later INBOX status that carries only
  // MESSAGES takes the count away, so an outdated number is not reported. A status of another
  // mailbox, such as Sent with 9, changes nothing.
  const struct Case {
    std::vector<std::string> responses;
    bool counted;
    int32_t unseen;
  } cases[] = {
      {{"* STATUS INBOX (UNSEEN 3)", "* OK [ALERT] maintenance tonight"}, true, 3},
      {{"* STATUS INBOX (UNSEEN 3)", "* 4 EXISTS", "* STATUS Sent (UNSEEN 9)"}, true, 3},
      {{"* STATUS INBOX (UNSEEN 3)", "* STATUS INBOX (UNSEEN 5)"}, true, 5},
      {{"* STATUS INBOX (UNSEEN 3)", "* STATUS INBOX (MESSAGES 5)"}, false, 0},
      {{"* OK nothing here"}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.responses.back());
    UnseenTally tally;
    for (const std::string& response : c.responses) tally.Add(response);
    // Problem() returns null exactly when a count is available, so it has to be asked before
    // unseen is used.
    EXPECT_EQ(tally.Problem() == nullptr, c.counted);
    if (c.counted) {
      EXPECT_EQ(tally.unseen, c.unseen);
    }
  }
}

// Runs whole sessions and checks both the count and the exact bytes sent. Each scripted reply
// answers one piece sent, so the order of the replies mirrors that of the commands. No reply is
// scripted for LOGOUT, and the session still succeeds: the result is settled once a2 is answered
// OK.
TEST(ImapProtocolTest, TheConversationLogsInAsksOnceAndSaysGoodbye) {
  ScriptedChannel plain("* OK [CAPABILITY IMAP4rev1] ready\r\n",
                        {"a1 OK logged in\r\n", "* STATUS INBOX (UNSEEN 3)\r\na2 OK done\r\n"});
  int32_t unseen = 0;
  std::string error;
  ASSERT_EQ(RunUnreadSession(&plain, "alice@example.test", "pw d", &unseen, &error), kExitWritten) << error;
  EXPECT_EQ(unseen, 3);
  EXPECT_EQ(plain.sent, (std::vector<std::string>{"a1 LOGIN \"alice@example.test\" \"pw d\"\r\n",
                                                  "a2 STATUS \"INBOX\" (UNSEEN)\r\n", "a3 LOGOUT\r\n"}));

  // A password as a literal goes only after the server's go-ahead.
  ScriptedChannel literal("* OK ready\r\n", {"+ go ahead\r\n", "* CAPABILITY IMAP4rev1\r\na1 OK in\r\n",
                                             "* STATUS INBOX (MESSAGES 2 UNSEEN 1)\r\na2 OK\r\n"});
  // The untagged CAPABILITY line ahead of "a1 OK" must be passed over; only the line with the
  // command's own tag completes the login.
  ASSERT_EQ(RunUnreadSession(&literal, "alice", "q\"x", &unseen, &error), kExitWritten) << error;
  EXPECT_EQ(unseen, 1);
  EXPECT_EQ(literal.sent[0], "a1 LOGIN \"alice\" {3}\r\n");
  EXPECT_EQ(literal.sent[1], "q\"x\r\n");

  // After PREAUTH the connection is logged in: no LOGIN goes out.
  ScriptedChannel preauth("* PREAUTH [CAPABILITY IMAP4rev1] logged in as alice\r\n",
                          {"* STATUS INBOX (UNSEEN 6)\r\na2 OK done\r\n"});
  ASSERT_EQ(RunUnreadSession(&preauth, "alice", "pw", &unseen, &error), kExitWritten) << error;
  EXPECT_EQ(unseen, 6);
  // STATUS keeps the tag a2 although no a1 went out, so tags belong to the step and are not
  // counted up from the first command sent.
  EXPECT_EQ(preauth.sent, (std::vector<std::string>{"a2 STATUS \"INBOX\" (UNSEEN)\r\n", "a3 LOGOUT\r\n"}));

  // A greeting and replies ending in a bare line feed are whole lines.
  ScriptedChannel lax("* OK ready\n", {"a1 OK in\n", "* STATUS INBOX (UNSEEN 2)\na2 OK\n"});
  // If a bare line feed were not taken as a line's end, the session would wait for more and meet
  // this deadline, giving kExitDeadline where kExitWritten is expected.
  lax.ending = ScriptedChannel::Ending::kDeadline;
  ASSERT_EQ(RunUnreadSession(&lax, "alice", "pw", &unseen, &error), kExitWritten) << error;
  EXPECT_EQ(unseen, 2);
}

// When the server answers anything but its go-ahead to the first literal of
// LOGIN, nothing more of the command goes out: the password never follows
// as a line of its own.
TEST(ImapProtocolTest, TheLoginStopsAtTheFirstLiteralNotWelcomed) {
  // Sent after a refusal, this would reach a server that no longer expects a literal, and its
  // second line would be read as a command of its own.
  const std::string password = "pw\r\nA003 DELETE INBOX";
  for (const std::string reply : {"a1 BAD no literals here\r\n", "a1 NO not you\r\n", "* BYE going\r\n",
                                  "* OK [ALERT] hello\r\na1 BAD what\r\n"}) {
    SCOPED_TRACE(reply);
    // The spare replies would keep a session going that wrongly carried on, so that its extra
    // pieces show up in sent.
    ScriptedChannel channel("* OK ready\r\n", {reply, "a2 OK\r\n", "a2 OK\r\n"});
    int32_t unseen = -7;
    std::string error;
    // The exact class is left open because it differs with the reply: NO is a refused login, while
    // BAD is not.
    EXPECT_NE(RunUnreadSession(&channel, "j\xc3\xb6rg", password, &unseen, &error), kExitWritten);
    // The non-ASCII user name makes the first argument a literal, so the session stops before even
    // the name has gone out. No LOGOUT follows either.
    EXPECT_EQ(channel.sent, std::vector<std::string>{"a1 LOGIN {5}\r\n"});
    EXPECT_EQ(unseen, -7);
  }
}

// Each row breaks the conversation at one point. Rows with the same replies but a different
// expired flag show that a closed connection and a silent one are told apart: after "a1 OK in" the
// first gives kExitNoConnection and the second kExitDeadline.
TEST(ImapProtocolTest, EveryRefusalOrOddReplyEndsTheConversationWithItsClass) {
  const struct Case {
    const char* what;
    const char* greeting;
    std::vector<std::string> replies;
    const char* password;
    bool expired;  // the channel's deadline has passed once it runs dry
    DownloaderExit status;
  } cases[] = {
      {"BYE at the greeting", "* BYE not today\r\n", {}, "pw", false, kExitMailboxError},
      {"no greeting", "", {}, "pw", false, kExitNoConnection},
      {"no greeting in time", "", {}, "pw", true, kExitDeadline},
      {"login refused", "* OK ready\r\n", {"a1 NO [AUTHENTICATIONFAILED] no\r\n"}, "pw", false, kExitLoginRefused},
      {"login answered BAD", "* OK ready\r\n", {"a1 BAD what\r\n"}, "pw", false, kExitMailboxError},
      {"closed after the login", "* OK ready\r\n", {"a1 OK in\r\n"}, "pw", false, kExitNoConnection},
      {"silent after the login", "* OK ready\r\n", {"a1 OK in\r\n"}, "pw", true, kExitDeadline},
      {"a literal refused", "* OK ready\r\n", {"a1 NO no literals\r\n"}, "q\"x", false, kExitLoginRefused},
      {"BYE instead of a count", "* OK ready\r\n", {"a1 OK in\r\n", "* BYE going down\r\n"}, "pw", false,
       kExitMailboxError},
      {"STATUS refused", "* OK ready\r\n", {"a1 OK in\r\n", "a2 NO [NONEXISTENT] no mailbox\r\n"}, "pw", false,
       kExitMailboxError},
      {"STATUS answered BAD", "* OK ready\r\n", {"a1 OK in\r\n", "a2 BAD what\r\n"}, "pw", false,
       kExitMailboxError},
      {"no UNSEEN", "* OK ready\r\n", {"a1 OK in\r\n", "* STATUS INBOX (MESSAGES 5)\r\na2 OK\r\n"}, "pw", false,
       kExitMailboxError},
      {"a count past 2^31-1", "* OK ready\r\n", {"a1 OK in\r\n", "* STATUS INBOX (UNSEEN 4294967296)\r\na2 OK\r\n"},
       "pw", false, kExitMailboxError},
      {"a status but no OK", "* OK ready\r\n", {"a1 OK in\r\n", "* STATUS INBOX (UNSEEN 2)\r\n"}, "pw", false,
       kExitNoConnection},
      {"another command's answer", "* OK ready\r\n", {"a9 OK in\r\n"}, "pw", false, kExitMailboxError},
      // Refused as soon as it is announced, not at the deadline.
      {"a literal past the reply cap", "* OK ready\r\n", {"a1 OK in\r\n", "* STATUS {2000000000}\r\n"}, "pw", true,
       kExitTooLargeOrCut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedChannel channel(c.greeting, c.replies);
    if (c.expired) channel.ending = ScriptedChannel::Ending::kDeadline;
    int32_t unseen = -7;
    std::string error;
    EXPECT_EQ(RunUnreadSession(&channel, "alice", c.password, &unseen, &error), c.status) << error;
    // The caller's count stays untouched on failure, even in the row where a good STATUS arrived
    // but the final OK did not.
    EXPECT_EQ(unseen, -7);
    EXPECT_FALSE(error.empty());
    // The error text must not repeat the password, as it is meant to be shown or logged.
    EXPECT_EQ(error.find(c.password), std::string::npos);
  }
  // More than the limit in all, though in short lines; and a greeting alone
  // past it.
  std::string chatter;
  while (chatter.size() <= kMaxImapReplyBytes) chatter += "* OK still here\r\n";
  ScriptedChannel talkative("* OK ready\r\n", {"a1 OK in\r\n", chatter + "* STATUS INBOX (UNSEEN 2)\r\na2 OK\r\n"});
  // The five bytes of "* OK " and the line ending put this greeting seven bytes past the limit, so
  // the cap holds before any command is sent.
  ScriptedChannel long_greeting("* OK " + std::string(kMaxImapReplyBytes, 'x') + "\r\n", {});
  for (ScriptedChannel* channel : {&talkative, &long_greeting}) {
    int32_t unseen = 0;
    std::string error;
    EXPECT_EQ(RunUnreadSession(channel, "alice", "pw", &unseen, &error), kExitTooLargeOrCut) << error;
  }
}

// The XOAUTH2 message is base64 of user, token and the ^A separators;
// nothing that could break the line or the message is sent.
TEST(ImapProtocolTest, TheXOAuth2ResponseCarriesUserAndBearerToken) {
  // base64("user=someuser@example.com\x01auth=Bearer ya29.vF9dft4qmTc2Nvb3RlckBhdHRhdmlzdGEuY29tCg\x01\x01"),
  // the example of Google's XOAUTH2 description.
  EXPECT_EQ(XOAuth2InitialResponse("someuser@example.com", "ya29.vF9dft4qmTc2Nvb3RlckBhdHRhdmlzdGEuY29tCg"),
            "dXNlcj1zb21ldXNlckBleGFtcGxlLmNvbQFhdXRoPUJlYXJlciB5YTI5LnZGOWRmdDRxbVRjMk52YjNSbGNrQmhkSFJoZG1semRH"
            "RXVZMjl0Q2cBAQ==");
  // The shortest message: "user=a", a separator, "auth=Bearer b" and two separators make 22 bytes,
  // one more than a multiple of three, hence the "==" padding.
  EXPECT_EQ(XOAuth2InitialResponse("a", "b"), "dXNlcj1hAWF1dGg9QmVhcmVyIGIBAQ==");
  // Covers the punctuation a token may hold, including "=" at its end. The message is 33 bytes
  // long, so this encoding needs no padding.
  EXPECT_EQ(XOAuth2InitialResponse("ab", "Tok-._~+/=="), "dXNlcj1hYgFhdXRoPUJlYXJlciBUb2stLl9+Ky89PQEB");
  // An empty token, or one with a space, a quote or a control character, is refused. "=" is
  // accepted only as trailing padding, so "=tok" and "to=ken" fail where "Tok-._~+/==" passes.
  for (const auto& [user, token] : std::vector<std::pair<std::string, std::string>>{
           {"a\x01" "b", "tok"}, {"a\r\nb", "tok"}, {"a", ""}, {"a", "to ken"}, {"a", "tok\r\n"},
           {"a", "tok\x01"}, {"a", "=tok"}, {"a", "to=ken"}, {"a", "tok\"en"}}) {
    // PrintToString escapes the control characters, which would otherwise garble the trace.
    SCOPED_TRACE(testing::PrintToString(user + " / " + token));
    EXPECT_EQ(XOAuth2InitialResponse(user, token), "");
  }
}

// The capability must be a whole word inside the bracketed CAPABILITY code, in either case. In the
// third greeting it stands in the free text after the bracket, and in the fourth it is only the
// start of SASL-IRX, so neither counts.
TEST(ImapProtocolTest, SaslIrIsTakenFromTheGreetingsCapabilities) {
  EXPECT_TRUE(GreetingOffersSaslIr("* OK [CAPABILITY IMAP4rev1 SASL-IR AUTH=XOAUTH2] ready"));
  EXPECT_TRUE(GreetingOffersSaslIr("* OK [capability imap4rev1 sasl-ir] ready"));
  EXPECT_FALSE(GreetingOffersSaslIr("* OK [CAPABILITY IMAP4rev1 AUTH=XOAUTH2] ready SASL-IR"));
  EXPECT_FALSE(GreetingOffersSaslIr("* OK [CAPABILITY IMAP4rev1 SASL-IRX] ready"));
  EXPECT_FALSE(GreetingOffersSaslIr("* OK ready"));
}

// AUTHENTICATE XOAUTH2: on the command line with SASL-IR, else after the
// server's go-ahead; the server's error continuation gets the empty line
// that lets it answer NO.
TEST(ImapProtocolTest, AnAccessTokenLogsInWithXOAuth2) {
  // Built with the function the session is expected to use; its format is pinned by the test of
  // XOAuth2InitialResponse, so here only the place and moment of sending matter.
  const std::string response = XOAuth2InitialResponse("alice@example.test", "token-1");
  const std::string status = "* STATUS INBOX (UNSEEN 4)\r\na2 OK done\r\n";
  const struct Case {
    const char* what;
    const char* greeting;
    std::vector<std::string> replies;
    DownloaderExit exit;
    // What a "+" line means depends on the step. Without SASL-IR the first one is the go-ahead and
    // gets the response; with SASL-IR the response has already gone, so the first one is an error
    // and gets the empty line. That line is sent once only: in the last row "+ two" ends the
    // session with kExitMailboxError, so a server cannot keep it going for ever.
    std::vector<std::string> sent;
  } cases[] = {
      {"SASL-IR offered", "* OK [CAPABILITY IMAP4rev1 SASL-IR AUTH=XOAUTH2] ready\r\n",
       {"a1 OK logged in\r\n", status},
       kExitWritten,
       {"a1 AUTHENTICATE XOAUTH2 " + response + "\r\n", "a2 STATUS \"INBOX\" (UNSEEN)\r\n", "a3 LOGOUT\r\n"}},
      {"no SASL-IR", "* OK ready\r\n",
       {"+ \r\n", "a1 OK logged in\r\n", status},
       kExitWritten,
       {"a1 AUTHENTICATE XOAUTH2\r\n", response + "\r\n", "a2 STATUS \"INBOX\" (UNSEEN)\r\n", "a3 LOGOUT\r\n"}},
      {"a token refused with SASL-IR", "* OK [CAPABILITY IMAP4rev1 SASL-IR] ready\r\n",
       {"+ eyJzdGF0dXMiOiI0MDEifQ==\r\n", "a1 NO [AUTHENTICATIONFAILED] no\r\n"},
       kExitLoginRefused,
       {"a1 AUTHENTICATE XOAUTH2 " + response + "\r\n", "\r\n"}},
      {"a token refused after the go-ahead", "* OK ready\r\n",
       {"+ \r\n", "+ eyJzdGF0dXMiOiI0MDEifQ==\r\n", "a1 NO [AUTHENTICATIONFAILED] no\r\n"},
       kExitLoginRefused,
       {"a1 AUTHENTICATE XOAUTH2\r\n", response + "\r\n", "\r\n"}},
      {"the mechanism not supported", "* OK ready\r\n",
       {"a1 NO [CANNOT] unsupported mechanism\r\n"},
       kExitLoginRefused,
       {"a1 AUTHENTICATE XOAUTH2\r\n"}},
      {"continuations without end", "* OK [CAPABILITY SASL-IR] ready\r\n",
       {"+ one\r\n", "+ two\r\n", "+ three\r\n"},
       kExitMailboxError,
       {"a1 AUTHENTICATE XOAUTH2 " + response + "\r\n", "\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedChannel channel(c.greeting, c.replies);
    int32_t unseen = -7;
    std::string error;
    // The token travels in the password parameter; the mechanism argument decides how it is used.
    EXPECT_EQ(RunUnreadSession(&channel, "alice@example.test", "token-1", &unseen, &error, LoginMechanism::kXOAuth2),
              c.exit)
        << error;
    EXPECT_EQ(unseen, c.exit == kExitWritten ? 4 : -7);
    EXPECT_EQ(channel.sent, c.sent);
    EXPECT_EQ(error.find("token-1"), std::string::npos);
  }
  // A token that cannot be sent ends the conversation before any login.
  ScriptedChannel channel("* OK ready\r\n", {"+ \r\n"});
  int32_t unseen = 0;
  std::string error;
  // The line break makes XOAuth2InitialResponse return an empty string, which must end the session
  // with its own exit class. Nothing at all is sent, not even AUTHENTICATE, although the script
  // holds a go-ahead ready.
  EXPECT_EQ(RunUnreadSession(&channel, "alice", "tok\r\na9 LOGOUT", &unseen, &error, LoginMechanism::kXOAuth2),
            kExitUnsendableLogin);
  EXPECT_TRUE(channel.sent.empty());
}

}  // namespace
