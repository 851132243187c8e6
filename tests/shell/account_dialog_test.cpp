// The account dialog opened from the menu: it shows what "data.bin" holds,
// OK stores the typed credentials, close and Cancel (Escape) end it storing
// nothing, Enter does nothing, and verify checks the typed ones with the mail feed.
#include "shell/account_dialog.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "../feeds/scripted_downloader.h"
#include "feeds/account_notice.h"
#include "feeds/oauth_account.h"
#include "settings/security_data.h"
#include "shell/account_prompt.h"
#include "shell/popup_menu.h"
#include "shell/provider_choice.h"
#include "shell_fixture.h"

namespace {

using Step = sim::DialogStep;
using Kind = sim::DialogStep::Kind;

// Drives the account dialog through the simulated window system. A test first queues the user's
// steps with sim::ScriptDialog, then runs the menu command, which opens the dialog and plays them;
// the order matters, since the dialog takes its steps from the script. Outcomes are read from
// three places: the recorded requests, the texts the dialog last showed, and the credentials file.
// Verify also needs a ScriptedDownloader, which plays the mail feed and keeps what was sent to it.
class AccountDialogTest : public ShellFixture {
 protected:
  static void OpenDialog(const std::vector<Step>& steps) {
    sim::ScriptDialog(steps);
    RunMenuCommand(kCmdAccount);
  }
  // Reads the file afresh, so it gives what was really stored and not what the dialog shows. The
  // buffers hold 259 bytes and the terminating zero.
  static std::string Stored(bool password) {
    char username[260], pass[260];
    ReadSecurityData(username, pass);
    return password ? pass : username;
  }
};

TEST_F(AccountDialogTest, OkStoresAndReopeningShowsTheStoredAccount) {
  // No steps are needed to see the texts: the dialog fills its edits on opening, and here nothing
  // has been stored yet.
  OpenDialog({});
  EXPECT_TRUE(Recorded("dialog GMail Account owner=1"));
  auto shown = sim::LastDialogTexts();
  EXPECT_EQ(shown[kIdUsername], "");
  EXPECT_EQ(shown[kIdPassword], "");
  // Texts are keyed by control id; -1 is the label with the mail domain.
  EXPECT_EQ(shown[-1], "@gmail.com");

  OpenDialog({{Kind::kType, kIdUsername, "alice"}, {Kind::kType, kIdPassword, "s3cret pw"},
              {Kind::kCommand, kIdOk, ""}});
  EXPECT_EQ(Stored(false), "alice");
  EXPECT_EQ(Stored(true), "s3cret pw");
  EXPECT_EQ(ReadBytes(kSecurityFile).find("s3cret"), std::string::npos);

  // Opening again takes the account from the file, which closes the round trip from typing to
  // display.
  OpenDialog({});
  shown = sim::LastDialogTexts();
  EXPECT_EQ(shown[kIdUsername], "alice");
  EXPECT_EQ(shown[kIdPassword], "s3cret pw");
}

// Enter does nothing; the close box and Cancel (which Escape presses) end
// the dialog at once, storing nothing: the OK after them is never pressed.
TEST_F(AccountDialogTest, EnterDoesNothingWhileCloseAndCancelEndItStoringNothing) {
  ASSERT_TRUE(WriteSecurityData("bob", "old"));
  const std::string before = ReadBytes(kSecurityFile);
  for (const Step& end : {Step{Kind::kClose, 0, ""}, Step{Kind::kCommand, kIdCancel, ""}}) {
    SCOPED_TRACE(end.control_id);
    sim::ClearRequests();
    OpenDialog({{Kind::kType, kIdUsername, "mallory"}, {Kind::kType, kIdPassword, "new"},
                {Kind::kCommand, 1, ""},  // Enter: IDOK
                {Kind::kSnapshot, 0, ""},
                end,
                {Kind::kCommand, kIdOk, ""}});
    EXPECT_EQ(sim::DialogSnapshots().size(), 1u);  // Enter did not end it
    EXPECT_EQ(ReadBytes(kSecurityFile), before);
    EXPECT_FALSE(RecordedPrefix("message-box"));
    int ends = 0;
    for (const auto& r : sim::Requests()) ends += r == "dialog-end result=0";
    EXPECT_EQ(ends, 1);
  }
}

TEST_F(AccountDialogTest, OkWithEmptyEditsStoresEmptyCredentials) {
  ASSERT_TRUE(WriteSecurityData("bob", "old"));
  OpenDialog({{Kind::kType, kIdUsername, ""}, {Kind::kType, kIdPassword, ""}, {Kind::kCommand, kIdOk, ""}});
  const std::string bytes = ReadBytes(kSecurityFile);
  // The key and the two length fields take 4 bytes each, so 12 is the least a file can hold.
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));  // a user-name field of length 0
  EXPECT_EQ(Stored(false), "");
  EXPECT_EQ(Stored(true), "");
}

