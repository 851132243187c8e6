// The tray calls of the contract on Linux. They may come from the polling
// thread: each is handed to the UI thread in call order. The pointer on the
// icon reaches the core's tray handler when its loop next takes messages.
#include "platform/linux/qt_tray.h"
#include "platform/linux/qt_ui.h"
#include "platform/platform.h"

namespace {

void OnClick(qt_tray::Click click) {
  const platform::TrayClick core_click = click == qt_tray::Click::kLeft    ? platform::TrayClick::kLeftRelease
                                         : click == qt_tray::Click::kRight ? platform::TrayClick::kRightPress
                                                                           : platform::TrayClick::kOther;
  qt_ui::QueueForCore([core_click] {
    if (qt_ui::Handlers().tray_icon) qt_ui::Handlers().tray_icon(core_click);
  });
}

}  // namespace

namespace platform {

void AddTrayIcon(WindowHandle, AppIcon picture, const char* tip) {
  const qt_tray::Picture shown = picture == AppIcon::kLogged ? qt_tray::Picture::kLogged : qt_tray::Picture::kFailed;
  qt_ui::RunOnUiThread([shown, text = std::string(tip ? tip : "")] { qt_tray::Show(shown, text, OnClick); });
}

void DeleteTrayIcon(WindowHandle) {
  qt_ui::RunOnUiThread([] { qt_tray::Hide(); });
}

}  // namespace platform
