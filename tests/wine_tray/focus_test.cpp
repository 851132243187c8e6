// The keyboard stays with the user's window: a window of the driver's with
// an edit the user types into is in front, and the tray icon's messages,
// the tray menu and the account dialog of the real program leave it there
// (or give it back once they close), so every typed letter reaches the edit
// and Alt+F4 closes the user's window, not the bird. While a menu or box is
// open the bird's frames go on, and a second press on the tray icon opens
// nothing more.
#include <gtest/gtest.h>

#include <string>

#include "../wine/probe.h"
#include "tray_args.h"
#include "tray_probe.h"

namespace {

constexpr UINT kTrayMessage = 1025;
constexpr WPARAM kTrayIconId = 1012;

// The user's window: one edit filling it, and the times it was asked to close
// (it stays open).
struct UserWindow {
  HWND frame = nullptr;
  HWND edit = nullptr;
  int close_requests = 0;
};
UserWindow* user_window = nullptr;

LRESULT CALLBACK UserWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      if (user_window) ++user_window->close_requests;
      return 0;
    case WM_SETFOCUS:
      if (user_window && user_window->edit) ::SetFocus(user_window->edit);
      return 0;
    default:
      return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

bool MakeUserWindow(UserWindow* window) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = UserWindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"WcFocusUser";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  ::RegisterClassW(&wc);
  window->frame = ::CreateWindowExW(0, L"WcFocusUser", L"The user's editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 150,
                                    500, 300, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window->frame) return false;
  window->edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 480, 250,
                                   window->frame, nullptr, wc.hInstance, nullptr);
  return window->edit != nullptr;
}

std::wstring EditText(HWND edit) {
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Keys as the keyboard sends them: to whatever window has the focus.
void SendKeys(std::initializer_list<INPUT> keys) {
  std::vector<INPUT> inputs(keys);
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  probe::Pump(300);
}

INPUT Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

void Type(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wScan = c;
    down.ki.dwFlags = KEYEVENTF_UNICODE;
    INPUT up = down;
    up.ki.dwFlags |= KEYEVENTF_KEYUP;
    SendKeys({down, up});
  }
}

bool InFront(HWND window) {
  return probe::WaitUntil([&] { return ::GetForegroundWindow() == window; }, 5000, 20);
}

uint32_t Passes(HWND bird) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(::GetPropA(bird, "WcPasses")));
}

class Focus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A portal is configured so that the menu has every position of tray_probe.h.
    tray::WriteFeedSettings("https://127.0.0.1:" + tray::port + "/mail/feed/atom", 3000,
                            "hook_frame_statistics = 1\nportal_base_address = http://127.0.0.1:9\n");
    tray::RemoveDistFile("settings.bin");
    bird_ = tray::StartProgram(&running_);
  }
  static void TearDownTestSuite() { program::Stop(&running_); }
  void SetUp() override {
    ASSERT_NE(bird_, nullptr) << "the program's window did not appear";
    user_window = &user_;
    ASSERT_TRUE(MakeUserWindow(&user_));
    ::SetForegroundWindow(user_.frame);
    ASSERT_TRUE(InFront(user_.frame)) << "the user's window did not come to the front";
    ::SetFocus(user_.edit);
    probe::Pump(200);
  }
  void TearDown() override {
    ::DestroyWindow(user_.frame);
    user_window = nullptr;
  }

  static program::Running running_;
  static HWND bird_;
  UserWindow user_;
};

program::Running Focus::running_;
HWND Focus::bird_ = nullptr;

