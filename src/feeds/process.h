// Process: the wrapper of the program's one worker thread, and
// check_mail_thread, the polling thread bound to check_mail_routine.
#pragma once

#include <thread>

class Process {
 public:
  explicit Process(int (*thread)());
  ~Process();  // Stop()
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Starts the thread at the highest priority, once; later calls do nothing
  // until Stop.
  void start();
  // Stops the thread: cuts its pause short, terminates a downloader it is
  // waiting for, and returns once the thread has ended.
  void Stop();

 private:
  std::thread hThread;
  std::thread::id dwID;
  int (*Thread)();
  bool started;
};

extern Process check_mail_thread;
