// The simulator's modal dialog: a synthetic window whose control texts live
// in a table; after its init it replays the scripted steps of the user. The
// modal loops' side: how many are open, the pass they run, and the open one
// brought forward ("modal-front").
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_choices.h"
#include "platform/sim/sim_internal.h"
#include "platform/sim/sim_window.h"

namespace {

// Runs a modal dialog on the caller's thread: it sends init to the dialog procedure, replays the
// script set beforehand with ScriptDialog, and sends a close if the dialog has not ended by then.
// The procedure answers through the platform calls at the end, which change the shared state of
// texts, disabled ids, timer interval and ended flag. One non-recursive mutex guards that state,
// so it must not be held while the procedure runs. Texts and snapshots stay readable until the
// next dialog starts.
constexpr int kLabelKey = platform::kNoControlId;

struct DialogState {
  std::mutex mutex;
  std::vector<sim::DialogStep> script;
  std::map<int, std::string> texts;
  std::map<int, sim::DialogChoiceList> choices;
  int dialog = 0;  // the open dialog's window id, 0 when none is open
  int last = 0;    // the last dialog's window id
  bool ended = false;
  std::set<int> disabled;
  uint32_t timer_ms = 0;  // the dialog's timer's interval; 0 when it is stopped
  std::vector<sim::DialogSnapshot> snapshots;
};

DialogState& State() {
  static DialogState state;
  return state;
}

// The modal loops: open ones (main thread only), and their pass.
struct ModalState {
  int open = 0;
  void (*pass)() = nullptr;
  uint32_t pass_ms = 40;
};

ModalState& Modal() {
  static ModalState state;
  return state;
}

bool Ended() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().ended;
}

uint32_t TimerInterval() {
  std::lock_guard<std::mutex> lock(State().mutex);
  // An ended dialog reads as a stopped timer, which makes WaitOnTimer return.
  return State().ended ? 0 : State().timer_ms;
}

bool Disabled(int control_id) {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().disabled.count(control_id) != 0;
}

// Lets the dialog's timer fire in real time (what it waits for, a check on
// another thread, runs in real time): ticks times, or with 0 until it
// stops; a minute at most. The modal loop's pass runs at each tick; with the
// timer stopped, ticks passes at the pass's own interval.
void WaitOnTimer(platform::WindowHandle dialog, platform::DialogProcedure procedure, int ticks) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (int fired = 0; ticks == 0 || fired < ticks; ++fired) {
    const uint32_t timer = TimerInterval();
    if ((ticks == 0 && timer == 0) || std::chrono::steady_clock::now() > until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(timer != 0 ? timer : Modal().pass_ms));
    if (Modal().pass) Modal().pass();
    if (timer != 0) procedure(dialog, platform::DialogMessage::kTimer, 0);
  }
}

// The user's choice of the item named text; false when the list has none.
bool Choose(int control_id, const std::string& text) {
  std::lock_guard<std::mutex> lock(State().mutex);
  sim::DialogChoiceList& list = State().choices[control_id];
  for (size_t i = 0; i < list.items.size(); ++i) {
    if (list.items[i] != text) continue;
    list.chosen = static_cast<int>(i);
    return true;
  }
  return false;
}

}  // namespace

namespace sim {

void ScriptDialog(const std::vector<DialogStep>& steps) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().script = steps;
}

std::map<int, std::string> LastDialogTexts() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().texts;
}

std::map<int, DialogChoiceList> LastDialogChoices() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().choices;
}

std::vector<DialogSnapshot> DialogSnapshots() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().snapshots;
}

int LastDialogId() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().last;
}

ModalLoop::ModalLoop() { ++Modal().open; }
ModalLoop::~ModalLoop() { --Modal().open; }

void ResetModalLoops() { Modal() = ModalState{}; }

}  // namespace sim

