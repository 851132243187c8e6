// The frame loop's wait and its message drain: a wait that ends at a due
// time or as soon as a message arrives, on a high-resolution waitable timer
// so that short frame intervals are kept to well under a millisecond, the
// drain of the thread's queue between waits, and the quit message.
#include "platform/win32/win32_internal.h"

#include <mmsystem.h>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

HANDLE frame_timer = nullptr;
bool timer_made = false;

// A high-resolution timer where the system has them; otherwise a plain one
// with the system timer raised to 1 ms for the life of the process.
HANDLE FrameTimer() {
  if (timer_made) return frame_timer;
  timer_made = true;
  frame_timer = ::CreateWaitableTimerExW(
      nullptr, nullptr, CREATE_WAITABLE_TIMER_MANUAL_RESET | CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
      TIMER_ALL_ACCESS);
  if (!frame_timer) {
    ::timeBeginPeriod(1);
    frame_timer = ::CreateWaitableTimerW(nullptr, TRUE, nullptr);
  }
  return frame_timer;
}

}  // namespace

namespace platform {

void WaitForMessagesUntil(uint64_t due_us) {
  uint64_t now = MonotonicMicroseconds();
  if (now >= due_us) return;
  HANDLE timer = FrameTimer();
  LARGE_INTEGER relative;
  relative.QuadPart = -static_cast<LONGLONG>((due_us - now) * 10u);  // 100 ns units, negative = relative
  const bool timed = timer && ::SetWaitableTimer(timer, &relative, 0, nullptr, nullptr, FALSE);
  // The wait also ends for input the system handles itself without queueing
  // a message (under Wine the display server's expose events of a shaped
  // window, several per drawn frame). Such a wake waits again: only a queued
  // message, or a message sent from another thread, ends the wait early.
  for (;;) {
    const uint64_t left = due_us - now;
    // The millisecond timeout is a backstop should the timer not fire.
    const DWORD result =
        timed ? ::MsgWaitForMultipleObjectsEx(1, &timer, static_cast<DWORD>(left / 1000u + 2u), QS_ALLINPUT,
                                              MWMO_INPUTAVAILABLE)
              : ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left / 1000u), QS_ALLINPUT,
                                              MWMO_INPUTAVAILABLE);
    if (result != WAIT_OBJECT_0 + (timed ? 1u : 0u)) return;  // due, timed out or failed
    if (HIWORD(::GetQueueStatus(QS_ALLINPUT)) != 0) return;    // a message waits
    now = MonotonicMicroseconds();
    if (now >= due_us) return;
  }
}

bool DrainMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) return false;
    if (got < 0) return true;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return true;
}

void PostQuit() { ::PostQuitMessage(0); }

}  // namespace platform
