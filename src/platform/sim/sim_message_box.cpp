// The simulator's message boxes: each is recorded
// ("message-box owner=0 icon=warning title=T text=X") and closed at once;
// so is the command line's answer ("command-line-answer title=T text=X").
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_internal.h"

namespace platform {

void ShowMessageBox(WindowHandle owner, const char* text, const char* title, MessageIcon icon) {
  const sim::ModalLoop modal;
  const char* icon_name = icon == MessageIcon::kInformation ? "information"
                          : icon == MessageIcon::kWarning   ? "warning"
                                                            : "error";
  sim::Record(std::string("message-box owner=") + std::to_string(sim::IdOf(owner)) + " icon=" + icon_name +
              " title=" + title + " text=" + text);
}

void ShowCommandLineAnswer(const char* text, const char* title) {
  sim::Record(std::string("command-line-answer title=") + title + " text=" + text);
}

}  // namespace platform
