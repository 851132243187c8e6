// WinMain, the host window's message handlers and the paced frame loop.
#include "shell/host_window.h"

#include <cstdlib>

#include "common/notification.h"
#include "common/program_state.h"
#include "feeds/process.h"
#include "platform/platform.h"
#include "render/surface.h"
#include "scene/behaviour.h"
#include "scene/desktop_layout.h"
#include "scene/frame_hold.h"
#include "scene/host_window_handle.h"
#include "scene/scene.h"
#include "scene/scene_state.h"
#include "settings/build_settings.h"
#include "settings/security_data.h"
#include "shell/account_dialog.h"
#include "shell/account_prompt.h"
#include "shell/frame_pacing.h"
#include "shell/input.h"
#include "shell/placement.h"
#include "shell/popup_menu.h"
#include "shell/startup.h"
#include "shell/tray_icon.h"
#include "shell/tray_notice.h"

namespace {

// Whether an account that can log in is stored: the first tip says whether a
// check is on its way.
bool AccountStored() {
  char username[kCredentialBufferSize] = {};
  char password[kCredentialBufferSize] = {};
  const bool stored =
      ReadSecurityData(username, password).state != AccountState::kNone && UserNameCanBeSent(username);
  WipeSecret(username, sizeof username);
  WipeSecret(password, sizeof password);
  return stored;
}

// Whether the first size message has built the surface; whether the window
// closed (its surface's context is gone); the test hook that lets the Wine
// tests count frames from outside; the loop's passes (each a paint) and those
// among them that drew (the picture changed); whether a pointer message
// arrived since the last pass; when the window is next placed.
#define WC_HOST_WINDOW_STATE(X)     \
  X(bool, surface_built, false)     \
  X(bool, surface_released, false)  \
  X(bool, publish_frames, false)    \
  X(uint32_t, passes, 0)            \
  X(uint32_t, frames_drawn, 0)      \
  X(bool, pointer_seen, false)      \
  X(WindowPlacing, placing, )
WC_HOST_WINDOW_STATE(WC_DEFINE_STATE)

// Whether the exit handler that removes the tray icon is registered. Once it
// is, it stays registered for the process: a reset keeps this as it is.
bool exit_handler_registered = false;

// The first size message builds the surface and draws one frame into it;
// later ones only record the size (the window is never resized).
void OnResized(int width, int height) {
  w = width;
  h = height;
  if (surface_built) return;
  surface_built = true;
  platform::CreateSurface(w, h);
  resizeSC(w, h);
  renderSC();
}

// Whether the window, placed around the bird where the scene has just put
// it, shows on a monitor.
bool HostWindowInView() {
  const WindowOrigin origin = HostWindowOrigin(position, sh, w, h);
  return MeetsAMonitor({origin.x, origin.y, origin.x + w, origin.y + h});
}

// One pass of the scene; the window gets only the pixels that changed, and
// nothing when the picture is the one it shows or nobody can see it.
void OnPaint() {
  const ScenePass pass = PassSC(HostWindowInView);
  ++passes;
  if (pass.drawn) {
    PresentPass(pass);
    ++frames_drawn;
  }
  if (publish_frames) platform::PublishFrameStatistics(main_hwnd, passes, frames_drawn);
}

// The pointer counts only over a drawn pixel of the last frame. Where the
// system passes input through the colour-keyed black (Windows) this changes
// nothing; where it delivers moves over the whole window (Wine, a shaped X11
// window's box) the bird no longer flees from a pointer beside it.
void OnPointerMoveAt(int x, int y) {
  if (!surface_built || surface_released || !DrawnPixelAt(x, y)) return;
  pointer_seen = true;
  OnPointerMove();
}

void OnClose() {
  surface_released = true;
  platform::ReleaseSurfaceContext();
  RemoveNotifyIcon();
  platform::PostQuit();
}

// Places the window when its place changed or its top-most rank is due to be
// renewed; true when it moved.
bool PlaceAroundBird(uint64_t now_us) {
  const WindowOrigin origin = HostWindowOrigin(position, sh, w, h);
  const WindowOrigin before = placing.Last();
  if (!placing.Due(origin.x, origin.y, now_us)) return false;
  platform::PlaceHostWindow(main_hwnd, origin.x, origin.y, w, h);
  return origin.x != before.x || origin.y != before.y;
}

// One pass of the frame loop made from inside a modal loop that takes the
// messages itself (a menu, dialog or message box is open), so that the bird
// keeps its idle or finishes its flight. The window moves with the bird but
// is not put on top again while it stands still, so that it does not cover
// the open menu or dialog.
void ModalFramePass() {
  if (!main_hwnd || !surface_built || surface_released) return;
  const WindowOrigin origin = HostWindowOrigin(position, sh, w, h);
  const WindowOrigin before = placing.Last();
  if (origin.x != before.x || origin.y != before.y) PlaceAroundBird(platform::MonotonicMicroseconds());
  platform::RepaintHostWindow(main_hwnd);
}

}  // namespace

