// Inside the Linux backend: the notification-area icon, a QSystemTrayIcon
// (a StatusNotifierItem where such a host runs, an XEmbed icon otherwise),
// and the watch on the tray hosts that makes it come back when its host is
// replaced. UI thread only.
#pragma once

#include <string>

namespace qt_tray {

enum class Picture { kLogged, kFailed, kNews };
enum class Click { kLeft, kRight, kOther };

// Shows the icon with picture and tip, changing a shown icon in place and
// making it anew only when the tray host changed since it was made; clicks go
// to on_click on the UI thread.
void Show(Picture picture, const std::string& tip, void (*on_click)(Click));
// Removes the icon; nothing when none is shown.
void Hide();
// Whether an icon is shown now, and the tip it was last given.
bool Shown();
std::string Tip();
// Whether a tray host (an XEmbed tray or a StatusNotifierItem host) runs now.
bool HostPresent();
// Whether the tray host draws the icon's menu itself (a StatusNotifierItem
// host): the menu is then handed to the host instead of being run here.
bool HostDrawsMenu();

// Starts watching the XEmbed tray selection and the StatusNotifierWatcher's
// name; when either gets a new owner, the core's tray-host handler runs (or,
// without one, the icon is shown again as it was).
void WatchHosts();

}  // namespace qt_tray
