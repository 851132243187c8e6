// The account dialog's layout: what the backends build the dialog from (the
// win32 backend's dialog resource is made to match it, and checked against it).
#include "shell/account_dialog_layout.h"

const platform::DialogLayout& AccountDialogLayout() {
  using Kind = platform::DialogControl::Kind;
  static const platform::DialogControl kControls[] = {
      {Kind::kEdit, kIdUsername, "", 45, 2, 80, 12, true},
      {Kind::kLabel, platform::kNoControlId, "@gmail.com", 126, 4, 38, 12, false},
      {Kind::kLabel, platform::kNoControlId, "Username:", 10, 4, 35, 8, false},
      {Kind::kLabel, platform::kNoControlId, "Password:", 11, 18, 34, 8, false},
      {Kind::kPasswordEdit, kIdPassword, "", 45, 16, 80, 12, false},
      {Kind::kButton, kIdOk, "OK", 9, 73, 49, 15, false},
      {Kind::kButton, kIdVerify, "verify", 128, 16, 30, 12, false},
      {Kind::kButton, kIdSignIn, kSignInButtonText, 63, 73, 49, 15, false},
      {Kind::kButton, kIdCancel, "Cancel", 117, 73, 49, 15, false},
      {Kind::kLabel, platform::kNoControlId, "Provider:", 10, 33, 35, 8, false},
      {Kind::kChoice, kIdProvider, "", 45, 31, 113, 80, false},
      {Kind::kLabel, kIdProviderHint, "", 10, 46, 155, 24, false},
  };
  static const platform::DialogLayout kLayout{platform::ProgramDialog::kAccount, "GMail Account", 175, 91, kControls,
                                              static_cast<int>(sizeof kControls / sizeof kControls[0])};
  return kLayout;
}
