// The account dialog as Qt builds it from the core's layout, driven
// in-process on Qt's offscreen platform: Enter that does nothing, Escape
// that is Cancel, the close box that only asks, the text read back, and a layout that clips no
// word in this desktop's font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "offscreen_app.h"
#include "platform/platform.h"
#include "shell/account_dialog.h"
#include "settings/build_settings.h"
#include "shell/account_dialog_layout.h"

namespace {

using platform::DialogMessage;

// A procedure that records what it hears and runs the test's steps once the
// dialog is shown; it ends the dialog on the second close.
struct Script {
  std::vector<std::string> heard;
  std::function<void(QDialog*)> steps;
  int closes_before_end = 1;
  std::function<void(platform::WindowHandle)> on_timer;
};
Script* script = nullptr;

// What the core's 260-byte buffers get of a control's text.
std::string ItemText(platform::WindowHandle dialog, int control_id) {
  char buffer[260];
  platform::GetDialogItemText(dialog, control_id, buffer, sizeof buffer);
  return buffer;
}

bool Procedure(platform::WindowHandle dialog, DialogMessage message, int control_id) {
  switch (message) {
    case DialogMessage::kInit:
      script->heard.push_back("init");
      QTimer::singleShot(0, [dialog] { script->steps(reinterpret_cast<QDialog*>(dialog)); });
      break;
    case DialogMessage::kClose:
      script->heard.push_back("close");
      if (script->closes_before_end-- == 0) platform::EndDialogBox(dialog, 0);
      break;
    case DialogMessage::kCommand:
      script->heard.push_back("command " + std::to_string(control_id));
      break;
    case DialogMessage::kTimer:
      script->heard.push_back("timer");
      if (script->on_timer) script->on_timer(dialog);
      break;
  }
  return false;
}

std::vector<std::string> RunDialog(Script& s) {
  StartOffscreenApp();
  script = &s;
  platform::RunModalDialog(AccountDialogLayout(), nullptr, Procedure);
  script = nullptr;
  return s.heard;
}

template <typename T>
T* Control(QDialog* dialog, const QString& text) {
  for (T* widget : dialog->findChildren<T*>())
    if (widget->text() == text) return widget;
  return nullptr;
}

// Enter does nothing; Escape, anywhere in the dialog, is Cancel's command
// (which the core's procedure takes as a close); the close box only asks.
TEST(LinuxAccountDialog, EnterDoesNothingEscapeIsCancelAndTheCloseBoxOnlyAsks) {
  Script s;
  bool visible_after_keys = false, visible_after_first_close = false;
  s.steps = [&](QDialog* dialog) {
    QLineEdit* user = dialog->findChildren<QLineEdit*>().value(0);
    user->setFocus();
    QTest::keyClick(user, Qt::Key_Return);
    QTest::keyClick(user, Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Enter);
    QTest::keyClick(dialog, Qt::Key_Escape);
    visible_after_keys = dialog->isVisible();
    dialog->close();  // the procedure does not end it: it stays
    visible_after_first_close = dialog->isVisible();
    dialog->close();
  };
  const std::string cancel = "command " + std::to_string(platform::kDialogCancelId);
  EXPECT_EQ(RunDialog(s), (std::vector<std::string>{"init", cancel, cancel, "close", "close"}));
  EXPECT_TRUE(visible_after_keys);
  EXPECT_TRUE(visible_after_first_close);
}

TEST(LinuxAccountDialog, ButtonsReportTheirIdsAndTypedTextReadsBackWithinTheBuffer) {
  Script s;
  s.closes_before_end = 0;
  std::string short_name, long_name, accented;
  s.steps = [&](QDialog* dialog) {
    const auto handle = reinterpret_cast<platform::WindowHandle>(dialog);
    QLineEdit* user = dialog->findChildren<QLineEdit*>().value(0);
    QLineEdit* password = dialog->findChildren<QLineEdit*>().value(1);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(user, "alice");
    short_name = ItemText(handle, kIdUsername);
    // 300 characters typed: only the first 259 bytes come back.
    user->setText(QString(300, 'x'));
    long_name = ItemText(handle, kIdUsername);
    // Two bytes per character: the cut falls before a split character.
    password->setText(QString(300, QChar(0xE9)));
    accented = ItemText(handle, kIdPassword);
    QTest::mouseClick(Control<QPushButton>(dialog, "verify"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(dialog, "OK"), Qt::LeftButton);
    dialog->close();
  };
  EXPECT_EQ(RunDialog(s), (std::vector<std::string>{"init", "command 1010", "command 1009", "close"}));
  EXPECT_EQ(short_name, "alice");
  EXPECT_EQ(long_name, std::string(259, 'x'));
  EXPECT_EQ(accented.size(), 258u);
  EXPECT_EQ(QString::fromUtf8(accented.c_str()), QString(129, QChar(0xE9)));
}

// While a check runs the dialog's buttons are disabled and its timer ticks
// from the dialog's own loop; a click on a disabled button reaches no one.
TEST(LinuxAccountDialog, TheTimerTicksInTheDialogsLoopAndADisabledButtonReportsNothing) {
  Script s;
  s.closes_before_end = 0;
  int ticks = 0;
  s.on_timer = [&](platform::WindowHandle dialog) {
    if (++ticks < 3) return;
    platform::StopDialogTimer(dialog);
    platform::EnableDialogItem(dialog, kIdVerify, true);
    QDialog* qt = reinterpret_cast<QDialog*>(dialog);
    QTest::mouseClick(Control<QPushButton>(qt, "verify"), Qt::LeftButton);
    qt->close();
  };
  s.steps = [&](QDialog* dialog) {
    const auto handle = reinterpret_cast<platform::WindowHandle>(dialog);
    platform::EnableDialogItem(handle, kIdVerify, false);
    QTest::mouseClick(Control<QPushButton>(dialog, "verify"), Qt::LeftButton);
    platform::StartDialogTimer(handle, 10);
  };
  StartOffscreenApp();
  QTimer guard;  // a dialog whose timer never ticks still ends
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w)) platform::EndDialogBox(reinterpret_cast<platform::WindowHandle>(d), 0);
  });
  guard.start(30000);
  EXPECT_EQ(RunDialog(s), (std::vector<std::string>{"init", "timer", "timer", "timer", "command 1010", "close"}));
}