TEST_F(AccountDialogTest, OverlongTextIsCutTo259Characters) {
  const std::string long_name(300, 'n');
  OpenDialog({{Kind::kType, kIdUsername, long_name}, {Kind::kType, kIdPassword, std::string(400, 'p')},
              {Kind::kCommand, kIdOk, ""}});
  EXPECT_EQ(Stored(false), std::string(259, 'n'));
  EXPECT_EQ(Stored(true), std::string(259, 'p'));
}

TEST_F(AccountDialogTest, TheDomainLabelFollowsTheBuildSetting) {
  WriteBytes(kBuildSettingsFile, "mail_domain = @mail.example.test\n");
  // The file is written after the fixture was set up, so it must be loaded before the dialog opens
  // to have an effect.
  LoadBuildSettings();
  OpenDialog({});
  EXPECT_EQ(sim::LastDialogTexts()[-1], "@mail.example.test");
}

TEST_F(AccountDialogTest, VerifyChecksTheTypedCredentialsAndStoresNothing) {
  ScriptedDownloader downloader;
  ASSERT_TRUE(WriteSecurityData("stored", "stored-pw"));
  const std::string before = ReadBytes(kSecurityFile);
  struct Case {
    const char* document;  // null: the fetch leaves nothing
    const char* exit_status;  // empty: the stand-in copies the document
    const char* icon;
    const char* text;
  } cases[] = {
      {"<feed><fullcount>3</fullcount></feed>", "", "information", kVerifyOkText},
      {"<feed><fullcount>0</fullcount></feed>", "", "information", kVerifyOkText},
      {nullptr, "", "warning", "The account could not be checked:\n127.0.0.1 gave no unread count."},
      {nullptr, "10", "warning", "Authentication Failed!\nWrong user name or password."},
      {nullptr, "4", "warning", "The account could not be checked:\nthe certificate of 127.0.0.1 is not trusted."},
      {nullptr, "3", "warning", "The account could not be checked:\n127.0.0.1 cannot be reached."},
      {nullptr, "13", "warning", "The account could not be checked:\na proxy error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.document) {
      downloader.Serve("atom", c.document);
    } else {
      downloader.Withdraw("atom");
    }
    downloader.ExitWith("atom", c.exit_status);
    sim::ClearRequests();
    sim::ScriptDialog({{Kind::kType, kIdUsername, "typed"}, {Kind::kType, kIdPassword, "typed-pw"},
                       {Kind::kCommand, kIdVerify, ""}, {Kind::kWait, 0, ""}, {Kind::kClose, 0, ""}});
    RunMenuCommand(kCmdAccount);
    const std::string expected = std::string("message-box owner=") + std::to_string(sim::LastDialogId()) +
                                 " icon=" + c.icon + " title=Mail authentication text=" + c.text;
    EXPECT_TRUE(Recorded(expected)) << expected;
    EXPECT_EQ(ReadBytes("stdin_atom"), std::string("typed\0typed-pw\0", 15));
    EXPECT_EQ(ReadBytes(kSecurityFile), before);
  }
}