TEST_F(Focus, TheTrayIconItsMenuAndTheDialogLeaveTheKeyboardWithTheUsersWindow) {
  Type(L"one ");
  // The pointer over the icon, then a click on it.
  for (int i = 0; i < 5; ++i) ::PostMessageA(bird_, kTrayMessage, kTrayIconId, WM_MOUSEMOVE);
  ::PostMessageA(bird_, kTrayMessage, kTrayIconId, WM_LBUTTONUP);
  probe::Pump(500);
  EXPECT_EQ(::GetForegroundWindow(), user_.frame) << "a tray message took the activation";
  Type(L"two ");

  HWND menu = tray::OpenTrayMenu(bird_);
  ASSERT_NE(menu, nullptr);
  probe::Pump(300);
  ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
  ASSERT_TRUE(tray::WaitForGone(menu, 5000));
  EXPECT_TRUE(InFront(user_.frame)) << "the closed menu kept the activation";
  Type(L"three ");

  ASSERT_TRUE(tray::ChooseMenuItem(bird_, tray::kSetAccount));
  HWND dialog = tray::WaitForWindow(running_, nullptr, "#32770", 10000);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(InFront(dialog)) << "the dialog the user opened did not take the focus";
  SendKeys({Key(VK_ESCAPE, false), Key(VK_ESCAPE, true)});
  EXPECT_TRUE(tray::WaitForGone(dialog, 5000)) << "Escape did not close the dialog";
  EXPECT_TRUE(InFront(user_.frame)) << "the closed dialog did not give the activation back";
  Type(L"four");

  EXPECT_EQ(EditText(user_.edit), L"one two three four");
  SendKeys({Key(VK_MENU, false), Key(VK_F4, false), Key(VK_F4, true), Key(VK_MENU, true)});
  EXPECT_EQ(user_.close_requests, 1) << "Alt+F4 did not reach the user's window";
  EXPECT_TRUE(::IsWindow(bird_)) << "Alt+F4 closed the bird";
}

TEST_F(Focus, WhileABoxIsOpenTheBirdGoesOnAndASecondPressOpensNothing) {
  ASSERT_TRUE(tray::ChooseMenuItem(bird_, tray::kAbout));
  HWND box = tray::WaitForWindow(running_, nullptr, "#32770", 10000);
  ASSERT_NE(box, nullptr);
  const uint32_t passes = Passes(bird_);
  EXPECT_TRUE(probe::WaitUntil([&] { return Passes(bird_) > passes + 5; }, 10000, 50))
      << "the bird's frames stopped while the box was open";

  ::PostMessageA(bird_, kTrayMessage, kTrayIconId, WM_RBUTTONDOWN);
  probe::Pump(800);
  EXPECT_EQ(tray::WaitForWindow(running_, nullptr, "#32768", 200), nullptr) << "a menu opened over the box";
  EXPECT_EQ(::GetForegroundWindow(), box) << "the open box was not brought forward";
  ASSERT_TRUE(tray::PressButton(box, "OK"));
  EXPECT_TRUE(tray::WaitForGone(box, 5000));
  EXPECT_TRUE(InFront(user_.frame)) << "the closed box did not give the activation back";
}

TEST_F(Focus, TheDialogOpensOnTheWorkAreaAwayFromTheBird) {
  RECT bird{};
  ASSERT_TRUE(probe::WaitForRest(bird_, 1000, 30000, &bird)) << "the bird did not come to rest";
  ASSERT_TRUE(tray::ChooseMenuItem(bird_, tray::kSetAccount));
  HWND dialog = tray::WaitForWindow(running_, nullptr, "#32770", 10000);
  ASSERT_NE(dialog, nullptr);
  const RECT box = probe::WindowRect(dialog);
  bird = probe::WindowRect(bird_);
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_GE(box.left, work.left);
  EXPECT_GE(box.top, work.top);
  EXPECT_LE(box.right, work.right);
  EXPECT_LE(box.bottom, work.bottom);
  RECT overlap{};
  EXPECT_FALSE(::IntersectRect(&overlap, &box, &bird)) << "the dialog opened under the bird";
  ASSERT_TRUE(tray::PressButton(dialog, "Cancel"));
  EXPECT_TRUE(tray::WaitForGone(dialog, 5000)) << "Cancel did not close the dialog";
}

}  // namespace
