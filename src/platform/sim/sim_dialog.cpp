// The simulator's modal dialog: a synthetic window whose control texts live
// in a table; after its init it replays the scripted steps of the user.
#include <mutex>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_shell.h"

namespace {

constexpr int kLabelKey = platform::kNoControlId;

struct DialogState {
  std::mutex mutex;
  std::vector<sim::DialogStep> script;
  std::map<int, std::string> texts;
  int dialog = 0;  // the open dialog's window id, 0 when none is open
  int last = 0;    // the last dialog's window id
  bool ended = false;
};

DialogState& State() {
  static DialogState state;
  return state;
}

bool Ended() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().ended;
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

int LastDialogId() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().last;
}

}  // namespace sim

namespace platform {

void RunModalDialog(const DialogLayout& layout, WindowHandle owner, DialogProcedure procedure) {
  sim::WindowSpec spec;
  spec.class_name = "dialog";
  spec.title = layout.caption;
  const int id = sim::AddWindow(spec);
  const WindowHandle dialog = sim::Handle(id);
  std::vector<sim::DialogStep> script;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().texts.clear();
    State().dialog = id;
    State().last = id;
    State().ended = false;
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
        procedure(dialog, DialogMessage::kCommand, step.control_id);
        break;
      case sim::DialogStep::Kind::kClose:
        procedure(dialog, DialogMessage::kClose, 0);
        break;
    }
  }
  if (!Ended()) procedure(dialog, DialogMessage::kClose, 0);
  std::lock_guard<std::mutex> lock(State().mutex);
  State().dialog = 0;
  sim::CloseWindow(id);
}

void EndDialogBox(WindowHandle dialog, int result) {
  std::lock_guard<std::mutex> lock(State().mutex);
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
  const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  text.copy(buffer, n);
  buffer[n] = '\0';
}

void SetDialogLabelText(WindowHandle, const char* text) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().texts[kLabelKey] = text;
}

}  // namespace platform
