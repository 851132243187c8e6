// The mail account dialog ("GMail Account"): it shows the stored
// credentials, verifies typed ones against the mail feed and stores them on
// OK. The platform runs the dialog from its layout; these are its rules.
#pragma once

#include <string>

#include "platform/platform.h"
#include "shell/account_dialog_layout.h"

constexpr const char* kVerifyTitle = "GMail authentication";
constexpr const char* kVerifyOkText = "Authentication OK!";
constexpr const char* kVerifyFailedText =
    "Authentication Failed!\nPlease recheck your credentials and your internet connection";
// Said by verify and OK for a user name holding ':', which basic
// authentication cannot carry; nothing is fetched or stored.
constexpr const char* kColonInNameText =
    "The user name cannot contain \":\".\nThe mail server would read what follows it as the password.";

// The text of the dialog's control nCtrlID, at most 259 characters, in a
// static buffer that stays valid until the next call (main thread only).
const char* GetDlgItemString(platform::WindowHandle hWnd, int nCtrlID);

// The label beside the user name: the mail address's domain, "@gmail.com"
// unless the build's "mail_domain" setting names another.
std::string MailDomainLabel();

// The dialog procedure. Init fills the edits from "data.bin"; OK stores the
// typed credentials and ends the dialog; verify checks the typed ones with
// CheckGMail and tells the result; close ends it storing nothing. Every other
// command (the Enter and Escape keys' among them) is ignored.
bool Options_Dialog_Function(platform::WindowHandle hwnd, platform::DialogMessage message, int control_id);
