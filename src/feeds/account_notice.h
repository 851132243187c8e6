// What the polling thread has to tell the user about the stored mail
// account. The polling thread posts it; the main thread takes it, tells it in
// a box and opens the account dialog (src/shell/account_prompt.cpp).
#pragma once

#include <cstddef>
#include <string>

enum class AccountNoticeKind {
  kNone,
  kPasswordUnreadable,  // the stored password does not unseal: it must be entered again
  kServerChanged,       // the configured mail server is not the one the account was stored for
  kSignInNeeded,        // the issuer refused the browser sign-in (revoked, expired): sign in again
};

struct AccountNotice {
  AccountNoticeKind kind = AccountNoticeKind::kNone;
  std::string user;  // the stored user name
  std::string host;         // kServerChanged: the configured server, which was sent nothing
  std::string stored_host;  // kServerChanged: the server the account was stored for
  size_t identity = 0;      // the stored account's (StoredAccount::identity) it is about
};

// Any thread: replaces a notice not taken yet.
void PostAccountNotice(const AccountNotice& notice);
// The notice posted since the last take, once; kind kNone when there is none.
AccountNotice TakeAccountNotice();
