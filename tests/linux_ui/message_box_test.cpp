// A message box on Linux and the stop signal: SIGTERM while the box waits for
// the user ends its modal loop, so the program goes on to end, and no box
// opens while a stop is pending. Its own process: the stop stays pending.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <csignal>

#include "offscreen_app.h"
#include "platform/linux/x11_internal.h"
#include "platform/platform.h"

namespace {

void ShowDamagedPackBox() {
  platform::ShowMessageBox(nullptr, "The texture pack is damaged.", "Windcourier [Error]",
                           platform::MessageIcon::kError);
}

TEST(LinuxMessageBox, AStopSignalClosesTheBoxAndNoneOpensWhileItIsPending) {
  StartOffscreenApp();
  x11::WatchStopSignals();

  bool box_was_up = false;
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, [&box_was_up] {
    box_was_up = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    std::raise(SIGTERM);
  });
  stop.start(0);
  ShowDamagedPackBox();  // returns only once something closed the box
  EXPECT_TRUE(box_was_up);

  bool opened = false;
  QTimer look;
  look.setSingleShot(true);
  QObject::connect(&look, &QTimer::timeout, [&opened] {
    QWidget* box = QApplication::activeModalWidget();
    opened = box != nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(box)) dialog->reject();
  });
  look.start(0);
  ShowDamagedPackBox();
  EXPECT_FALSE(opened);
}

}  // namespace
