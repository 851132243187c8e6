// The browser sign-in's tokens for the mail account (OAuth 2, XOAUTH2 at
// the IMAP server): the refresh token sealed for the user in "oauth.bin",
// as the password is in data.bin, and the access token in memory only. The
// downloader's token mode (http.dll --token) speaks to the issuer; its
// answer comes back on its standard output, never through a file.
#pragma once

#include <atomic>
#include <mutex>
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

// What a sign-in on a worker thread shares with the window that started it:
// the window's cancel, and the device code's words for the user.
class SignInMonitor {
 public:
  // Ends the sign-in's wait (the window closed); it then fails.
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }
  // The words the sign-in has for the user while it waits; each is taken once.
  void Tell(const std::string& words);
  bool TakeWords(std::string* words);
  // Ready for the next sign-in.
  void Reset();

 private:
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::string words_;
};

// What the device-code sign-in tells the user to do.
std::string DeviceCodeText(const std::string& address, const std::string& code, long seconds);

// The browser sign-in for login_hint (the address the page proposes): runs
// the downloader's token mode, opens the page it names in the default
// browser and waits for the tokens (at most the sign-in's time; the stop
// signal and the monitor's cancel end it sooner). Where no browser can be
// started here, or oauth_device_sign_in asks for it, it is the device-code
// sign-in instead: the code and its address go to the monitor's words (to
// be entered on any device) at once, and the wait lasts as long as the code
// (at most kDeviceSignInLongestWaitS). True once the refresh token is stored
// sealed; else false with what went wrong in failure, in words for the
// user. A worker thread.
bool SignInWithBrowser(const std::string& login_hint, std::string* failure, SignInMonitor* monitor = nullptr);
// Removes the stored sign-in: the account logs in with its password again.
void ForgetBrowserSignIn();