WC_REGISTER_STATE(host_window, WC_HOST_WINDOW_STATE)
WC_REGISTER_STATE_RESET(exit_handler, nullptr, "exit_handler_registered")

// One pass: placement, the queue, what the polling thread has to tell about
// the account, one frame; then, when paced, wait for the next frame's due
// time while still dispatching whatever arrives. Unpaced (the simulator's
// hook) a held frame is held from its own start. While the bird
// sits still (idle, its window where it was, no pointer on it) the next pass
// waits until its next picture is due, or until a message arrives, and then
// comes no sooner than the frame rate allows.
int RunFrameLoop() {
  uint64_t due = platform::MonotonicMicroseconds();
  for (;;) {
    const uint64_t frame_start = platform::MonotonicMicroseconds();
    const bool moved = PlaceAroundBird(frame_start);
    if (!platform::DrainMessages()) return 0;
    TellAccountNotice();
    ShowNewsOnNotifyIcon(spawn_notify.load(std::memory_order_acquire));
    TellWhenNoTrayHost();
    platform::RepaintHostWindow(main_hwnd);
    const uint64_t hold_us = static_cast<uint64_t>(TakeFrameHold()) * 1000u;
    const int fps_limit = PacedFramesPerSecond();
    if (fps_limit == 0 && hold_us == 0) continue;
    const uint64_t pass_end = platform::MonotonicMicroseconds();
    due = NextFrameDue(fps_limit > 0 ? due : frame_start, pass_end, fps_limit, hold_us);
    const float picture_in_s = StillSecondsToNextPicture();
    const bool still = fps_limit > 0 && hold_us == 0 && picture_in_s >= 0.0f && !moved && !pointer_seen;
    pointer_seen = false;
    if (!still) {
      while (platform::MonotonicMicroseconds() < due) {
        platform::WaitForMessagesUntil(due);
        if (!platform::DrainMessages()) return 0;
      }
      continue;
    }
    const uint64_t frame_due = due;
    due = StillPassDue(frame_due, pass_end, static_cast<uint64_t>(picture_in_s * 1e6f));
    for (uint64_t now = pass_end; now < due; now = platform::MonotonicMicroseconds()) {
      platform::WaitForMessagesUntil(due);
      if (!platform::DrainMessages()) return 0;
      // Woken before the picture is due: a message came, which may have
      // changed what the bird does; the next pass comes at the full rate.
      const uint64_t woken = platform::MonotonicMicroseconds();
      if (woken < due) due = woken > frame_due ? woken : frame_due;
    }
  }
}

int WinMain(void*, void*, char*, int) {
  surface_built = false;
  surface_released = false;
  publish_frames = HookFrameStatistics() != 0;
  passes = 0;
  frames_drawn = 0;
  pointer_seen = false;
  placing = WindowPlacing();
  platform::HostWindowHandlers handlers{};
  handlers.resized = OnResized;
  handlers.paint = OnPaint;
  handlers.pointer_moved = OnPointerMoveAt;
  handlers.right_button_down = OnBirdRightButton;
  handlers.left_button_down = OnLeftButtonDown;
  handlers.close = OnClose;
  handlers.created = CreateTrayMenus;
  handlers.tray_icon = OnTrayIcon;
  handlers.taskbar_restarted = RestoreNotifyIcon;
  handlers.menu_command = OnMenuCommand;
  if (!platform::RegisterHostWindowClass(szAppName, handlers)) {
    platform::ShowMessageBox(nullptr, "RegisterClassEx - failed", "Windcourier [Error]",
                             platform::MessageIcon::kError);
    return 0;
  }
  // The bird starts beyond the screen's top-right corner and flies in. It is
  // put there before the window exists, as the frame drawn while the window
  // is being created already runs the scene: from the origin, the bird would
  // "arrive" at once, land there out of sight and idle a whole period.
  position = AwayPoint();
  main_hwnd = platform::CreateHostWindow(szAppName, wcWndName, w, h);
  UpdateNotifyIconData(StatusBeforeFirstCheck(AccountStored()));
  // A start that ends early (a damaged pack stops the program while the
  // textures load) takes its tray icon with it.
  if (!exit_handler_registered) exit_handler_registered = std::atexit(RemoveNotifyIconIfShown) == 0;
  if (!main_hwnd) {
    platform::ShowMessageBox(nullptr, "CreateWindowEx - failed", "Windcourier [Error]",
                             platform::MessageIcon::kError);
    return 0;
  }
  platform::SetBlackColourKey(main_hwnd);
  initSC();
  const int fps_limit = PacedFramesPerSecond();
  const uint32_t frame_ms = fps_limit > 0 ? 1000u / static_cast<uint32_t>(fps_limit) : 10u;
  platform::RunDuringModalLoops(ModalFramePass, frame_ms);
  SetVerifyTimerInterval(frame_ms);
  StartLookingForTrayHost();
  // The polling thread, once the scene has started. Test hook: the simulator
  // starts none; its mail events run the polling cycle at their times.
  if (HookPolling() != 0) check_mail_thread.start();
  return RunFrameLoop();
}
