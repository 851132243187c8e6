// The account dialog on the real program: how it opens, verify against the
// loopback mail server with the right and a wrong password, OK storing the
// account with the password sealed, reopening showing the name, and the
// close box, Enter and Escape storing nothing.
#include <gtest/gtest.h>

#include "../wine/probe.h"
#include "account_steps.h"
#include "tray_args.h"
#include "tray_probe.h"

namespace {

constexpr const char* kFailedText = "Authentication Failed!\nWrong user name or password.";

// One run of the program serves the whole suite, and the tests build on each other in the order
// they are written: the first two expect "data.bin" to be empty, and the last one fills it. Each
// test closes its dialog before it ends, so the next can open a new one from the menu.
class AccountDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // All of this has to be in place before the program starts. With both stored files gone it
    // begins without an account, and the feed document reports 0 unread.
    tray::WriteBuildSettings(tray::port);
    tray::RemoveDistFile("settings.bin");
    tray::RemoveDistFile("data.bin");
    tray::WriteFile(tray::docs_dir + "\\atom", "<feed><fullcount>0</fullcount></feed>\n");
    bird_ = tray::StartProgram(&running_);
  }
  static void TearDownTestSuite() { program::Stop(&running_); }
  // A failed start leaves bird_ null; the assertion here then fails each test before its body
  // runs.
  void SetUp() override { ASSERT_NE(bird_, nullptr) << "the program's window did not appear"; }

  static program::Running running_;
  static HWND bird_;
};

program::Running AccountDialog::running_;
HWND AccountDialog::bird_ = nullptr;

