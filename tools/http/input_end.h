// The watch's "end now": its standard input, kept open by the program after
// the credentials, reaching its end (the program closed it). The watch waits
// on it beside its socket, so that it can log out before it ends.
#pragma once

#include <chrono>

#ifdef _WIN32
#include <windows.h>
#endif

class InputEnd {
 public:
  // Starts watching standard input (on Windows a thread blocked reading it,
  // since a pipe cannot be waited on together with a socket).
  InputEnd();
  ~InputEnd();
  InputEnd(const InputEnd&) = delete;
  InputEnd& operator=(const InputEnd&) = delete;

  // True once the input has ended; looks without waiting.
  bool Ended();
  // Waits up to wait for the end; true once it has come.
  bool WaitFor(std::chrono::milliseconds wait);

#ifdef _WIN32
  // Set once the input has ended: a wait adds it beside its socket.
  HANDLE Event() const { return ended_; }
#else
  // Readable while the input has news (bytes or its end): a wait polls it
  // beside its socket and then asks Ended.
  int Descriptor() const { return 0; }
#endif

 private:
#ifdef _WIN32
  HANDLE ended_;
#else
  bool ended_ = false;
#endif
};
