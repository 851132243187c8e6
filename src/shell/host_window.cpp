// WinMain, the host window's message handlers and the paced frame loop.
#include "shell/host_window.h"

#include "feeds/process.h"
#include "platform/platform.h"
#include "render/surface.h"
#include "scene/scene.h"
#include "scene/scene_state.h"
#include "settings/build_settings.h"
#include "shell/frame_pacing.h"
#include "shell/input.h"
#include "shell/placement.h"
#include "shell/popup_menu.h"
#include "shell/startup.h"
#include "shell/tray_icon.h"

namespace {

// The first size message builds the surface and draws one frame into it;
// later ones only record the size (the window is never resized).
void OnResized(int width, int height) {
  w = width;
  h = height;
  static bool context = false;
  if (context) return;
  context = true;
  platform::CreateSurface(w, h);
  resizeSC(w, h);
  renderSC();
}

void OnPaint() {
  renderSC();
  platform::PresentSurface();
  // Test hook: lets the Wine tests count frames from outside.
  static const bool publish_frames = BuildSettingInt("hook_frame_statistics", 0) != 0;
  static uint32_t frames_drawn = 0;
  ++frames_drawn;
  if (publish_frames) platform::PublishFrameStatistics(main_hwnd, frames_drawn);
}

void OnClose() {
  platform::ReleaseSurfaceContext();
  RemoveNotifyIcon();
  platform::PostQuit();
}

void PlaceAroundBird() {
  const WindowOrigin origin = HostWindowOrigin(position, sh, w, h);
  platform::PlaceHostWindow(main_hwnd, origin.x, origin.y, w, h);
}

// One pass: placement, the queue, one frame; then, when paced, wait for the
// next frame's due time while still dispatching whatever arrives.
int RunFrameLoop() {
  uint64_t due = platform::MonotonicMicroseconds();
  for (;;) {
    PlaceAroundBird();
    if (!platform::DrainMessages()) return 0;
    platform::RepaintHostWindow(main_hwnd);
    const uint64_t hold_us = static_cast<uint64_t>(platform::TakeFrameHold()) * 1000u;
    if (max_fps == 0 && hold_us == 0) continue;
    due = NextFrameDue(due, platform::MonotonicMicroseconds(), max_fps, hold_us);
    while (platform::MonotonicMicroseconds() < due) {
      platform::WaitForMessagesUntil(due);
      if (!platform::DrainMessages()) return 0;
    }
  }
}

}  // namespace

int WinMain(void*, void*, char*, int) {
  platform::HostWindowHandlers handlers{};
  handlers.resized = OnResized;
  handlers.paint = OnPaint;
  handlers.pointer_moved = OnPointerMove;
  handlers.right_button_down = OnRightButtonDown;
  handlers.left_button_down = OnLeftButtonDown;
  handlers.close = OnClose;
  handlers.created = CreateTrayMenus;
  handlers.tray_icon = OnTrayIcon;
  handlers.shell_restarted = RestoreNotifyIcon;
  handlers.menu_command = OnMenuCommand;
  if (!platform::RegisterHostWindowClass(szAppName, handlers)) {
    platform::ShowMessageBox(nullptr, "RegisterClassEx - failed", "Windcourier [Error]",
                             platform::MessageIcon::kError);
    return 0;
  }
  main_hwnd = platform::CreateHostWindow(szAppName, wcWndName, w, h);
  UpdateNotifyIconData(false);
  position = vector3f(static_cast<float>(sw + w), static_cast<float>(sh + h), 0.0f);
  if (!main_hwnd) {
    platform::ShowMessageBox(nullptr, "CreateWindowEx - failed", "Windcourier [Error]",
                             platform::MessageIcon::kError);
    return 0;
  }
  platform::SetBlackColourKey(main_hwnd);
  initSC();
  check_mail_thread.start();  // the polling thread, once the scene has started
  return RunFrameLoop();
}
