// Program-wide state: the registry of every mutable variable of the core
// that lives as long as the process, and the one reset of them all.
//
// A file defines its variables through a state list, an X-macro of
// X(type, name, fresh value), and registers the list:
//
//   #define WC_PICTURE_STORE_STATE(X) X(size_t, kept_bytes, 0) X(size_t, restored, 0)
//   namespace {
//   WC_PICTURE_STORE_STATE(WC_DEFINE_STATE)
//   }
//   WC_REGISTER_STATE(picture_store, WC_PICTURE_STORE_STATE)
//
// A reset gives each listed variable a fresh value as a fresh process has
// it, by assignment (Renew below; a type whose reset is not an assignment
// has a Renew overload of its own beside it). Objects the file defines
// itself -- a lock, an object built on first use and never destroyed, a
// value a fresh process draws -- are registered by the names the symbol
// table gives them, with the file's own reset (WC_REGISTER_STATE_RESET).
//
// ResetProgramState runs the reset of every registration linked into the
// program, which is what a fresh process is for the simulator and for the
// tests. The state check (tests/common) compares the registered names with
// the writable data of the core's libraries, so that a variable defined
// outside a registration fails a test.
#pragma once

#include <atomic>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace program_state {

// Lets an array type be one macro argument: X(Type<GLuint[10]>, land, ).
template <class T>
using Type = T;

// One file's registration: the names of its variables and their reset.
// Built before main, once per file linked into the program.
class Registration {
 public:
  Registration(const char* const* state_names, size_t state_count, void (*state_reset)());
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

  const char* const* names;
  size_t count;
  void (*reset)();  // nullptr: the objects hold no program state (a lock)
  const Registration* next;
};

template <class T>
void Renew(T& value, T&& fresh) {
  value = std::move(fresh);
}
template <class T, size_t N>
void Renew(T (&value)[N], T (&&fresh)[N]) {
  for (size_t i = 0; i < N; ++i) Renew(value[i], std::move(fresh[i]));
}
template <class T>
void Renew(std::atomic<T>& value, std::atomic<T>&& fresh) {
  value.store(fresh.load());
}

}  // namespace program_state

#define WC_DEFINE_STATE(type, name, fresh) type name{fresh};
#define WC_RENEW_STATE(type, name, fresh) \
  {                                       \
    using ::program_state::Renew;         \
    Renew(name, type{fresh});             \
  }
#define WC_STATE_NAME(type, name, fresh) #name,

// Registers the variables of LIST under id (a name unique in the file).
#define WC_REGISTER_STATE(id, LIST)                                                                  \
  namespace {                                                                                        \
  const char* const id##_state_names[] = {LIST(WC_STATE_NAME)};                                      \
  void Renew_##id##_state() { LIST(WC_RENEW_STATE) }                                                 \
  const ::program_state::Registration id##_state_registration(id##_state_names,                      \
                                                              std::size(id##_state_names),           \
                                                              Renew_##id##_state);                   \
  }

// Registers objects the file defines itself, by the names the symbol table
// gives them (a function's own object as "Function(arguments)::name"), with
// the file's reset of them, or nullptr when they hold no program state.
#define WC_REGISTER_STATE_RESET(id, reset, ...)                                                      \
  namespace {                                                                                        \
  const char* const id##_state_names[] = {__VA_ARGS__};                                              \
  const ::program_state::Registration id##_state_registration(id##_state_names,                      \
                                                              std::size(id##_state_names), reset);   \
  }

// Gives every registered variable of the program its fresh-process value.
// No other thread of the program may run meanwhile.
void ResetProgramState();
// The names of every registered variable, one per variable, in no order.
std::vector<std::string> ProgramStateNames();