namespace platform {

void RunModalDialog(const DialogLayout& layout, WindowHandle owner, DialogProcedure procedure) {
  const sim::ModalLoop modal;
  sim::WindowSpec spec;
  spec.class_name = "dialog";
  spec.title = layout.caption;
  const int id = sim::AddWindow(spec);
  const WindowHandle dialog = sim::Handle(id);
  std::vector<sim::DialogStep> script;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().texts.clear();
    State().choices.clear();
    State().dialog = id;
    State().last = id;
    State().ended = false;
    State().disabled.clear();
    State().timer_ms = 0;
    State().snapshots.clear();
    script.swap(State().script);
  }
  sim::Record(std::string("dialog ") + layout.caption + " owner=" + std::to_string(sim::IdOf(owner)));
  procedure(dialog, DialogMessage::kInit, 0);
  for (const sim::DialogStep& step : script) {
    if (Ended()) break;
    switch (step.kind) {
      case sim::DialogStep::Kind::kType: {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().texts[step.control_id] = step.text;
        break;
      }
      case sim::DialogStep::Kind::kCommand:
        if (!Disabled(step.control_id)) procedure(dialog, DialogMessage::kCommand, step.control_id);
        break;
      case sim::DialogStep::Kind::kClose:
        procedure(dialog, DialogMessage::kClose, 0);
        break;
      case sim::DialogStep::Kind::kWait:
        WaitOnTimer(dialog, procedure, step.control_id);
        break;
      case sim::DialogStep::Kind::kDispatch:
        DrainMessages();
        break;
      case sim::DialogStep::Kind::kSnapshot: {
        const uint32_t passes = sim::PassesPublished();
        std::lock_guard<std::mutex> lock(State().mutex);
        State().snapshots.push_back({State().texts, State().disabled, passes, State().choices});
        break;
      }
      case sim::DialogStep::Kind::kChoose:
        if (!Disabled(step.control_id) && Choose(step.control_id, step.text))
          procedure(dialog, DialogMessage::kCommand, step.control_id);
        break;
    }
  }
  if (!Ended()) procedure(dialog, DialogMessage::kClose, 0);
  std::lock_guard<std::mutex> lock(State().mutex);
  State().dialog = 0;
  State().timer_ms = 0;
  sim::CloseWindow(id);
}

void EndDialogBox(WindowHandle dialog, int result) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // Only sets a flag, which the replay loop checks between steps; a handle other than the open
  // dialog's ends nothing, though the request is still recorded.
  if (sim::IdOf(dialog) == State().dialog) State().ended = true;
  sim::Record("dialog-end result=" + std::to_string(result));
}

void SetDialogItemText(WindowHandle, int control_id, const char* text) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().texts[control_id] = text;
}

void GetDialogItemText(WindowHandle, int control_id, char* buffer, int size) {
  std::lock_guard<std::mutex> lock(State().mutex);
  const std::string& text = State().texts[control_id];
  // Room is kept for the terminator, so size must be at least 1: with size 5, "abcdef" comes back
  // as "abcd". An id with no text yet gives an empty string.
  const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  text.copy(buffer, n);
  buffer[n] = '\0';
}

void EnableDialogItem(WindowHandle, int control_id, bool enabled) {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (enabled) {
    State().disabled.erase(control_id);
  } else {
    State().disabled.insert(control_id);
  }
}

void SetDialogChoiceItems(WindowHandle, int control_id, const std::vector<std::string>& items) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().choices[control_id] = {items, -1};
}

void SetDialogChoice(WindowHandle, int control_id, int index) {
  std::lock_guard<std::mutex> lock(State().mutex);
  sim::DialogChoiceList& list = State().choices[control_id];
  list.chosen = index >= 0 && index < static_cast<int>(list.items.size()) ? index : -1;
}

int DialogChoice(WindowHandle, int control_id) {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().choices[control_id].chosen;
}

void StartDialogTimer(WindowHandle, uint32_t interval_ms) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // An interval of 0 stands for a stopped timer, so a request for 0 becomes 1 ms.
  State().timer_ms = interval_ms > 0 ? interval_ms : 1;
}

void StopDialogTimer(WindowHandle) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().timer_ms = 0;
}

void SetDialogLabelText(WindowHandle, const char* text) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // The label has no control id of its own, so its text sits in the same table under kLabelKey and
  // shows up in LastDialogTexts and the snapshots.
  State().texts[kLabelKey] = text;
}

void RunDuringModalLoops(void (*pass)(), uint32_t interval_ms) {
  Modal().pass = pass;
  Modal().pass_ms = interval_ms > 0 ? interval_ms : 1;
}

bool BringOpenModalForward() {
  if (Modal().open == 0) return false;
  sim::Record("modal-front");
  return true;
}

// The simulated dialog holds UTF-8 only.
std::string DialogTextAsUtf8(const std::string& stored) { return stored; }

}  // namespace platform
