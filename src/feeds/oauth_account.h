// The browser sign-in's tokens for the mail account (OAuth 2, XOAUTH2 at
// the IMAP server): the refresh token sealed for the user in "oauth.bin",
// as the password is in data.bin, and the access token in memory only. The
// downloader's token mode (http.dll --token) speaks to the issuer; its
// answer comes back on its standard output, never through a file.
#pragma once

#include <string>

constexpr const char* kOAuthFile = "oauth.bin";
// What the mail account's token lets the program do: read mail over IMAP,
// and keep signing in without the user (offline_access: a refresh token).
constexpr const char* kImapOAuthScope = "https://outlook.office.com/IMAP.AccessAsUser.All offline_access";

// Whether the stored account signs in with the browser: a refresh token is
// stored. Any thread.
bool SignsInWithBrowser();
// The user name the sign-in was made for; false when none unseals.
bool StoredSignInUser(std::string* user);

enum class AccessTokenState {
  kReady,         // the token is in token
  kSignInNeeded,  // the issuer refused the refresh token (revoked, expired): the user must sign in again
  kUnavailable,   // no token this time (no connection, the issuer did not answer); the next check tries again
};
// The access token for a login, refreshed first when it expires within a
// minute; a refreshed refresh token replaces the stored one. Once the
// issuer has refused the refresh token, no refresh is tried again until the
// next sign-in. The polling thread.
AccessTokenState AccessTokenForLogin(std::string* token);
// The server refused the access token: the next login refreshes it first.
void DropAccessToken();

// The browser sign-in for login_hint (the address the page proposes): runs
// the downloader's token mode, opens the page it names in the default
// browser and waits for the tokens (at most the sign-in's time; the stop
// signal ends it sooner). True once the refresh token is stored sealed;
// else false with what went wrong in failure, in words for the user. A
// worker thread.
bool SignInWithBrowser(const std::string& login_hint, std::string* failure);
// Removes the stored sign-in: the account logs in with its password again.
void ForgetBrowserSignIn();
