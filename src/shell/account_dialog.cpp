// Options_Dialog_Function and GetDlgItemString. Plain copies of the password
// live in zeroed fixed buffers and are wiped as soon as they are used.
#include "shell/account_dialog.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "common/program_state.h"
#include "feeds/checks.h"
#include "feeds/fetch.h"
#include "feeds/mail_providers.h"
#include "feeds/mail_watch.h"
#include "feeds/oauth_account.h"
#include "feeds/stop_signal.h"
#include "settings/build_settings.h"
#include "settings/security_data.h"
#include "shell/provider_choice.h"

namespace {

#define WC_DIALOG_TEXT_STATE(X) X(program_state::Type<char[kCredentialBufferSize]>, szGetString, )
WC_DIALOG_TEXT_STATE(WC_DEFINE_STATE)


// The verify check: CheckGMail on a worker thread, so that the dialog (and
// the bird, which the backend's modal loop runs) keep going while it waits for the downloader (or for a polling
// fetch that holds the feed's lock). The dialog's timer looks for its end;
// until then the dialog's buttons are disabled and verify says "checking".
// A dialog closed meanwhile leaves the worker to end alone (a sign-in is
// cancelled: it ends within a moment); its result is then told to no one.
struct VerifyCheck {
  // A check still running at the end (a test's, or a program ended another
  // way) is cut short and waited for.
  ~VerifyCheck() { FinishVerifyCheck(); }
  std::thread worker;
  std::atomic<bool> done{false};
  int result = -1;
  CheckFailure failure;
  bool tell = false;            // the result box belongs to the open dialog
  bool sign_in = false;         // the worker runs the browser sign-in, not verify
  std::string sign_in_failure;  // the sign-in's, in words
  SignInMonitor sign_in_monitor;  // its cancel, and its device code for the user
  bool telling_code = false;      // the device code's box is open
};
// A reset ends a check still running, as the end of the program does.
void Renew(VerifyCheck& check, VerifyCheck&&) {
  FinishVerifyCheck();
  check.done = false;
  check.result = -1;
  check.failure = CheckFailure();
  check.tell = false;
  check.sign_in = false;
  check.sign_in_failure.clear();
  check.sign_in_monitor.Reset();
  check.telling_code = false;
}

// The verify check, and the interval of the dialog's timer that looks for
// its end.
#define WC_ACCOUNT_DIALOG_STATE(X) \
  X(VerifyCheck, verify_check, )   \
  X(uint32_t, verify_timer_ms, 40)
WC_ACCOUNT_DIALOG_STATE(WC_DEFINE_STATE)

bool CheckRunning() { return verify_check.worker.joinable(); }

void ShowButtonsWaiting(platform::WindowHandle hwnd, bool waiting) {
  platform::SetDialogItemText(hwnd, kIdVerify, waiting ? kVerifyCheckingText : kVerifyButtonText);
  platform::EnableDialogItem(hwnd, kIdVerify, !waiting);
  platform::EnableDialogItem(hwnd, kIdOk, !waiting);
  platform::EnableDialogItem(hwnd, kIdSignIn, !waiting && ChosenProviderSignsIn(hwnd));
  if (waiting) {
    platform::StartDialogTimer(hwnd, verify_timer_ms);
  } else {
    platform::StopDialogTimer(hwnd);
  }
}

// Starts the check of the typed credentials; the worker owns its copies.
void StartVerifyCheck(platform::WindowHandle hwnd, const char* username, const char* password) {
  verify_check.done = false;
  verify_check.tell = true;
  verify_check.sign_in = false;
  verify_check.worker = std::thread([name = std::string(username), secret = std::string(password)]() mutable {
    verify_check.result = CheckGMail(name.c_str(), secret.c_str(), &verify_check.failure);
    WipeSecret(&secret);
    verify_check.done = true;
  });
  ShowButtonsWaiting(hwnd, true);
}

// Starts the browser sign-in for the typed address (the mail domain added
// to a bare name); the worker waits for the browser.
void StartSignIn(platform::WindowHandle hwnd, const char* username) {
  verify_check.done = false;
  verify_check.tell = true;
  verify_check.sign_in = true;
  verify_check.sign_in_monitor.Reset();
  verify_check.worker = std::thread([hint = MailLoginName(username, SpecOf(Feed::kMail).address)] {
    const bool signed_in = SignInWithBrowser(hint, &verify_check.sign_in_failure, &verify_check.sign_in_monitor);
    if (signed_in) RequestMailRecheck();  // the mail is asked with the new sign-in at once
    verify_check.result = signed_in ? 0 : -1;
    verify_check.done = true;
  });
  ShowButtonsWaiting(hwnd, true);
}

// On the dialog's timer: a device code the sign-in waits on is told at
// once, while the sign-in goes on (and while its box is open, the timer
// tells nothing more); once the check has ended, the buttons come back and
// the result is told.
void OnVerifyTimer(platform::WindowHandle hwnd) {
  if (!CheckRunning() || verify_check.telling_code) return;
  std::string words;
  if (verify_check.sign_in && verify_check.tell && verify_check.sign_in_monitor.TakeWords(&words)) {
    verify_check.telling_code = true;
    platform::ShowMessageBox(hwnd, words.c_str(), kSignInTitle, platform::MessageIcon::kInformation);
    verify_check.telling_code = false;
    return;
  }
  if (!verify_check.done) return;
  verify_check.worker.join();
  ShowButtonsWaiting(hwnd, false);
  if (!verify_check.tell) return;
  verify_check.tell = false;
  const std::string title = VerifyTitle();
  if (verify_check.sign_in) {
    const bool ok = verify_check.result == 0;
    platform::ShowMessageBox(hwnd, ok ? kSignInOkText : verify_check.sign_in_failure.c_str(), kSignInTitle,
                             ok ? platform::MessageIcon::kInformation : platform::MessageIcon::kWarning);
  } else if (verify_check.result < 0) {
    platform::ShowMessageBox(hwnd, VerifyFailedText(verify_check.failure).c_str(), title.c_str(),
                             platform::MessageIcon::kWarning);
  } else {
    platform::ShowMessageBox(hwnd, kVerifyOkText, title.c_str(), platform::MessageIcon::kInformation);
  }
}

// Close and Cancel: nothing is stored; a running check's result is told to
// no one.
void CloseStoringNothing(platform::WindowHandle hwnd) {
  if (CheckRunning()) {
    platform::StopDialogTimer(hwnd);
    verify_check.tell = false;
    if (verify_check.sign_in) verify_check.sign_in_monitor.Cancel();
  }
  platform::EndDialogBox(hwnd, 0);
}

// Copies both edits' texts into the two zeroed buffers.
void ReadEdits(platform::WindowHandle hwnd, char* username, char* password) {
  std::strncpy(username, GetDlgItemString(hwnd, kIdUsername), kCredentialBufferSize - 1);
  std::strncpy(password, GetDlgItemString(hwnd, kIdPassword), kCredentialBufferSize - 1);
  WipeSecret(szGetString, sizeof szGetString);
}

}  // namespace

