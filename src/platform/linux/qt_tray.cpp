// The QSystemTrayIcon and the tray-host watch. Qt picks the kind of icon
// when the object is made, so a changed host means a new object: a
// StatusNotifierItem host that appeared, or a new XEmbed tray manager that
// knows nothing of the old icon window.
#include "platform/linux/qt_tray.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include "platform/linux/qt_menu.h"
#include "platform/linux/qt_ui.h"
#include "platform/linux/x11_tray_selection.h"

namespace {

using qt_tray::Picture;

const char* const kWatcherService = "org.kde.StatusNotifierWatcher";

struct TrayState {
  QSystemTrayIcon* icon = nullptr;
  int made_for_host = -1;  // host_generation when icon was made
  int host_generation = 0;
  Picture picture = Picture::kFailed;
  std::string tip;
  void (*on_click)(qt_tray::Click) = nullptr;
};

TrayState& State() {
  static TrayState* state = new TrayState;
  return *state;
}

QIcon PictureIcon(Picture picture) {
  const QString stem = picture == Picture::kLogged ? ":/windcourier/icon101-"
                       : picture == Picture::kNews ? ":/windcourier/icon103-"
                                                   : ":/windcourier/icon102-";
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) icon.addFile(stem + QString::number(size) + ".png", QSize(size, size));
  return icon;
}

qt_tray::Click ClickOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return qt_tray::Click::kLeft;
    case QSystemTrayIcon::Context:
      return qt_tray::Click::kRight;
    default:
      return qt_tray::Click::kOther;
  }
}

void HostChanged() {
  TrayState& s = State();
  ++s.host_generation;
  if (!s.icon) return;
  const auto& handlers = qt_ui::Handlers();
  if (handlers.taskbar_restarted) {
    qt_ui::QueueForCore([] {
      if (qt_ui::Handlers().taskbar_restarted) qt_ui::Handlers().taskbar_restarted();
    });
  } else {
    qt_tray::Show(s.picture, s.tip, s.on_click);
  }
}

void WatchXEmbedTray() {
  const int fd = x11_tray_selection::Watch();
  if (fd < 0) return;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    // A tray that went away leaves nothing to dock into; its successor does.
    if (x11_tray_selection::ReadNewOwner()) HostChanged();
  });
}

void WatchStatusNotifierHost() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  auto* watcher = new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange);
  QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged,
                   [](const QString&, const QString&, const QString& new_owner) {
                     if (!new_owner.isEmpty()) HostChanged();
                   });
}

}  // namespace

namespace qt_tray {

void Show(Picture picture, const std::string& tip, void (*on_click)(Click)) {
  TrayState& s = State();
  s.picture = picture;
  s.tip = tip;
  s.on_click = on_click;
  if (s.icon && s.made_for_host != s.host_generation) Hide();
  if (!s.icon) {
    s.icon = new QSystemTrayIcon;
    s.made_for_host = s.host_generation;
    QObject::connect(s.icon, &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason reason) {
      if (State().on_click) State().on_click(ClickOf(reason));
    });
    // A host that draws menus shows this one whenever the user asks for it.
    if (HostDrawsMenu()) s.icon->setContextMenu(qt_menu::Menu());
  }
  s.icon->setIcon(PictureIcon(picture));
  s.icon->setToolTip(QString::fromUtf8(tip.c_str()));
  s.icon->show();
}

void Hide() {
  TrayState& s = State();
  if (!s.icon) return;
  s.icon->hide();
  delete s.icon;
  s.icon = nullptr;
}

bool Shown() { return State().icon != nullptr; }

std::string Tip() { return State().tip; }

// The XEmbed tray's selection owner (one round trip on the watching
// connection) or a StatusNotifierItem host on the bus.
bool HostPresent() { return x11_tray_selection::Owned() || HostDrawsMenu(); }

bool HostDrawsMenu() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kWatcherService)) return false;
  QDBusInterface watcher(kWatcherService, "/StatusNotifierWatcher", kWatcherService, bus);
  return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

void WatchHosts() {
  WatchXEmbedTray();
  WatchStatusNotifierHost();
}

}  // namespace qt_tray
