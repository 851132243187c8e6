// Inside the Linux backend: the UI thread's two queues. Work for Qt made on
// another thread is handed over to the UI thread; calls of the core's
// handlers wait until the core's loop asks for them (DispatchPending).
#pragma once

#include <functional>

#include "platform/platform.h"

namespace qt_ui {

// Whether the caller is on the UI thread with the toolkit running. Called on
// the process's main thread before anyone started the toolkit, it starts it
// there (a message box may be the first thing the program shows).
bool OnUiThread();

// Runs task on the UI thread: at once when called there (after whatever was
// handed over before it), else queued to it in call order. Dropped when the
// toolkit is not running and cannot be started from this thread.
void RunOnUiThread(std::function<void()> task);

// Queues a call of the core for the next DispatchPending, from any thread.
void QueueForCore(std::function<void()> call);

// Whether calls wait for the core's next DispatchPending.
bool CoreCallsQueued();

// The core's handlers as last set (all null before).
const platform::HostWindowHandlers& Handlers();

}  // namespace qt_ui