TEST(LinuxAccountDialog, NoWordIsClippedAndALongerDomainWidensTheDialog) {
  Script s;
  s.closes_before_end = 0;
  bool fits = true;
  std::string report;
  int width_before = 0, width_after = 0;
  bool domain_fits = false;
  s.steps = [&](QDialog* dialog) {
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->fontMetrics().horizontalAdvance(label->text()) > label->width()) {
        fits = false;
        report += label->text().toStdString() + " ";
      }
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->fontMetrics().horizontalAdvance(button->text()) > button->width()) {
        fits = false;
        report += button->text().toStdString() + " ";
      }
    width_before = dialog->width();
    platform::SetDialogLabelText(reinterpret_cast<platform::WindowHandle>(dialog), "@mail.a-much-longer-domain.example");
    QLabel* domain = Control<QLabel>(dialog, "@mail.a-much-longer-domain.example");
    domain_fits = domain && domain->fontMetrics().horizontalAdvance(domain->text()) <= domain->width() &&
                  domain->geometry().right() < dialog->width();
    width_after = dialog->width();
    dialog->close();
  };
  RunDialog(s);
  EXPECT_TRUE(fits) << "clipped: " << report;
  EXPECT_TRUE(domain_fits);
  EXPECT_GT(width_after, width_before);
}

// The provider list: the items the core gives, its chosen index read and
// set, a choice the program makes tells nothing and one the user makes is
// the list's command; closed, it is as high as the toolkit draws it.
TEST(LinuxAccountDialog, TheChoiceListHoldsItsItemsAndTellsTheUsersChoiceOnly) {
  Script s;
  s.closes_before_end = 0;
  int chosen_at_first = 0, chosen_by_program = 0, chosen_by_user = 0;
  QStringList items;
  bool closed_height_fits = false;
  s.steps = [&](QDialog* dialog) {
    const auto handle = reinterpret_cast<platform::WindowHandle>(dialog);
    platform::SetDialogChoiceItems(handle, kIdProvider, {"Gmail", "Other: caf\xC3\xA9.test (windcourier.ini)"});
    chosen_at_first = platform::DialogChoice(handle, kIdProvider);
    platform::SetDialogChoice(handle, kIdProvider, 1);
    chosen_by_program = platform::DialogChoice(handle, kIdProvider);
    QComboBox* choice = dialog->findChild<QComboBox*>();
    ASSERT_NE(choice, nullptr);
    for (int i = 0; i < choice->count(); ++i) items << choice->itemText(i);
    closed_height_fits = choice->height() <= choice->sizeHint().height() && choice->height() > 0;
    choice->setFocus();
    QTest::keyClick(choice, Qt::Key_Up);
    chosen_by_user = platform::DialogChoice(handle, kIdProvider);
    dialog->close();
  };
  EXPECT_EQ(RunDialog(s), (std::vector<std::string>{"init", "command " + std::to_string(kIdProvider), "close"}));
  EXPECT_EQ(items, (QStringList{"Gmail", QString::fromUtf8("Other: caf\xC3\xA9.test (windcourier.ini)")}));
  EXPECT_EQ(chosen_at_first, -1);
  EXPECT_EQ(chosen_by_program, 1);
  EXPECT_EQ(chosen_by_user, 0);
  EXPECT_TRUE(closed_height_fits);
}

// The dialog's own rules on this backend: Outlook chosen enables "sign in"
// and says how it logs in; Gmail disables it and says where to make an app
// password.
TEST(LinuxAccountDialog, ChoosingAProviderSetsItsWordsAndTheSignInButton) {
  StartOffscreenApp();
  LoadBuildSettings("no-such-file.ini");
  struct Seen {
    QString item, words;
    bool sign_in;
  };
  static std::vector<Seen> seen;
  seen.clear();
  static const auto procedure = [](platform::WindowHandle handle, DialogMessage message, int control_id) {
    const bool result = Options_Dialog_Function(handle, message, control_id);
    if (message != DialogMessage::kInit) return result;
    QTimer::singleShot(0, [handle] {
      auto* dialog = reinterpret_cast<QDialog*>(handle);
      QComboBox* choice = dialog->findChild<QComboBox*>();
      for (const QString& item : {QString("Outlook.com / Microsoft 365"), QString("Gmail")}) {
        const int index = choice->findText(item);
        choice->setCurrentIndex(index);
        emit choice->activated(index);  // as a user's choice tells it
        const QString words = QString::fromStdString(ItemText(handle, kIdProviderHint));
        seen.push_back({item, words, Control<QPushButton>(dialog, kSignInButtonText)->isEnabled()});
      }
      platform::EndDialogBox(handle, 0);
    });
    return result;
  };
  platform::RunModalDialog(AccountDialogLayout(), nullptr, procedure);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].sign_in);
  EXPECT_TRUE(seen[0].words.contains("browser sign-in")) << seen[0].words.toStdString();
  EXPECT_FALSE(seen[1].sign_in);
  EXPECT_TRUE(seen[1].words.contains("app password")) << seen[1].words.toStdString();
}

}  // namespace
