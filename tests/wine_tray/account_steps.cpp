// Driving the account dialog from outside the program.
#include "account_steps.h"

#include "../wine/probe.h"
#include "tray_probe.h"

namespace tray {

namespace {

// UTF-16 never needs more units than UTF-8 has bytes, so the first size is enough and the returned
// count trims it: the five bytes of "j\xc3\xb6rg" become four units. Empty text converts to 0
// units and stays empty.
std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                        wide.data(), static_cast<int>(wide.size()))));
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  // Three bytes per unit is the worst case; a surrogate pair takes four bytes for its two units.
  std::string text(wide.size() * 3, '\0');
  text.resize(static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                        text.data(), static_cast<int>(text.size()), nullptr, nullptr)));
  return text;
}

}  // namespace

HWND OpenAccountDialog(HWND bird, const program::Running& running) {
  if (!ChooseMenuItem(bird, kSetAccount)) return nullptr;
  // Message boxes share the class #32770, so the title, which includes the server's address, picks
  // out this dialog.
  return WaitForWindow(running, "Mail Account (127.0.0.1)", "#32770", 10000);
}

// The edits' texts go as UTF-16, the way a keyboard's letters arrive.
void SetEditText(HWND dialog, int id, const std::string& text) {
  ::SendMessageW(::GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

std::string EditText(HWND dialog, int id) {
  wchar_t text[512] = L"";
  ::SendMessageW(::GetDlgItem(dialog, id), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return Utf8(text);
}

std::string Verify(HWND dialog, const program::Running& running) {
  if (!PressButton(dialog, "verify")) return "";
  // The check may take the whole mail wait (9 s) before it answers.
  HWND box = WaitForWindow(running, "Mail authentication", "#32770", 20000);
  if (!box) return "";
  // The text must be read before OK destroys the box.
  const std::string text = MessageBoxText(box);
  PressButton(box, "OK");
  // Waiting here keeps a following Verify from finding this old box under the same title.
  WaitForGone(box, 5000);
  return text;
}

bool StoreAccount(HWND bird, const program::Running& running, const std::string& user, const std::string& password) {
  HWND dialog = OpenAccountDialog(bird, running);
  if (!dialog) return false;
  SetEditText(dialog, kIdUsername, user);
  SetEditText(dialog, kIdPassword, password);
  PressButton(dialog, "OK");
  // A failed OK press also ends here, as false after 10 seconds.
  return WaitForGone(dialog, 10000);
}

}  // namespace tray
