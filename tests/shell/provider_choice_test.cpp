// The account dialog's provider list: what it offers and chooses at first,
// the words and the "sign in" state of each choice, and the server OK
// stores in windcourier.ini for the next check.
#include "shell/provider_choice.h"

#include <filesystem>
#include <vector>

#include "../feeds/scripted_downloader.h"
#include "feeds/mail_watch.h"
#include "settings/security_data.h"
#include "shell/account_dialog.h"
#include "shell/popup_menu.h"
#include "shell_fixture.h"

namespace {

using Step = sim::DialogStep;
using Kind = sim::DialogStep::Kind;

constexpr const char* kOutlook = "Outlook.com / Microsoft 365";
const std::vector<std::string> kProviderItems{kOutlook, "Gmail", "Yahoo Mail", "iCloud Mail", "Fastmail"};

class ProviderChoiceTest : public ShellFixture {
 protected:
  static void UseSettings(const std::string& ini) {
    WriteBytes(kBuildSettingsFile, ini);
    LoadBuildSettings(kBuildSettingsFile);
  }
  static sim::DialogChoiceList Shown() { return sim::LastDialogChoices()[kIdProvider]; }
  static std::vector<std::string> Items(const std::string& other) {
    std::vector<std::string> items = kProviderItems;
    items.push_back(other);
    return items;
  }
};

// The configured server chooses; only with the built-in address does the
// stored address's domain choose first. A server no provider has is named.
TEST_F(ProviderChoiceTest, ChoosesTheConfiguredServersProviderOrTheAddresssDomain) {
  struct Case {
    const char* ini;
    const char* stored_user;
    const char* chosen;
    const char* other;
  } cases[] = {
      {"", "alice", "Gmail", "Other (windcourier.ini)"},
      {"", "bob@Hotmail.com", kOutlook, "Other (windcourier.ini)"},
      {"mail_feed_address = imaps://imap.mail.me.com/\n", "bob@outlook.com", "iCloud Mail", "Other (windcourier.ini)"},
      {"mail_feed_address = https://mail.google.com/mail/feed/atom\n", "bob@yahoo.com", "Gmail",
       "Other (windcourier.ini)"},
      {"mail_feed_address = imaps://outlook.office365.com:993/\n", "x", kOutlook, "Other (windcourier.ini)"},
      {"mail_feed_address = imaps://mail.example.test/\n", "bob@gmail.com", "Other: mail.example.test (windcourier.ini)",
       "Other: mail.example.test (windcourier.ini)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ini) + c.stored_user);
    UseSettings(c.ini);
    ASSERT_TRUE(WriteSecurityData(c.stored_user, "pw"));
    sim::ScriptDialog({});
    RunMenuCommand(kCmdAccount);
    const sim::DialogChoiceList shown = Shown();
    EXPECT_EQ(shown.items, Items(c.other));
    ASSERT_GE(shown.chosen, 0);
    EXPECT_EQ(shown.items[static_cast<size_t>(shown.chosen)], c.chosen);
  }
}

// Each choice shows how its logins go; "sign in" is enabled for the browser
// sign-in and the other server only.
TEST_F(ProviderChoiceTest, EachChoiceTellsHowItLogsInAndEnablesSignInWhereItApplies) {
  struct Case {
    const char* item;
    bool sign_in;
    std::vector<std::string> words;
  } cases[] = {
      {kOutlook, true, {"browser sign-in", "\"sign in\""}},
      {"Gmail", false, {"app password", "Google Account, Security, 2-Step Verification, App passwords"}},
      {"Yahoo Mail", false, {"app password", "Generate app password"}},
      {"iCloud Mail", false, {"app password", "App-Specific Passwords"}},
      {"Fastmail", false, {"app password", "Manage app passwords"}},
      {"Other (windcourier.ini)", true, {"windcourier.ini", "user name and password"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    sim::ScriptDialog({{Kind::kChoose, kIdProvider, c.item}, {Kind::kSnapshot, 0, ""}});
    RunMenuCommand(kCmdAccount);
    const sim::DialogSnapshot seen = sim::DialogSnapshots().at(0);
    EXPECT_EQ(seen.disabled.count(kIdSignIn) == 0, c.sign_in);
    const std::string& hint = seen.texts.at(kIdProviderHint);
    for (const std::string& word : c.words) EXPECT_NE(hint.find(word), std::string::npos) << hint;
  }
}

// "sign in" stays as the choice says once a verify check has ended.
TEST_F(ProviderChoiceTest, AfterAVerifyCheckSignInFollowsTheChoice) {
  ScriptedDownloader downloader;
  downloader.Serve("atom", "<feed><fullcount>1</fullcount></feed>");
  for (const char* item : {"Gmail", kOutlook}) {
    SCOPED_TRACE(item);
    sim::ScriptDialog({{Kind::kChoose, kIdProvider, item}, {Kind::kType, kIdUsername, "u"},
                       {Kind::kCommand, kIdVerify, ""}, {Kind::kWait, 0, ""}, {Kind::kSnapshot, 0, ""}});
    RunMenuCommand(kCmdAccount);
    ASSERT_EQ(sim::DialogSnapshots().size(), 1u);
    EXPECT_EQ(sim::DialogSnapshots()[0].disabled.count(kIdSignIn), item == kOutlook ? 0u : 1u);
    EXPECT_EQ(sim::DialogSnapshots()[0].disabled.count(kIdVerify), 0u) << "the check has ended";
  }
}

// OK with Outlook chosen: windcourier.ini names its server, every other
// line kept, the next lookups see it, and the account is bound to it.
TEST_F(ProviderChoiceTest, OkStoresTheChosenProvidersServerForTheNextCheck) {
  UseSettings("# my settings\r\nlog = 1\r\n# mail_feed_address = https://old.test/\r\n");
  sim::ScriptDialog({{Kind::kType, kIdUsername, "bob@outlook.com"}, {Kind::kChoose, kIdProvider, kOutlook},
                     {Kind::kSnapshot, 0, ""}, {Kind::kCommand, kIdOk, ""}});
  RunMenuCommand(kCmdAccount);
  EXPECT_EQ(sim::DialogSnapshots().at(0).disabled.count(kIdSignIn), 0u);
  EXPECT_TRUE(Recorded("dialog-end result=0"));
  EXPECT_EQ(ReadBytes(kBuildSettingsFile),
            "# my settings\r\nlog = 1\r\n# mail_feed_address = https://old.test/\r\n"
            "mail_feed_address = imaps://outlook.office365.com/\r\n"
            "mail_inbox_address = https://outlook.live.com/mail/\r\n");
  EXPECT_EQ(MailFeedAddress(), "imaps://outlook.office365.com/");
  EXPECT_EQ(MailInboxAddress(), "https://outlook.live.com/mail/");
  EXPECT_EQ(LogSetting(), 1);
  EXPECT_EQ(ConfiguredCredentialHost(), CredentialHostOf("imaps://outlook.office365.com/"));
  char user[kCredentialBufferSize], pass[kCredentialBufferSize];
  EXPECT_EQ(ReadSecurityData(user, pass).host, ConfiguredCredentialHost());
  EXPECT_TRUE(TakeMailRecheck());
}

// The web inbox follows the provider where it is one of the providers'
// (the built-in one is Gmail's); an inbox of the user's own stays.
TEST_F(ProviderChoiceTest, TheWebInboxFollowsTheProviderUnlessTheUserSetOne) {
  struct Case {
    const char* ini;
    const char* item;
    const char* inbox;
  } cases[] = {
      {"", "Yahoo Mail", "https://mail.yahoo.com/"},
      {"mail_feed_address = imaps://imap.mail.yahoo.com/\nmail_inbox_address = https://mail.yahoo.com/\n", "Gmail",
       "https://mail.google.com/mail/"},
      {"mail_inbox_address = https://webmail.example.test/\n", "Fastmail", "https://webmail.example.test/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    UseSettings(c.ini);
    sim::ScriptDialog({{Kind::kChoose, kIdProvider, c.item}, {Kind::kCommand, kIdOk, ""}});
    RunMenuCommand(kCmdAccount);
    EXPECT_EQ(MailInboxAddress(), c.inbox);
    EXPECT_EQ(ProviderOfServer(MailFeedAddress())->name, std::string(c.item));
  }
}

// The other server, or the provider already configured, leaves the file
// as it is (also a file there is none of).
TEST_F(ProviderChoiceTest, TheOtherServerOrTheSameProviderLeavesTheFileAlone) {
  struct Case {
    const char* ini;
    const char* item;
  } cases[] = {
      {"mail_feed_address = imaps://mail.example.test/  # mine\n", "Other: mail.example.test (windcourier.ini)"},
      {"mail_feed_address=imaps://imap.gmail.com:993/\n", "Gmail"},
      {nullptr, "Gmail"},
      {nullptr, "Other (windcourier.ini)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    std::filesystem::remove(kBuildSettingsFile);
    if (c.ini) UseSettings(c.ini);
    if (!c.ini) LoadBuildSettings(kBuildSettingsFile);
    const std::string address = MailFeedAddress();
    sim::ClearRequests();
    sim::ScriptDialog({{Kind::kChoose, kIdProvider, c.item}, {Kind::kCommand, kIdOk, ""}});
    RunMenuCommand(kCmdAccount);
    EXPECT_TRUE(Recorded("dialog-end result=0"));
    if (c.ini) {
      EXPECT_EQ(ReadBytes(kBuildSettingsFile), c.ini);
    } else {
      EXPECT_FALSE(std::filesystem::exists(kBuildSettingsFile));
    }
    EXPECT_EQ(MailFeedAddress(), address);
  }
}

// A settings file that cannot be written or read is told in words; the
// dialog stays open, and neither the file nor the account changes.
TEST_F(ProviderChoiceTest, ASettingsFileThatCannotBeWrittenIsToldAndNothingIsLost) {
  ASSERT_TRUE(WriteSecurityData("stored", "stored-pw"));
  const std::string account = ReadBytes(kSecurityFile);
  WriteBytes("a-file", "x");
  std::filesystem::create_directory("folder.ini");
  struct Case {
    const char* loaded;
    const char* write_place;
    std::string words;
  } cases[] = {
      {kBuildSettingsFile, "a-file/windcourier.ini",
       StoreFailedText((std::filesystem::current_path() / "a-file/windcourier.ini").string())},
      {"folder.ini", kBuildSettingsFile,
       "Unable to store the account.\nThe file \"" + (std::filesystem::current_path() / "folder.ini").string() +
           "\" could not be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    WriteBytes(kBuildSettingsFile, "log = 1\n");
    LoadBuildSettings(c.loaded);
    SetBuildSettingsWritePlace(c.write_place);
    sim::ClearRequests();
    sim::ScriptDialog({{Kind::kType, kIdUsername, "bob@outlook.com"}, {Kind::kType, kIdPassword, "new"},
                       {Kind::kChoose, kIdProvider, kOutlook}, {Kind::kCommand, kIdOk, ""},
                       {Kind::kSnapshot, 0, ""}});
    RunMenuCommand(kCmdAccount);
    EXPECT_TRUE(Recorded("message-box owner=" + std::to_string(sim::LastDialogId()) +
                         " icon=error title=Windcourier [Error] text=" + c.words));
    EXPECT_EQ(sim::DialogSnapshots().size(), 1u) << "the dialog stayed open";
    EXPECT_EQ(sim::DialogSnapshots().at(0).texts.at(kIdUsername), "bob@outlook.com");
    EXPECT_EQ(ReadBytes(kBuildSettingsFile), "log = 1\n");
    EXPECT_EQ(ReadBytes(kSecurityFile), account);
    EXPECT_EQ(MailFeedAddress(), "https://mail.google.com/mail/feed/atom");
  }
}

}  // namespace
