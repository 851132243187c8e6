// The mail account dialog as the platform shows it: caption, size and
// controls in dialog units. Its rules (what the controls do) live with the
// dialog procedure.
#pragma once

#include "platform/platform.h"

// The account dialog's control ids (commands and texts).
constexpr int kIdUsername = 1007;
constexpr int kIdPassword = 1008;
constexpr int kIdOk = 1009;
constexpr int kIdVerify = 1010;
constexpr int kIdSignIn = 1011;
constexpr const char* kSignInButtonText = "sign in";
// The provider choice list, and the words under it on how its logins go.
constexpr int kIdProvider = 1012;
constexpr int kIdProviderHint = 1013;
// Cancel, which the Escape key presses too.
constexpr int kIdCancel = platform::kDialogCancelId;

// The dialog's caption, size and controls in dialog units, in tab order: the
// user name's edit, the domain label, the two field labels, the password's
// edit, "OK", "verify", "sign in" (the browser sign-in) and "Cancel"; then
// the provider row under the password: its label, the choice list and the
// words on its login.
const platform::DialogLayout& AccountDialogLayout();
