// The popup menu as QMenu objects made once and refilled. A check mark is a
// checkable action; the command id rides on the action's data.
#include "platform/linux/qt_menu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include "platform/linux/qt_modal.h"

namespace {

struct MenuState {
  QMenu* main_menu = nullptr;
  QMenu* submenu = nullptr;
  bool running = false;  // inside RunAtPointer
  void (*on_chosen)(int) = nullptr;
};

MenuState& State() {
  static MenuState* state = new MenuState;
  return *state;
}

void Make() {
  MenuState& s = State();
  if (s.main_menu) return;
  s.main_menu = new QMenu;
  s.submenu = new QMenu;
  // The menu floats over every window, as a tray menu does.
  s.main_menu->setWindowFlag(Qt::WindowStaysOnTopHint);
  QObject::connect(s.main_menu, &QMenu::triggered, [](QAction* action) {
    MenuState& state = State();
    if (!state.running && state.on_chosen && action->data().isValid()) state.on_chosen(action->data().toInt());
  });
}

void Append(QMenu* menu, const platform::MenuEntry& entry) {
  if (entry.kind == platform::MenuEntry::Kind::kSeparator) {
    menu->addSeparator();
    return;
  }
  // '&' would be taken for a keyboard accelerator.
  QAction* action = menu->addAction(QString::fromUtf8(entry.label.c_str()).replace('&', "&&"));
  action->setData(entry.id);
  action->setCheckable(entry.checked);
  action->setChecked(entry.checked);
}

}  // namespace

namespace qt_menu {

void Fill(const std::vector<platform::MenuEntry>& main_menu, const std::vector<platform::MenuEntry>& submenu) {
  Make();
  MenuState& s = State();
  s.main_menu->clear();
  s.submenu->clear();
  for (const platform::MenuEntry& entry : main_menu) {
    if (entry.kind != platform::MenuEntry::Kind::kSubmenu) {
      Append(s.main_menu, entry);
      continue;
    }
    s.submenu->setTitle(QString::fromUtf8(entry.label.c_str()));
    s.main_menu->addMenu(s.submenu);
    for (const platform::MenuEntry& item : submenu) Append(s.submenu, item);
  }
}

int RunAtPointer() {
  Make();
  MenuState& s = State();
  const qt_modal::Loop modal;
  s.running = true;
  QAction* chosen = s.main_menu->exec(QCursor::pos());
  s.running = false;
  return chosen && chosen->data().isValid() ? chosen->data().toInt() : 0;
}

QMenu* Menu() {
  Make();
  return State().main_menu;
}

void SetChosenHandler(void (*on_chosen)(int command)) { State().on_chosen = on_chosen; }

}  // namespace qt_menu