TEST_F(AccountDialog, OpensEmptyWithTheDomainLabelIgnoresEnterAndClosesOnEscape) {
  // Without an account nothing is checked and nothing failed: no red picture.
  EXPECT_TRUE(probe::WaitUntil([] { return tray::TrayIconPicture() == tray::TrayPicture::kLogged; }, 10000, 100));
  HWND dialog = tray::OpenAccountDialog(bird_, running_);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(tray::EditText(dialog, tray::kIdUsername), "");
  EXPECT_EQ(tray::EditText(dialog, tray::kIdPassword), "");
  const std::string texts = program::ChildTexts(dialog);
  for (const char* label : {"@gmail.com", "Username:", "Password:", "OK", "verify", "Cancel"}) {
    EXPECT_NE(texts.find(label), std::string::npos) << label << " in " << texts;
  }
  const LONG_PTR ex = ::GetWindowLongPtrA(dialog, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(::GetWindowLongPtrA(::GetDlgItem(dialog, 1009), GWL_STYLE) & BS_DEFPUSHBUTTON);
  tray::SetEditText(dialog, tray::kIdUsername, "typed");
  tray::SaveScreen("account-dialog");
  auto press = [&](WPARAM key) {
    ::PostMessageA(::GetDlgItem(dialog, tray::kIdUsername), WM_KEYDOWN, key, 1);
    ::PostMessageA(::GetDlgItem(dialog, tray::kIdUsername), WM_KEYUP, key, 0xC0000001);
  };
  press(VK_RETURN);
  probe::Pump(700);
  EXPECT_TRUE(::IsWindowVisible(dialog)) << "Enter closed the dialog";
  press(VK_ESCAPE);
  EXPECT_TRUE(tray::WaitForGone(dialog, 5000)) << "Escape did not close the dialog";
  EXPECT_TRUE(tray::ReadDistFile("data.bin").empty()) << "Escape stores nothing";
}

// The provider list as the user drives it with the keyboard: the server of
// the test's windcourier.ini is chosen at first; Outlook enables "sign in"
// and names the browser sign-in, Gmail disables it and names the app
// password. Escape then stores nothing.
TEST_F(AccountDialog, TheProviderListTellsHowEachLogsInAndEnablesSignInWhereItApplies) {
  HWND dialog = tray::OpenAccountDialog(bird_, running_);
  ASSERT_NE(dialog, nullptr);
  HWND choice = ::GetDlgItem(dialog, 1012);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(::SendMessageW(choice, CB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(::SendMessageW(choice, CB_GETCURSEL, 0, 0), 5);
  const auto hint = [dialog] {
    char text[512] = "";
    ::GetDlgItemTextA(dialog, 1013, text, sizeof text);
    return std::string(text);
  };
  EXPECT_NE(hint().find("windcourier.ini"), std::string::npos) << hint();
  const auto press = [choice](WPARAM key) {
    ::PostMessageA(choice, WM_KEYDOWN, key, 1);
    ::PostMessageA(choice, WM_KEYUP, key, 0xC0000001);
    probe::Pump(300);
  };
  struct Case {
    WPARAM key;
    int chosen;
    const char* words;
    bool sign_in;
  } cases[] = {{VK_HOME, 0, "browser sign-in", true}, {VK_DOWN, 1, "app password", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    press(c.key);
    EXPECT_EQ(::SendMessageW(choice, CB_GETCURSEL, 0, 0), c.chosen);
    EXPECT_TRUE(probe::WaitUntil([&] { return hint().find(c.words) != std::string::npos; }, 5000, 50)) << hint();
    EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(dialog, 1011)) != FALSE, c.sign_in);
  }
  tray::SaveScreen("account-dialog-provider");
  ::PostMessageA(choice, WM_KEYDOWN, VK_ESCAPE, 1);
  ::PostMessageA(choice, WM_KEYUP, VK_ESCAPE, 0xC0000001);
  EXPECT_TRUE(tray::WaitForGone(dialog, 5000)) << "Escape did not close the dialog";
}

TEST_F(AccountDialog, VerifyChecksTheTypedCredentialsAgainstTheMailServer) {
  HWND dialog = tray::OpenAccountDialog(bird_, running_);
  ASSERT_NE(dialog, nullptr);
  tray::SetEditText(dialog, tray::kIdUsername, "alice");
  tray::SetEditText(dialog, tray::kIdPassword, "pw d");
  EXPECT_EQ(tray::Verify(dialog, running_), "Authentication OK!");
  // Only the password changes between the two checks, so the name cannot be the cause of the
  // second answer.
  tray::SetEditText(dialog, tray::kIdPassword, "wrong");
  EXPECT_EQ(tray::Verify(dialog, running_), kFailedText);
  EXPECT_TRUE(::IsWindowVisible(dialog));
  ::PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(tray::WaitForGone(dialog, 5000));
  EXPECT_TRUE(tray::ReadDistFile("data.bin").empty()) << "verify stores nothing";
}

// Letters beyond ASCII stay what was typed: the edits give them back, and
// verify sends them as UTF-8, which is what the mail server knows.
TEST_F(AccountDialog, NonAsciiCredentialsKeepEveryLetter) {
  HWND dialog = tray::OpenAccountDialog(bird_, running_);
  ASSERT_NE(dialog, nullptr);
  const std::string user = "j\xc3\xb6rg", password = "p\xc3\xa4ssw\xc3\xb6rd-1";
  tray::SetEditText(dialog, tray::kIdUsername, user);
  tray::SetEditText(dialog, tray::kIdPassword, password);
  EXPECT_EQ(tray::EditText(dialog, tray::kIdUsername), user);
  EXPECT_EQ(tray::Verify(dialog, running_), "Authentication OK!");
  ::PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(tray::WaitForGone(dialog, 5000));
}

TEST_F(AccountDialog, OkStoresTheAccountSealedAndReopeningShowsIt) {
  ASSERT_TRUE(tray::StoreAccount(bird_, running_, "alice", "pw d"));
  const std::string stored = tray::ReadDistFile("data.bin");
  // At least 17 bytes, which also keeps the substr(4, 4) below within the string; it throws when
  // its start lies past the end.
  ASSERT_GE(stored.size(), 12u + 5u);
  // The length 4 is passed explicitly because the literal contains zero bytes: without it the
  // string would end after \x05. The name's 5 letters are expected as a little-endian 32-bit
  // number.
  EXPECT_EQ(stored.substr(4, 4), std::string("\x05\x00\x00\x00", 4));  // the name's length
  EXPECT_EQ(stored.find("pw d"), std::string::npos);
  EXPECT_EQ(stored.find("alice"), std::string::npos);

  HWND dialog = tray::OpenAccountDialog(bird_, running_);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(tray::EditText(dialog, tray::kIdUsername), "alice");
  // What is typed and then closed away is not stored.
  tray::SetEditText(dialog, tray::kIdUsername, "mallory");
  ::PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(tray::WaitForGone(dialog, 5000));
  EXPECT_EQ(tray::ReadDistFile("data.bin"), stored);
}

// A name beyond ASCII is stored as its UTF-8 bytes and shown again as typed.
TEST_F(AccountDialog, ANonAsciiAccountIsStoredAsUtf8AndReopensAsTyped) {
  const std::string user = "j\xc3\xb6rg";
  ASSERT_TRUE(tray::StoreAccount(bird_, running_, user, "p\xc3\xa4ssw\xc3\xb6rd-1"));
  const std::string stored = tray::ReadDistFile("data.bin");
  ASSERT_GE(stored.size(), 12u + 5u);
  EXPECT_EQ(stored.substr(4, 4), std::string("\x05\x00\x00\x00", 4));  // the name's length in bytes
  HWND dialog = tray::OpenAccountDialog(bird_, running_);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(tray::EditText(dialog, tray::kIdUsername), user);
  ::PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(tray::WaitForGone(dialog, 5000));
}

}  // namespace
