// The dialog from its layout: plain widgets at fixed places in a fixed-size
// window, so that it reads as its Windows twin does. Controls carry their id
// as a property; the handler is told about init, close and button clicks.
#include "platform/linux/qt_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "common/dialog_placement.h"
#include "platform/linux/qt_modal.h"

namespace {

using Control = platform::DialogControl;
using Kind = platform::DialogControl::Kind;

const char* const kIdProperty = "wc_control_id";

class DescribedDialog : public QDialog {
 public:
  explicit DescribedDialog(qt_dialog::Handler handler) : handler_(handler) {
    QObject::connect(&timer, &QTimer::timeout, this, [this] {
      if (!ended) handler_(this, qt_dialog::Event::kTimer, 0);
    });
  }
  bool ended = false;
  QTimer timer;  // the dialog's one timer; stops with the dialog
  QWidget* focus_before_disabling = nullptr;  // the control that had the focus when disabled

 protected:
  // No button is the default: Enter does nothing. Escape is Cancel's
  // command, as in a Windows dialog.
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        event->accept();
        return;
      case Qt::Key_Escape:
        event->accept();
        if (!ended) handler_(this, qt_dialog::Event::kCommand, platform::kDialogCancelId);
        return;
      default:
        QDialog::keyPressEvent(event);
    }
  }
  void closeEvent(QCloseEvent* event) override {
    if (!ended) handler_(this, qt_dialog::Event::kClose, 0);
    if (ended) {
      event->accept();
    } else {
      event->ignore();
    }
  }

 private:
  qt_dialog::Handler handler_;
};

std::vector<DescribedDialog*>& OpenDialogs() {
  static auto* open = new std::vector<DescribedDialog*>;
  return *open;
}

// Dialog units of the dialog's font, as Windows derives them: the average
// width of the 52 letters and the font's line height.
struct Units {
  int base_x, base_y;
  int X(int du) const { return (du * base_x + 2) / 4; }
  int Y(int du) const { return (du * base_y + 4) / 8; }
};

// The font's own units, widened where a label's or a button's text would
// not fit its box: the layout was drawn for a narrower font than this
// desktop may have, and clipped words would be worse than a wider dialog.
Units UnitsOf(const QFont& font, const platform::DialogLayout& layout) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  Units units{std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())};
  for (int i = 0; i < layout.control_count; ++i) {
    const Control& control = layout.controls[i];
    const bool has_text = control.text && control.text[0];
    if (!has_text || control.width <= 0 || (control.kind != Kind::kLabel && control.kind != Kind::kButton)) continue;
    // Buttons keep a few pixels of bevel on either side.
    const int pad = control.kind == Kind::kButton ? 8 : 0;
    const int needed = metrics.horizontalAdvance(QString::fromUtf8(control.text)) + pad;
    while (units.X(control.width) < needed) ++units.base_x;
  }
  return units;
}

QWidget* MakeControl(DescribedDialog* dialog, const Control& control, qt_dialog::Handler handler) {
  const QString text = QString::fromUtf8(control.text ? control.text : "");
  QWidget* widget = nullptr;
  switch (control.kind) {
    case Kind::kEdit:
    case Kind::kPasswordEdit: {
      auto* edit = new QLineEdit(text, dialog);
      if (control.right_aligned) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (control.kind == Kind::kPasswordEdit) edit->setEchoMode(QLineEdit::Password);
      widget = edit;
      break;
    }
    case Kind::kLabel: {
      auto* label = new QLabel(text, dialog);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
      widget = label;
      break;
    }
    case Kind::kButton: {
      auto* button = new QPushButton(text, dialog);
      button->setAutoDefault(false);
      button->setDefault(false);
      const int id = control.id;
      QObject::connect(button, &QPushButton::clicked, dialog,
                       [dialog, handler, id] { handler(dialog, qt_dialog::Event::kCommand, id); });
      widget = button;
      break;
    }
    case Kind::kChoice: {
      auto* choice = new QComboBox(dialog);
      const int id = control.id;
      // activated: the user's choices only, not the program's.
      QObject::connect(choice, QOverload<int>::of(&QComboBox::activated), dialog,
                       [dialog, handler, id] { handler(dialog, qt_dialog::Event::kCommand, id); });
      widget = choice;
      break;
    }
  }
  widget->setProperty(kIdProperty, control.id);
  return widget;
}

template <typename T>
T* ControlOf(QDialog* dialog, int control_id) {
  for (T* widget : dialog->findChildren<T*>(Qt::FindDirectChildrenOnly))
    if (widget->property(kIdProperty).toInt() == control_id) return widget;
  return nullptr;
}

void PlaceOnPointersScreen(QDialog* dialog, const platform::Rect& avoid) {
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The toolkit's pixels are the server's divided by the screen's ratio.
  const qreal ratio = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
  const ScreenBox bird{static_cast<int>(avoid.left / ratio), static_cast<int>(avoid.top / ratio),
                       static_cast<int>(avoid.right / ratio), static_cast<int>(avoid.bottom / ratio)};
  const QSize size = dialog->frameSize();
  const BoxOrigin at = PlaceDialogBox({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()},
                                      size.width(), size.height(), bird);
  dialog->move(at.x, at.y);
}

}  // namespace

