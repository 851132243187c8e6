// TellAccountNotice: one box, then the account dialog as the menu opens it.
#include "shell/account_prompt.h"

#include "feeds/account_notice.h"
#include "platform/platform.h"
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

void TellAccountNotice() {
  const AccountNotice notice = TakeAccountNotice();
  if (notice.kind == AccountNoticeKind::kNone) return;
  const std::string text = notice.kind == AccountNoticeKind::kPasswordUnreadable
                               ? PasswordUnreadableText(notice.user)
                               : ServerChangedText(notice.host, notice.stored_host);
  platform::ShowMessageBox(nullptr, text.c_str(), kAccountPromptTitle, platform::MessageIcon::kWarning);
  RunMenuCommand(kCmdAccount);
}
