// Process: a std::thread that raises its own priority, stopped through the
// poller's stop signal.
#include "feeds/process.h"

#include "feeds/stop_signal.h"
#include "platform/platform.h"

Process::Process(int (*thread)()) : Thread(thread), started(false) {}

Process::~Process() { Stop(); }

void Process::Stop() {
  if (!started) return;
  RequestStop();
  hThread.join();
  ClearStop();
  started = false;
}

void Process::start() {
  if (started || !Thread) return;
  int (*body)() = Thread;
  hThread = std::thread([body] {
    platform::RaiseThreadPriority();
    body();
  });
  dwID = hThread.get_id();
  started = true;
}
