// The account dialog's resource as built into a program, checked in this
// process with the backend's own dialog runner against the layout the core
// describes (AccountDialogLayout): caption, size, styles and the
// controls in resource order with their ids, classes, texts, places and
// styles, all in dialog units.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/account_dialog_layout.h"

namespace {

struct Control {
  int id;
  const char* class_name;
  const char* text;
  int x, y, w, h;
  DWORD styles;  // besides WS_CHILD | WS_VISIBLE
};

// What each kind of control of a layout is in a dialog resource.
Control ResourceControl(const platform::DialogControl& c) {
  using Kind = platform::DialogControl::Kind;
  Control r{c.id == platform::kNoControlId ? 65535 : c.id, "Static", c.text, c.x, c.y, c.width, c.height, SS_LEFT};
  switch (c.kind) {
    case Kind::kEdit:
    case Kind::kPasswordEdit:
      r.class_name = "Edit";
      r.styles = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | (c.right_aligned ? ES_RIGHT : 0) |
                 (c.kind == Kind::kPasswordEdit ? ES_PASSWORD : 0);
      break;
    case Kind::kButton:
      r.class_name = "Button";
      r.styles = BS_PUSHBUTTON | WS_TABSTOP;
      break;
    case Kind::kChoice:
      r.class_name = "ComboBox";
      r.styles = CBS_DROPDOWNLIST | WS_TABSTOP;  // its scroll bar goes to the list
      break;
    case Kind::kLabel:
      break;
  }
  return r;
}

std::vector<std::string> failures;

void Expect(bool condition, const std::string& what) {
  if (!condition) failures.push_back(what);
}

bool Inspect(platform::WindowHandle handle, platform::DialogMessage message, int) {
  if (message != platform::DialogMessage::kInit) return false;
  HWND dialog = reinterpret_cast<HWND>(handle);
  char caption[64] = "";
  ::GetWindowTextA(dialog, caption, sizeof caption);
  const platform::DialogLayout& layout = AccountDialogLayout();
  Expect(std::string(caption) == layout.caption, std::string("caption ") + caption);
  RECT size{0, 0, layout.width, layout.height};
  ::MapDialogRect(dialog, &size);
  RECT client;
  ::GetClientRect(dialog, &client);
  Expect(client.right == size.right && client.bottom == size.bottom, "client area is not the layout's size in dialog units");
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
    if (index >= static_cast<size_t>(layout.control_count)) {
      Expect(false, "more controls than the layout");
      break;
    }
    const Control c = ResourceControl(layout.controls[index]);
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
    // A closed drop-down list is as high as its font makes it, its list below.
    const bool choice = lstrcmpiA(name, "ComboBox") == 0;
    Expect(actual.right - actual.left == origin.right &&
               (choice ? actual.bottom - actual.top < origin.bottom : actual.bottom - actual.top == origin.bottom),
           at + "size");
    const DWORD s = static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_STYLE));
    // In a 3D-look dialog an edit's border becomes a sunken client edge.
    DWORD wanted = WS_CHILD | WS_VISIBLE | c.styles;
    if (lstrcmpiA(name, "Edit") == 0 && (::GetWindowLongPtrA(child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) {
      wanted &= ~static_cast<DWORD>(WS_BORDER);
    }
    Expect((s & wanted) == wanted, at + "styles");
    if (std::string(c.class_name) == "Button") Expect(!(s & BS_DEFPUSHBUTTON), at + "is a default button");
  }
  Expect(index == static_cast<size_t>(layout.control_count), "fewer controls than the layout");
  platform::EndDialogBox(handle, 0);
  return false;
}

TEST(DialogResource, MatchesTheLayoutInCode) {
  failures.clear();
  platform::RunModalDialog(AccountDialogLayout(), nullptr, Inspect);
  EXPECT_TRUE(failures.empty()) << [] {
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    return all;
  }();
}

}  // namespace