WC_REGISTER_STATE(dialog_text, WC_DIALOG_TEXT_STATE)
WC_REGISTER_STATE(account_dialog, WC_ACCOUNT_DIALOG_STATE)

const char* GetDlgItemString(platform::WindowHandle hWnd, int nCtrlID) {
  std::memset(szGetString, 0, sizeof szGetString);
  char szText[kCredentialBufferSize] = {};
  platform::GetDialogItemText(hWnd, nCtrlID, szText, kCredentialBufferSize);
  std::memcpy(szGetString, szText, sizeof szText);
  WipeSecret(szText, sizeof szText);
  return szGetString;
}

std::string MailDomainLabel() { return MailDomain(); }

std::string VerifyFailedText(const CheckFailure& failure) {
  if (failure.cause == CheckCause::kLoginRefused) return "Authentication Failed!\nWrong user name or password.";
  const std::string words = CheckFailureText(failure);
  return "The account could not be checked:\n" + (words.empty() ? "no unread count came back" : words) + ".";
}

std::string MailProviderName() {
  const std::string host = HostNameOf(MailFeedAddress());
  const auto ends_with = [&host](const std::string& domain) {
    return host == domain ||
           (host.size() > domain.size() && host.compare(host.size() - domain.size() - 1, std::string::npos, "." + domain) == 0);
  };
  return ends_with("google.com") || ends_with("gmail.com") ? "GMail" : "Mail";
}

std::string AccountDialogCaption() {
  const std::string provider = MailProviderName();
  if (provider == "GMail") return "GMail Account";
  const std::string host = HostNameOf(MailFeedAddress());
  return host.empty() || host.find("://") != std::string::npos ? "Mail Account" : "Mail Account (" + host + ")";
}

