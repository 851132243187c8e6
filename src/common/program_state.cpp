// The registrations of program-wide state, linked as they are built.
#include "common/program_state.h"

namespace {

// Built before any registration: a constant initial value.
const program_state::Registration* first = nullptr;

}  // namespace

WC_REGISTER_STATE_RESET(registry, nullptr, "first")

namespace program_state {

Registration::Registration(const char* const* state_names, size_t state_count, void (*state_reset)())
    : names(state_names), count(state_count), reset(state_reset), next(first) {
  first = this;
}

}  // namespace program_state

void ResetProgramState() {
  for (const program_state::Registration* r = first; r; r = r->next)
    if (r->reset) r->reset();
}

std::vector<std::string> ProgramStateNames() {
  std::vector<std::string> names;
  for (const program_state::Registration* r = first; r; r = r->next) names.insert(names.end(), r->names, r->names + r->count);
  return names;
}
