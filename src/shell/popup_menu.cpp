// UpdatePopupMenu, the tray callback and the command table. Every change of a
// setting is stored at once; a new size takes effect by restarting.
#include "shell/popup_menu.h"

#include <algorithm>
#include <string>

#include "common/notification.h"
#include "platform/platform.h"
#include "scene/host_window_handle.h"
#include "scene/scene_state.h"
#include "scene/step_aside.h"
#include "shell/account_dialog.h"
#include "settings/build_settings.h"
#include "settings/quarro_settings.h"
#include "settings/settings_files.h"
#include "shell/input.h"
#include "shell/program_version.h"
#include "shell/startup.h"
#include "shell/tray_icon.h"
#include "shell/stored_settings.h"

std::string CreditsText() {
  std::string text = std::string("Windcourier ") + ProgramVersion() +
                     ": written by the Windcourier developers\n"
                     "Bird animation: drawn by the Windcourier art generator\n"
                     "\n";
  if (*ProjectAddress()) text += std::string(ProjectAddress()) + "\n";
  return text + "2026 The Windcourier developers";
}

namespace {

using platform::MenuEntry;

MenuEntry Item(int id, const std::string& label, bool checked) {
  return {MenuEntry::Kind::kItem, id, label, checked};
}
MenuEntry Separator() { return {MenuEntry::Kind::kSeparator, 0, std::string(), false}; }

// An address that fails IsWebAddress is dropped without a message, so the menu item then does
// nothing.
void OpenPage(const std::string& address) {
  if (IsWebAddress(address)) platform::OpenWebPage(address.c_str());
}

// Exit and a size change leave the same way: the icon goes, the loop ends.
void Quit() {
  RemoveNotifyIcon();
  platform::PostQuit();
}

void ChangeSize(float v) {
  if (scale == v) return;
  scale = v;
  StoreSettings();
  // The successor takes the one-copy lock; it waits for this copy's window to go.
  platform::ReleaseProgramLock();
  platform::StartProgramCopy(program_abs_path.c_str());
  Quit();
}

void ToggleAutorun() {
  startup_autorun = !startup_autorun;
  if (startup_autorun) {
    if (!platform::WriteAutorunValue(AutorunCommand(program_abs_path.c_str()).c_str())) {
      platform::ShowMessageBox(nullptr, kAutorunPermissionText, kAutorunPermissionTitle,
                               platform::MessageIcon::kWarning);
      startup_autorun = false;
      return;
    }
  } else {
    platform::DeleteAutorunValue();
  }
  StoreSettings();
}

}  // namespace

std::string AutorunCommand(const char* program_path) { return "\"" + std::string(program_path) + "\""; }

PopupMenuItems BuildPopupMenu() {
  PopupMenuItems menu;
  menu.main_menu = {
      Item(kCmdTakeOff, "Take Off", take_off),
      HiddenForAnHour() ? Item(kCmdShowNow, "Show now", false) : Item(kCmdHideForAnHour, "Hide for 1 hour", false),
      {MenuEntry::Kind::kSubmenu, 0, "Mascot Size", false},
      Item(kCmdNotifySound, "Play Notify Sound", notify_sounds.load()),
      Separator(),
      Item(kCmdOpenInbox, MailProviderName() + ": " + MailInboxAddress(), false),
      Item(kCmdAccount, "Set " + MailProviderName() + " Account", false),
      Separator(),
      Item(kCmdAutorun, "AutoRun (Startup)", startup_autorun),
      Item(kCmdAbout, "About", false),
      Separator(),
      Item(kCmdExit, "Exit", false),
  };
  // The portal's entries only where a portal is configured.
  if (!PortalBaseAddress().empty()) {
    const auto autorun = std::find_if(menu.main_menu.begin(), menu.main_menu.end(),
                                      [](const MenuEntry& e) { return e.id == kCmdAutorun; });
    menu.main_menu.insert(autorun, {Item(kCmdOpenPortal, "Quarro Portal: " + PortalBaseAddress(), false),
                                    Item(kCmdNotifyInsertions, "Notify Quarro Insertions",
                                         quarro_settings.notify_insertions[0] != 0),
                                    Separator()});
  }
  menu.submenu = {
      Item(kCmdSizeBig, "big", scale == 1.0f),
      Item(kCmdSizeNormal, "normal", scale == 0.75f),
      Item(kCmdSizeSmall, "small", scale == 0.5f),
  };
  return menu;
}

void CreateTrayMenus() {
  platform::CreatePopupMenus();
  UpdatePopupMenu();
}

void UpdatePopupMenu() {
  const PopupMenuItems menu = BuildPopupMenu();
  platform::FillPopupMenus(menu.main_menu, menu.submenu);
}

void OnTrayIcon(platform::TrayClick click) {
  platform::BringToFront(main_hwnd);
  // The tip of a bird sent away says that a click brings it back.
  if (click == platform::TrayClick::kLeftRelease && take_off) {
    take_off = false;
    SetNotifyIconAway(false);
    StoreSettings();
  }
  if (click != platform::TrayClick::kRightPress) return;
  // One menu, box or dialog at a time: asked again, the open one comes forward.
  if (platform::BringOpenModalForward()) return;
  UpdatePopupMenu();
  const int command = platform::TrackPopupMenuAtPointer(main_hwnd);
  if (command != platform::kMenuChoiceLater) RunMenuCommand(command);
}

// The bird still flees from the press, as from any right press on it. No
// tray host sees the press, so the menu runs here on every system.
void OnBirdRightButton() {
  OnRightButtonDown();
  UpdatePopupMenu();
  platform::BringToFront(main_hwnd);
  RunMenuCommand(platform::RunPopupMenuAtPointer(main_hwnd));
}

void OnMenuCommand(int command) {
  RunMenuCommand(command);
  UpdatePopupMenu();
}

void RunMenuCommand(int command) {
  switch (command) {
    case kCmdExit:
      Quit();
      break;
    case kCmdTakeOff:
      take_off = !take_off;
      SetNotifyIconAway(take_off);
      StoreSettings();
      break;
    case kCmdHideForAnHour:
      HideForAnHour();
      break;
    case kCmdShowNow:
      ShowNow();
      break;
    case kCmdAbout:
      if (platform::BringOpenModalForward()) break;
      platform::ShowMessageBox(nullptr, CreditsText().c_str(), kCreditsTitle, platform::MessageIcon::kInformation);
      break;
    case kCmdSizeBig:
      ChangeSize(1.0f);
      break;
    case kCmdSizeNormal:
      ChangeSize(0.75f);
      break;
    case kCmdSizeSmall:
      ChangeSize(0.5f);
      break;
    case kCmdAccount: {
      if (platform::BringOpenModalForward()) break;
      // The caption names the configured provider.
      const std::string caption = AccountDialogCaption();
      platform::DialogLayout layout = AccountDialogLayout();
      layout.caption = caption.c_str();
      platform::RunModalDialog(layout, main_hwnd, Options_Dialog_Function);
      break;
    }
    case kCmdOpenInbox:
      OpenPage(MailInboxAddress());
      break;
    case kCmdAutorun:
      ToggleAutorun();
      break;
    case kCmdNotifySound:
      notify_sounds = !notify_sounds.load();
      StoreSettings();
      break;
    case kCmdNotifyInsertions:
      quarro_settings.notify_insertions[0] = quarro_settings.notify_insertions[0] ? 0 : 1;
      StoreSettings();
      break;
    case kCmdOpenPortal: {
      const std::string base = PortalBaseAddress();
      if (!base.empty()) OpenPage(base + "/");
      break;
    }
    default:
      break;
  }
}
