// TellAccountNotice: one box, then the account dialog as the menu opens it.
#include "shell/account_prompt.h"

#include "feeds/account_notice.h"
#include "feeds/oauth_account.h"
#include "platform/platform.h"
#include "settings/security_data.h"
#include "shell/popup_menu.h"

std::string PasswordUnreadableText(const std::string& user) {
  return "The stored password for \"" + user +
         "\" could not be read.\nIt was saved by another user or on another computer, or its key is lost or "
         "damaged.\nPlease enter the password again.";
}

std::string ServerChangedText(const std::string& host, const std::string& stored_host) {
  return "The mail server is now " + host + ", but the stored account belongs to " + stored_host +
         ".\nNothing is sent to " + host + " until you confirm the account with OK.";
}

std::string SignInNeededText(const std::string& user) {
  return "Windcourier can no longer sign in to the mail account \"" + user +
         "\": its sign-in was revoked or has expired.\nPlease sign in with the browser again.";
}

namespace {

// Whether the account the notice is about is still the stored one: the user
// may have stored another in the dialog while the notice waited.
bool StillStored(const AccountNotice& notice) {
  char username[kCredentialBufferSize] = {};
  char password[kCredentialBufferSize] = {};
  const StoredAccount account = ReadSecurityData(username, password);
  WipeSecret(username, sizeof username);
  WipeSecret(password, sizeof password);
  return account.state != AccountState::kNone && account.identity == notice.identity;
}

}  // namespace

void TellAccountNotice() {
  const AccountNotice notice = TakeAccountNotice();
  if (notice.kind == AccountNoticeKind::kNone) return;
  if (notice.kind == AccountNoticeKind::kSignInNeeded ? !SignsInWithBrowser() : !StillStored(notice)) return;
  const std::string text = notice.kind == AccountNoticeKind::kSignInNeeded         ? SignInNeededText(notice.user)
                           : notice.kind == AccountNoticeKind::kPasswordUnreadable ? PasswordUnreadableText(notice.user)
                                                                                   : ServerChangedText(notice.host, notice.stored_host);
  platform::ShowMessageBox(nullptr, text.c_str(), kAccountPromptTitle, platform::MessageIcon::kWarning);
  RunMenuCommand(kCmdAccount);
}
