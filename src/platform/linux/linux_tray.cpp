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

qt_tray::Picture PictureOf(platform::AppIcon picture) {
  switch (picture) {
    case platform::AppIcon::kLogged:
      return qt_tray::Picture::kLogged;
    case platform::AppIcon::kNews:
      return qt_tray::Picture::kNews;
    default:
      return qt_tray::Picture::kFailed;
  }
}

}  // namespace

namespace platform {

void AddTrayIcon(WindowHandle, AppIcon picture, const char* tip) {
  qt_ui::RunOnUiThread([shown = PictureOf(picture), text = std::string(tip ? tip : "")] {
    qt_tray::Show(shown, text, OnClick);
  });
}

// The shown icon takes the new picture and tip; the same object stays
// docked (XEmbed) or registered (StatusNotifierItem).
void ChangeTrayIcon(WindowHandle owner, AppIcon picture, const char* tip) { AddTrayIcon(owner, picture, tip); }

void DeleteTrayIcon(WindowHandle) {
  qt_ui::RunOnUiThread([] { qt_tray::Hide(); });
}

bool TrayHostPresent() { return qt_ui::OnUiThread() && qt_tray::HostPresent(); }

}  // namespace platform
