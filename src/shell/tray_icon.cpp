// UpdateNotifyIconData: the icon is never changed in place; every update
// deletes it and adds it again through the platform's tray calls.
#include "shell/tray_icon.h"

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
  CheckStatus status;       // what the last update showed
  bool away = false;       // the bird is sent away: the tip says so
};

// Adds the icon for status; the caller holds the lock.
void AddIcon(TrayState& tray, const CheckStatus& status) {
  const std::string tip = tray.away ? kTipAway : TipOfStatus(status);
  platform::AddTrayIcon(main_hwnd, status.succeeded ? platform::AppIcon::kLogged : platform::AppIcon::kFailed,
                        tip.c_str());
  tray.instanced = true;
  tray.status = status;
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
  if (tray.instanced) platform::DeleteTrayIcon(main_hwnd);
  AddIcon(tray, status);
}

void SetNotifyIconAway(bool away) {
  TrayState& tray = Tray();
  std::lock_guard<std::mutex> lock(tray.mutex);
  if (tray.away == away) return;
  tray.away = away;
  if (tray.retired || !tray.instanced) return;
  platform::DeleteTrayIcon(main_hwnd);
  AddIcon(tray, tray.status);
}

void RestoreNotifyIcon() {
  TrayState& tray = Tray();
  std::lock_guard<std::mutex> lock(tray.mutex);
  if (tray.retired || !tray.instanced) return;
  AddIcon(tray, tray.status);
}

void ResetNotifyIcon() {
  TrayState& tray = Tray();
  std::lock_guard<std::mutex> lock(tray.mutex);
  tray.instanced = false;
  tray.retired = false;
  tray.status = CheckStatus();
  tray.away = false;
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
