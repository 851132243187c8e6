// Telling the user, on the main thread, what the polling thread found wrong
// with the stored account, and opening the account dialog to put it right.
#pragma once

#include <string>

constexpr const char* kAccountPromptTitle = "Windcourier [mail account]";

// The box text for the two account notices.
std::string PasswordUnreadableText(const std::string& user);
std::string ServerChangedText(const std::string& host, const std::string& stored_host);
std::string SignInNeededText(const std::string& user);

// Main thread, between two frames: tells a notice the polling thread posted
// (feeds/account_notice.h) in a box, then opens the account dialog, which
// shows the stored user name. Nothing when no notice is pending, or when the
// account it is about has been stored anew since.
void TellAccountNotice();
