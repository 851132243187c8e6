// The mail account dialog ("GMail Account", or "Mail Account (host)"): it shows the stored
// credentials, verifies typed ones against the mail feed and stores them on
// OK. The platform runs the dialog from its layout; these are its rules.
#pragma once

#include <cstdint>
#include <string>

#include "feeds/mail_providers.h"
#include "feeds/check_failure.h"
#include "platform/platform.h"
#include "shell/account_dialog_layout.h"

constexpr const char* kVerifyOkText = "Authentication OK!";
// Verify's box when the check found no count, naming the cause: a refused
// login is "Authentication Failed!" and the words; any other cause says the
// account could not be checked, and why.
std::string VerifyFailedText(const CheckFailure& failure);
// The provider of the configured mail feed as the dialog and the menu name
// it: "GMail" for Google's servers, else "Mail".
std::string MailProviderName();
// The dialog's caption: "GMail Account", or "Mail Account (host)" naming
// the configured server.
std::string AccountDialogCaption();
// The title of verify's boxes: "<provider> authentication".
std::string VerifyTitle();
// The verify button's text, and its text while a check runs.
constexpr const char* kVerifyButtonText = "verify";
constexpr const char* kVerifyCheckingText = "checking";
// What the browser sign-in tells in its box.
constexpr const char* kSignInTitle = "Browser sign-in";
constexpr const char* kSignInOkText =
    "You are signed in.\nWindcourier now logs in to the mail server with this sign-in.";
// Said by "sign in" for an address of a provider that takes app passwords.
std::string AppPasswordText(const MailProvider& provider);
// Said by verify and OK for a user name holding ':', which basic
// authentication cannot carry; nothing is fetched or stored.
constexpr const char* kColonInNameText =
    "The user name cannot contain \":\".\nThe mail server would read what follows it as the password.";

// Said by OK when the account could not be stored, naming what failed: the
// file (WriteSecurityData's failed_file, made absolute), or the system's
// sealing when failed_file is empty.
std::string StoreFailedText(const std::string& failed_file);

// The text of the dialog's control nCtrlID, at most 259 characters, in a
// static buffer that stays valid until the next call (main thread only).
const char* GetDlgItemString(platform::WindowHandle hWnd, int nCtrlID);

// The label beside the user name: the mail address's domain, "@gmail.com"
// unless the build's "mail_domain" setting names another.
std::string MailDomainLabel();

// The dialog procedure. Init fills the edits from "data.bin" and the
// provider list (provider_choice.h); OK stores the chosen provider's server
// and the typed credentials and ends the dialog; verify checks the typed ones with
// CheckGMail on a worker thread and tells the result once it has ended
// (meanwhile the buttons wait, and the dialog's timer runs the bird's
// frames); close and Cancel (the Escape key's command) end it storing
// nothing, also during a check. Every other command (the Enter key's among
// them) is ignored.
bool Options_Dialog_Function(platform::WindowHandle hwnd, platform::DialogMessage message, int control_id);

// How often the dialog's timer looks for the end of a verify check (the
// frame loop's interval); 40 ms by default, 10 at least.
void SetVerifyTimerInterval(uint32_t interval_ms);

// Waits for a verify check still running (from a dialog closed before it
// ended), cutting its fetch short; for the program's end.
void FinishVerifyCheck();
