// The end of standard input on Windows: a thread reads it until ReadFile
// fails or reads nothing (the write end closed) and then sets an event. The
// thread is not joined: at the watch's end it may still be blocked reading,
// and the process ending ends it.
#include "input_end.h"

namespace {

DWORD WINAPI ReadToTheEnd(void* event) {
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  char dropped[256];
  DWORD n = 0;
  while (::ReadFile(in, dropped, sizeof dropped, &n, nullptr) && n > 0) {
  }
  ::SetEvent(static_cast<HANDLE>(event));
  return 0;
}

}  // namespace

InputEnd::InputEnd() : ended_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  const DWORD type = in && in != INVALID_HANDLE_VALUE ? ::GetFileType(in) : FILE_TYPE_UNKNOWN;
  // A console or no input at all never ends.
  if (!ended_ || (type != FILE_TYPE_PIPE && type != FILE_TYPE_DISK)) return;
  if (const HANDLE thread = ::CreateThread(nullptr, 0, ReadToTheEnd, ended_, 0, nullptr)) ::CloseHandle(thread);
}

// The event stays: the reading thread may still set it.
InputEnd::~InputEnd() = default;

bool InputEnd::Ended() { return WaitFor(std::chrono::milliseconds(0)); }

bool InputEnd::WaitFor(std::chrono::milliseconds wait) {
  if (!ended_) return false;
  return ::WaitForSingleObject(ended_, static_cast<DWORD>(wait.count())) == WAIT_OBJECT_0;
}