// Basic authentication cannot carry a ':' in the user name: verify says so
// without fetching, OK says so and stores nothing, and the dialog stays open.
TEST_F(AccountDialogTest, AUserNameWithAColonIsRefusedByVerifyAndOk) {
  ScriptedDownloader downloader;
  downloader.Serve("atom", "<fullcount>3</fullcount>");
  ASSERT_TRUE(WriteSecurityData("stored", "stored-pw"));
  const std::string before = ReadBytes(kSecurityFile);
  struct Case {
    int button;
    const char* icon;
    const char* title;
  } cases[] = {
      {kIdVerify, "warning", "Mail authentication"},
      {kIdOk, "error", "Windcourier [Error]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    sim::ClearRequests();
    OpenDialog({{Kind::kType, kIdUsername, "al:ice"}, {Kind::kType, kIdPassword, "pw"},
                {Kind::kCommand, c.button, ""}, {Kind::kClose, 0, ""}});
    const std::string expected = std::string("message-box owner=") + std::to_string(sim::LastDialogId()) +
                                 " icon=" + c.icon + " title=" + c.title + " text=" + kColonInNameText;
    EXPECT_TRUE(Recorded(expected)) << expected;
    EXPECT_FALSE(std::filesystem::exists("pid_atom")) << "nothing is fetched";
    EXPECT_EQ(ReadBytes(kSecurityFile), before);
    int ends = 0;
    for (const auto& r : sim::Requests()) ends += r == "dialog-end result=0";
    EXPECT_EQ(ends, 1);  // by the close only
  }
}

// A provider that takes app passwords has no browser sign-in: chosen in the
// list, its words say where to make one and "sign in" is disabled; with the
// other server chosen, "sign in" for such an address says the same in a
// box. Either way nothing is started and no page opens.
TEST_F(AccountDialogTest, SignInForAnAppPasswordProviderSaysWhereToMakeOne) {
  const MailProvider& gmail = *ProviderOfAddress("bob@gmail.com");
  struct Case {
    const char* ini;
    bool sign_in_enabled;
  } cases[] = {{"", false}, {"mail_feed_address = imaps://127.0.0.1:9993/\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteBytes(kBuildSettingsFile, c.ini);
    LoadBuildSettings();
    sim::ClearRequests();
    OpenDialog({{Kind::kType, kIdUsername, "bob@gmail.com"}, {Kind::kSnapshot, 0, ""},
                {Kind::kCommand, kIdSignIn, ""}, {Kind::kClose, 0, ""}});
    const sim::DialogSnapshot seen = sim::DialogSnapshots().at(0);
    EXPECT_EQ(seen.disabled.count(kIdSignIn) == 0, c.sign_in_enabled);
    if (!c.sign_in_enabled) {
      EXPECT_EQ(seen.texts.at(kIdProviderHint), ProviderHintText(&gmail));
    }
    const std::string expected = std::string("message-box owner=") + std::to_string(sim::LastDialogId()) +
                                 " icon=information title=" + kSignInTitle + " text=" + AppPasswordText(gmail);
    EXPECT_EQ(Recorded(expected), c.sign_in_enabled) << expected;
    for (const std::string& request : sim::Requests()) EXPECT_NE(request.rfind("open ", 0), 0u) << request;
    EXPECT_FALSE(std::filesystem::exists(kOAuthFile));
  }
}

// The device-code sign-in tells its code in words as soon as the downloader
// has it, while the sign-in goes on waiting; Cancel ends that wait: the
// downloader is ended and nothing is stored.
TEST_F(AccountDialogTest, TheDeviceCodeIsToldWhileTheSignInWaitsAndCancelEndsIt) {
  WriteBytes("http.dll",
             "#!/bin/sh\n"
             "cat >/dev/null\n"
             "echo \"$$\" > pid_token\n"
             "echo 'device https://login.example.test/device BCDF-GHJK 900'\n"
             "exec sleep 600\n");
  chmod("http.dll", 0755);
  WriteBytes(kBuildSettingsFile,
             "mail_feed_address = imaps://127.0.0.1:9/\nmail_domain = @outlook.test\noauth_client_id = c-1\n"
             "oauth_device_sign_in = 1\n");
  LoadBuildSettings();
  sim::ClearRequests();
  OpenDialog({{Kind::kType, kIdUsername, "alice"},
              {Kind::kCommand, kIdSignIn, ""},
              {Kind::kWait, 100, ""},
              {Kind::kCommand, kIdCancel, ""}});
  const std::string expected = std::string("message-box owner=") + std::to_string(sim::LastDialogId()) +
                               " icon=information title=" + kSignInTitle +
                               " text=" + DeviceCodeText("https://login.example.test/device", "BCDF-GHJK", 900);
  EXPECT_TRUE(Recorded(expected)) << expected;
  EXPECT_NE(expected.find("open https://login.example.test/device on any device"), std::string::npos);
  EXPECT_NE(expected.find("the code BCDF-GHJK."), std::string::npos);
  EXPECT_NE(expected.find("for 15 minutes"), std::string::npos);
  for (const std::string& request : sim::Requests()) EXPECT_NE(request.rfind("open ", 0), 0u) << request;
  // Cancelled: the stand-in downloader is ended soon after (bounded wait).
  const pid_t pid = static_cast<pid_t>(std::atol(ReadBytes("pid_token").c_str()));
  ASSERT_GT(pid, 0);
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = ::kill(pid, 0) != 0;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(ended) << "the sign-in's downloader outlived the dialog's Cancel";
  EXPECT_FALSE(std::filesystem::exists(kOAuthFile));
}

// What the polling thread posts about the account is told in one box, then
// the dialog opens showing the stored name (the password only where it still
// unseals); a second pass between frames tells nothing.
TEST_F(AccountDialogTest, AnAccountNoticeIsToldOnceAndOpensTheDialogWithTheStoredName) {
  setenv("XDG_CONFIG_HOME", (folder_.path() / "key-a").c_str(), 1);
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  char user[kCredentialBufferSize], pass[kCredentialBufferSize];
  const size_t stored = ReadSecurityData(user, pass).identity;
  struct Case {
    AccountNotice notice;
    const char* key_home;
    std::string text;
    const char* password_shown;
  } cases[] = {
      {{AccountNoticeKind::kPasswordUnreadable, "alice", "", "", stored}, "key-b", PasswordUnreadableText("alice"), ""},
      {{AccountNoticeKind::kServerChanged, "alice", "imap.new.test:993", "imap.old.test:993", stored}, "key-a",
       ServerChangedText("imap.new.test:993", "imap.old.test:993"), "pw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    setenv("XDG_CONFIG_HOME", (folder_.path() / c.key_home).c_str(), 1);
    sim::ClearRequests();
    PostAccountNotice(c.notice);
    sim::ScriptDialog({{Kind::kClose, 0, ""}});
    TellAccountNotice();
    const std::vector<std::string> seen = sim::Requests();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::string("message-box owner=0 icon=warning title=") + kAccountPromptTitle + " text=" + c.text);
    EXPECT_TRUE(RecordedPrefix("dialog GMail Account owner=1"));
    EXPECT_EQ(sim::LastDialogTexts()[kIdUsername], "alice");
    EXPECT_EQ(sim::LastDialogTexts()[kIdPassword], c.password_shown);
    sim::ClearRequests();
    TellAccountNotice();
    EXPECT_TRUE(sim::Requests().empty());
  }
  // The account was stored anew (the dialog's OK) while the notice waited:
  // it is about an account that is gone, and nothing is told.
  PostAccountNotice({AccountNoticeKind::kPasswordUnreadable, "alice", "", "", stored});
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  sim::ClearRequests();
  TellAccountNotice();
  EXPECT_TRUE(sim::Requests().empty());
  EXPECT_NE(PasswordUnreadableText("alice").find("enter the password again"), std::string::npos);
  EXPECT_NE(ServerChangedText("a.test:1", "b.test:2").find("Nothing is sent to a.test:1"), std::string::npos);
  unsetenv("XDG_CONFIG_HOME");
}

// A store that fails names the file that failed: the sealing key's or the
// account's, with its whole path; the dialog stays open.
TEST_F(AccountDialogTest, AFailedStoreNamesTheFileThatReallyFailed) {
  setenv("XDG_CONFIG_HOME", (folder_.path() / "keys").c_str(), 1);
  const std::filesystem::path key = folder_.path() / "keys/windcourier/seal.key";
  struct Case {
    std::filesystem::path blocked;  // a folder in place of this file
    std::filesystem::path named;
  } cases[] = {
      {key, key},
      {folder_.path() / kSecurityFile / "inside", std::filesystem::current_path() / kSecurityFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named.string());
    std::filesystem::remove_all(folder_.path() / "keys");
    std::filesystem::create_directories(c.blocked);
    sim::ClearRequests();
    OpenDialog({{Kind::kType, kIdUsername, "alice"}, {Kind::kType, kIdPassword, "pw"},
                {Kind::kCommand, kIdOk, ""}, {Kind::kClose, 0, ""}});
    const std::string expected = std::string("message-box owner=") + std::to_string(sim::LastDialogId()) +
                                 " icon=error title=Windcourier [Error] text=Unable to store the account.\nThe file \"" +
                                 c.named.string() + "\" could not be written.";
    EXPECT_TRUE(Recorded(expected)) << expected;
    std::filesystem::remove_all(c.blocked);
  }
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
