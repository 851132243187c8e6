// The popup-menu calls of the contract on Linux. On an XEmbed tray the menu
// runs here and returns the choice; a tray host that draws menus itself
// (StatusNotifierItem) holds the menu as last filled, and a choice made
// there reaches the core's menu_command handler later. A menu asked for
// elsewhere (on the bird) always runs here.
#include "platform/linux/qt_menu.h"
#include "platform/linux/qt_tray.h"
#include "platform/linux/qt_ui.h"
#include "platform/platform.h"

namespace {

void OnChosenLater(int command) {
  qt_ui::QueueForCore([command] {
    if (qt_ui::Handlers().menu_command) qt_ui::Handlers().menu_command(command);
  });
}

}  // namespace

namespace platform {

void CreatePopupMenus() {
  qt_ui::RunOnUiThread([] {
    qt_menu::Menu();
    qt_menu::SetChosenHandler(OnChosenLater);
  });
}

void FillPopupMenus(const std::vector<MenuEntry>& main_menu, const std::vector<MenuEntry>& submenu) {
  qt_ui::RunOnUiThread([main_menu, submenu] { qt_menu::Fill(main_menu, submenu); });
}

int TrackPopupMenuAtPointer(WindowHandle) {
  if (!qt_ui::OnUiThread()) return 0;
  if (qt_tray::HostDrawsMenu()) return kMenuChoiceLater;
  return qt_menu::RunAtPointer();
}

int RunPopupMenuAtPointer(WindowHandle) { return qt_ui::OnUiThread() ? qt_menu::RunAtPointer() : 0; }

}  // namespace platform