std::string VerifyTitle() { return MailProviderName() + " authentication"; }

void SetVerifyTimerInterval(uint32_t interval_ms) { verify_timer_ms = interval_ms < 10u ? 10u : interval_ms; }

void FinishVerifyCheck() {
  if (!CheckRunning()) return;
  RequestStop();
  verify_check.worker.join();
  ClearStop();
  verify_check.tell = false;
}

std::string AppPasswordText(const MailProvider& provider) {
  return std::string(provider.name) + " takes an app password instead of the browser sign-in.\nMake one at " +
         provider.app_password_at + ", type it as the password and press OK.";
}

std::string StoreFailedText(const std::string& failed_file) {
  if (failed_file.empty()) return "Unable to store the account.\nThe system could not seal the password for this user.";
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(failed_file, error);
  return "Unable to store the account.\nThe file \"" + (error ? failed_file : path.string()) +
         "\" could not be written.";
}

bool Options_Dialog_Function(platform::WindowHandle hwnd, platform::DialogMessage message, int control_id) {
  char username[kCredentialBufferSize] = {};
  char password[kCredentialBufferSize] = {};
  std::string failed_file;
  switch (message) {
    case platform::DialogMessage::kInit:
      platform::SetDialogLabelText(hwnd, MailDomainLabel().c_str());
      ReadSecurityData(username, password);
      platform::SetDialogItemText(hwnd, kIdUsername, username);
      platform::SetDialogItemText(hwnd, kIdPassword, password);
      ShowProviderChoice(hwnd, username);
      // A check from a dialog closed before it ended still runs: this one
      // waits for it, and its result is told to no one.
      if (CheckRunning()) ShowButtonsWaiting(hwnd, true);
      break;
    case platform::DialogMessage::kClose:
      CloseStoringNothing(hwnd);
      break;
    case platform::DialogMessage::kTimer:
      OnVerifyTimer(hwnd);
      break;
    case platform::DialogMessage::kCommand:
      if (control_id == kIdCancel) {
        CloseStoringNothing(hwnd);
        break;
      }
      if (control_id == kIdProvider) {
        OnProviderChosen(hwnd, !CheckRunning());
        break;
      }
      if (CheckRunning()) break;  // the buttons wait for the check
      if (control_id == kIdOk) {
        ReadEdits(hwnd, username, password);
        // A refused name or a failed write keeps the dialog open, so nothing
        // typed is lost.
        if (std::strchr(username, ':')) {
          platform::ShowMessageBox(hwnd, kColonInNameText, "Windcourier [Error]", platform::MessageIcon::kError);
        } else if (!StoreChosenServer(hwnd)) {
          // Told in its box; the server comes first, so that the account
          // is bound to it.
        } else if (WriteSecurityData(username, password, &failed_file)) {
          // A password stored anew replaces a browser sign-in.
          if (password[0] != '\0') ForgetBrowserSignIn();
          RequestMailRecheck();  // a watch on the old account ends now
          platform::EndDialogBox(hwnd, 0);
        } else {
          platform::ShowMessageBox(hwnd, StoreFailedText(failed_file).c_str(), "Windcourier [Error]",
                                   platform::MessageIcon::kError);
        }
      } else if (control_id == kIdVerify) {
        ReadEdits(hwnd, username, password);
        if (std::strchr(username, ':')) {
          platform::ShowMessageBox(hwnd, kColonInNameText, VerifyTitle().c_str(), platform::MessageIcon::kWarning);
          break;
        }
        StartVerifyCheck(hwnd, username, password);
      } else if (control_id == kIdSignIn) {
        ReadEdits(hwnd, username, password);
        // A provider that takes app passwords has no browser sign-in here.
        const MailProvider* provider = ProviderOfAddress(MailLoginName(username, SpecOf(Feed::kMail).address));
        if (provider && provider->login == MailProvider::Login::kAppPassword) {
          platform::ShowMessageBox(hwnd, AppPasswordText(*provider).c_str(), kSignInTitle,
                                   platform::MessageIcon::kInformation);
          break;
        }
        if (!StoreChosenServer(hwnd)) break;  // the sign-in is for the chosen server
        StartSignIn(hwnd, username);
      }
      break;
  }
  WipeSecret(username, sizeof username);
  WipeSecret(password, sizeof password);
  return false;
}
