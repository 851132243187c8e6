// Dialog resource 100 as built into a program, checked in this process with
// the backend's own dialog runner: caption, size, styles and the seven
// controls in resource order with their ids, classes, texts, places and
// styles, all in dialog units.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

struct Control {
  int id;
  const char* class_name;
  const char* text;
  int x, y, w, h;
  DWORD styles;  // besides WS_CHILD | WS_VISIBLE
};

const Control kControls[] = {
    {1007, "Edit", "", 45, 2, 80, 12, WS_BORDER | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL},
    {65535, "Static", "@gmail.com", 126, 4, 38, 12, SS_LEFT},
    {65535, "Static", "Username:", 10, 4, 35, 8, SS_LEFT},
    {65535, "Static", "Password:", 11, 18, 34, 8, SS_LEFT},
    {1008, "Edit", "", 45, 16, 80, 12, WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL},
    {1009, "Button", "OK", 63, 35, 49, 15, BS_PUSHBUTTON | WS_TABSTOP},
    {1010, "Button", "verify", 128, 16, 30, 12, BS_PUSHBUTTON | WS_TABSTOP},
};

std::vector<std::string> failures;

void Expect(bool condition, const std::string& what) {
  if (!condition) failures.push_back(what);
}

bool Inspect(platform::WindowHandle handle, platform::DialogMessage message, int) {
  if (message != platform::DialogMessage::kInit) return false;
  HWND dialog = reinterpret_cast<HWND>(handle);
  char caption[64] = "";
  ::GetWindowTextA(dialog, caption, sizeof caption);
  Expect(std::string(caption) == "GMail Account", std::string("caption ") + caption);
  RECT size{0, 0, 175, 53};
  ::MapDialogRect(dialog, &size);
  RECT client;
  ::GetClientRect(dialog, &client);
  Expect(client.right == size.right && client.bottom == size.bottom, "client area is not 175 x 53 dialog units");
  const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(dialog, GWL_STYLE));
  for (DWORD bit : {DWORD(WS_POPUP), DWORD(WS_CAPTION), DWORD(WS_SYSMENU), DWORD(DS_MODALFRAME), DWORD(DS_SYSMODAL),
                    DWORD(DS_SETFONT)}) {
    Expect((style & bit) == bit, "dialog style bit " + std::to_string(bit));
  }
  const DWORD ex = static_cast<DWORD>(::GetWindowLongPtrA(dialog, GWL_EXSTYLE));
  Expect(ex & WS_EX_TOPMOST, "not top-most");
  Expect(ex & WS_EX_TOOLWINDOW, "not a tool window");

  size_t index = 0;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT), ++index) {
    if (index >= sizeof kControls / sizeof kControls[0]) {
      Expect(false, "more than seven controls");
      break;
    }
    const Control& c = kControls[index];
    const std::string at = "control " + std::to_string(index) + " (" + c.text + "): ";
    char name[32] = "", text[64] = "";
    ::GetClassNameA(child, name, sizeof name);
    ::GetWindowTextA(child, text, sizeof text);
    Expect(lstrcmpiA(name, c.class_name) == 0, at + "class " + name);
    Expect(std::string(text) == c.text, at + "text " + text);
    Expect((::GetDlgCtrlID(child) & 0xFFFF) == c.id, at + "id " + std::to_string(::GetDlgCtrlID(child)));
    // The dialog manager converts the origin and the size each on its own.
    RECT origin{c.x, c.y, c.w, c.h};
    ::MapDialogRect(dialog, &origin);
    RECT actual;
    ::GetWindowRect(child, &actual);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
    Expect(actual.left == origin.left && actual.top == origin.top, at + "place");
    Expect(actual.right - actual.left == origin.right && actual.bottom - actual.top == origin.bottom, at + "size");
    const DWORD s = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE));
    // In a 3D-look dialog an edit's border becomes a sunken client edge.
    DWORD wanted = WS_CHILD | WS_VISIBLE | c.styles;
    if (lstrcmpiA(name, "Edit") == 0 && (::GetWindowLongPtrA(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) {
      wanted &= ~static_cast<DWORD>(WS_BORDER);
    }
    Expect((s & wanted) == wanted, at + "styles");
    if (std::string(c.class_name) == "Button") Expect(!(s & BS_DEFPUSHBUTTON), at + "is a default button");
  }
  Expect(index == sizeof kControls / sizeof kControls[0], "fewer than seven controls");
  platform::EndDialogBox(handle, 0);
  return false;
}

TEST(DialogResource, MatchesItsTable) {
  failures.clear();
  platform::RunModalDialog(100, nullptr, Inspect);
  EXPECT_TRUE(failures.empty()) << [] {
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    return all;
  }();
}

}  // namespace