namespace qt_dialog {

void Run(const platform::DialogLayout& layout, Handler handler, const platform::Rect& avoid) {
  const qt_modal::Loop modal;
  DescribedDialog dialog(handler);
  // A tool window: no taskbar button.
  dialog.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setWindowTitle(QString::fromUtf8(layout.caption));
  const Units units = UnitsOf(dialog.font(), layout);
  for (int i = 0; i < layout.control_count; ++i) {
    const Control& control = layout.controls[i];
    QWidget* widget = MakeControl(&dialog, control, handler);
    // A closed choice list is as high as the toolkit draws it; its layout
    // height is the open list's.
    const int height = control.kind == Kind::kChoice ? std::min(units.Y(control.height), widget->sizeHint().height())
                                                     : units.Y(control.height);
    widget->setGeometry(units.X(control.x), units.Y(control.y), units.X(control.width), height);
  }
  dialog.setFixedSize(units.X(layout.width), units.Y(layout.height));
  // The dialog itself holds the focus at first: no control has it.
  dialog.setFocusPolicy(Qt::StrongFocus);
  dialog.setFocus();
  OpenDialogs().push_back(&dialog);
  handler(&dialog, Event::kInit, 0);
  if (!dialog.ended) {
    PlaceOnPointersScreen(&dialog, avoid);
    dialog.exec();
  }
  // Typed text, the password among it, does not outlive the dialog.
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) edit->clear();
  OpenDialogs().erase(std::find(OpenDialogs().begin(), OpenDialogs().end(), &dialog));
}

void End(QDialog* dialog, int result) {
  auto* described = static_cast<DescribedDialog*>(dialog);
  described->ended = true;
  described->timer.stop();
  described->done(result);
}

QDialog* OpenMatching(const void* pointer) {
  for (DescribedDialog* dialog : OpenDialogs())
    if (static_cast<const void*>(static_cast<QDialog*>(dialog)) == pointer) return dialog;
  return nullptr;
}

void SetText(QDialog* dialog, int control_id, const std::string& text) {
  const QString value = QString::fromUtf8(text.c_str());
  if (auto* edit = ControlOf<QLineEdit>(dialog, control_id)) {
    edit->setText(value);
  } else if (auto* label = ControlOf<QLabel>(dialog, control_id)) {
    label->setText(value);
  } else if (auto* button = ControlOf<QPushButton>(dialog, control_id)) {
    button->setText(value);
  }
}

std::string Text(QDialog* dialog, int control_id) {
  QString value;
  if (auto* edit = ControlOf<QLineEdit>(dialog, control_id)) {
    value = edit->text();
  } else if (auto* label = ControlOf<QLabel>(dialog, control_id)) {
    value = label->text();
  } else if (auto* button = ControlOf<QPushButton>(dialog, control_id)) {
    value = button->text();
  }
  return value.toStdString();
}

void Enable(QDialog* dialog, int control_id, bool enabled) {
  auto* described = static_cast<DescribedDialog*>(dialog);
  for (QWidget* widget : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (widget->property(kIdProperty).toInt() != control_id) continue;
    if (!enabled && widget->hasFocus()) {
      // The toolkit moves the focus on; it comes back with the control.
      described->focus_before_disabling = widget;
      dialog->setFocus();
    }
    widget->setEnabled(enabled);
    if (enabled && described->focus_before_disabling == widget) {
      described->focus_before_disabling = nullptr;
      widget->setFocus();
    }
  }
}

void StartTimer(QDialog* dialog, int interval_ms) { static_cast<DescribedDialog*>(dialog)->timer.start(interval_ms); }

void StopTimer(QDialog* dialog) { static_cast<DescribedDialog*>(dialog)->timer.stop(); }

void SetChoiceItems(QDialog* dialog, int control_id, const std::vector<std::string>& items) {
  auto* choice = ControlOf<QComboBox>(dialog, control_id);
  if (!choice) return;
  choice->clear();
  for (const std::string& item : items) choice->addItem(QString::fromUtf8(item.c_str()));
  choice->setCurrentIndex(-1);
}

void SetChoice(QDialog* dialog, int control_id, int index) {
  auto* choice = ControlOf<QComboBox>(dialog, control_id);
  if (choice) choice->setCurrentIndex(index >= 0 && index < choice->count() ? index : -1);
}

int Choice(QDialog* dialog, int control_id) {
  auto* choice = ControlOf<QComboBox>(dialog, control_id);
  return choice ? choice->currentIndex() : -1;
}

void SetFirstLabelText(QDialog* dialog, const std::string& text) {
  const QList<QLabel*> labels = dialog->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  if (labels.isEmpty()) return;
  QLabel* label = labels.front();
  label->setText(QString::fromUtf8(text.c_str()));
  // A longer text than the layout planned for (another mail domain) widens
  // the label, and the dialog with it, rather than being cut off.
  const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
  if (needed <= label->width()) return;
  label->resize(needed, label->height());
  const int right = label->x() + needed + 4;
  if (right > dialog->width()) dialog->setFixedWidth(right);
}

}  // namespace qt_dialog
