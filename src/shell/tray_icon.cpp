// The tray icon is added once and then changed in place, so it keeps its
// place in the notification area and a menu opened from it stays open; it is
// added again only when the taskbar or tray host was made anew.
#include "shell/tray_icon.h"

#include <atomic>
#include <mutex>
#include <string>

#include "common/program_state.h"
#include "platform/platform.h"
#include "scene/host_window_handle.h"

namespace {

struct TrayState {
  std::mutex mutex;
  bool instanced = false;  // an icon has been added and not removed
  bool retired = false;    // the program is quitting
  CheckStatus status;      // what the last update showed
  bool away = false;       // the bird is sent away: the tip says so
  // News waits to be acknowledged; read without the lock by the frame loop's
  // check, written under it.
  std::atomic<bool> news{false};
};

// A failed check outranks waiting news: the bird shows the news itself.
platform::AppIcon PictureOf(const TrayState& tray) {
  if (!tray.status.succeeded) return platform::AppIcon::kFailed;
  return tray.news.load(std::memory_order_relaxed) ? platform::AppIcon::kNews : platform::AppIcon::kLogged;
}

// Shows the icon for status: added when none is, else changed in place; the
// caller holds the lock.
void ShowIcon(TrayState& tray, const CheckStatus& status) {
  tray.status = status;
  const std::string tip = tray.away ? kTipAway : TipOfStatus(status);
  if (tray.instanced) {
    platform::ChangeTrayIcon(main_hwnd, PictureOf(tray), tip.c_str());
  } else {
    platform::AddTrayIcon(main_hwnd, PictureOf(tray), tip.c_str());
    tray.instanced = true;
  }
}

// Never destroyed: the polling thread may update the icon during teardown.
TrayState& Tray() {
  static TrayState* tray = new TrayState;
  return *tray;
}

}  // namespace

WC_REGISTER_STATE_RESET(tray, ResetNotifyIcon, "Tray()::tray")

std::string TipOfStatus(const CheckStatus& status) { return "Windcourier: " + status.words; }

void UpdateNotifyIconData(const CheckStatus& status) {
  TrayState& tray = Tray();
  std::lock_guard<std::mutex> lock(tray.mutex);
  if (tray.retired) return;
  ShowIcon(tray, status);
}

void SetNotifyIconAway(bool away) {
  TrayState& tray = Tray();
  std::lock_guard<std::mutex> lock(tray.mutex);
  if (tray.away == away) return;
  tray.away = away;
  if (tray.retired || !tray.instanced) return;
  ShowIcon(tray, tray.status);
}

void ShowNewsOnNotifyIcon(bool news) {
  TrayState& tray = Tray();
  if (tray.news.load(std::memory_order_relaxed) == news) return;
  std::lock_guard<std::mutex> lock(tray.mutex);
  tray.news.store(news, std::memory_order_relaxed);
  if (tray.retired || !tray.instanced) return;
  ShowIcon(tray, tray.status);
}

void RestoreNotifyIcon() {
  TrayState& tray = Tray();
  std::lock_guard<std::mutex> lock(tray.mutex);
  if (tray.retired || !tray.instanced) return;
  tray.instanced = false;  // the new taskbar holds no icon of ours
  ShowIcon(tray, tray.status);
}

void ResetNotifyIcon() {
  TrayState& tray = Tray();
  std::lock_guard<std::mutex> lock(tray.mutex);
  tray.instanced = false;
  tray.retired = false;
  tray.status = CheckStatus();
  tray.away = false;
  tray.news.store(false, std::memory_order_relaxed);
}

void RemoveNotifyIconIfShown() {
  TrayState& tray = Tray();
  std::lock_guard<std::mutex> lock(tray.mutex);
  if (!tray.instanced || tray.retired) return;
  platform::DeleteTrayIcon(main_hwnd);
  tray.instanced = false;
  tray.retired = true;
}

void RemoveNotifyIcon() {
  TrayState& tray = Tray();
  std::lock_guard<std::mutex> lock(tray.mutex);
  platform::DeleteTrayIcon(main_hwnd);
  tray.instanced = false;
  tray.retired = true;
}
