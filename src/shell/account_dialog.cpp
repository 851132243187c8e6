// Options_Dialog_Function and GetDlgItemString. Plain copies of the password
// live in zeroed fixed buffers and are wiped as soon as they are used.
#include "shell/account_dialog.h"

#include <cstring>
#include <string>

#include "feeds/checks.h"
#include "settings/build_settings.h"
#include "settings/security_data.h"

namespace {

char szGetString[kCredentialBufferSize];

constexpr const char* kStoreFailedText =
    "Unable to store the account.\nThe file \"data.bin\" could not be written.";

// Copies both edits' texts into the two zeroed buffers.
void ReadEdits(platform::WindowHandle hwnd, char* username, char* password) {
  std::strncpy(username, GetDlgItemString(hwnd, kIdUsername), kCredentialBufferSize - 1);
  std::strncpy(password, GetDlgItemString(hwnd, kIdPassword), kCredentialBufferSize - 1);
  WipeSecret(szGetString, sizeof szGetString);
}

}  // namespace

const char* GetDlgItemString(platform::WindowHandle hWnd, int nCtrlID) {
  std::memset(szGetString, 0, sizeof szGetString);
  char szText[kCredentialBufferSize] = {};
  platform::GetDialogItemText(hWnd, nCtrlID, szText, kCredentialBufferSize);
  std::memcpy(szGetString, szText, sizeof szText);
  WipeSecret(szText, sizeof szText);
  return szGetString;
}

std::string MailDomainLabel() { return MailDomain(); }

bool Options_Dialog_Function(platform::WindowHandle hwnd, platform::DialogMessage message, int control_id) {
  char username[kCredentialBufferSize] = {};
  char password[kCredentialBufferSize] = {};
  switch (message) {
    case platform::DialogMessage::kInit:
      platform::SetDialogLabelText(hwnd, MailDomainLabel().c_str());
      ReadSecurityData(username, password);
      platform::SetDialogItemText(hwnd, kIdUsername, username);
      platform::SetDialogItemText(hwnd, kIdPassword, password);
      break;
    case platform::DialogMessage::kClose:
      platform::EndDialogBox(hwnd, 0);
      break;
    case platform::DialogMessage::kCommand:
      if (control_id == kIdOk) {
        ReadEdits(hwnd, username, password);
        // A refused name or a failed write keeps the dialog open, so nothing
        // typed is lost.
        if (std::strchr(username, ':')) {
          platform::ShowMessageBox(hwnd, kColonInNameText, "Windcourier [Error]", platform::MessageIcon::kError);
        } else if (WriteSecurityData(username, password)) {
          platform::EndDialogBox(hwnd, 0);
        } else {
          platform::ShowMessageBox(hwnd, kStoreFailedText, "Windcourier [Error]", platform::MessageIcon::kError);
        }
      } else if (control_id == kIdVerify) {
        ReadEdits(hwnd, username, password);
        if (std::strchr(username, ':')) {
          platform::ShowMessageBox(hwnd, kColonInNameText, kVerifyTitle, platform::MessageIcon::kWarning);
          break;
        }
        const int result = CheckGMail(username, password);
        WipeSecret(password, sizeof password);
        if (result < 0) {
          platform::ShowMessageBox(hwnd, kVerifyFailedText, kVerifyTitle, platform::MessageIcon::kWarning);
        } else {
          platform::ShowMessageBox(hwnd, kVerifyOkText, kVerifyTitle, platform::MessageIcon::kInformation);
        }
      }
      break;
  }
  WipeSecret(username, sizeof username);
  WipeSecret(password, sizeof password);
  return false;
}
