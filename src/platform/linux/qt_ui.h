// Inside the Linux backend: the UI thread's two queues. Work for Qt made on
// another thread is handed over to the UI thread; calls of the core's
// handlers wait until the core's loop asks for them (DispatchPending).
#pragma once

#include <functional>

#include "platform/platform.h"

namespace qt_ui {

// Runs task on the UI thread: at once when called there, else queued to it
// in call order. Dropped when the toolkit was never started.
void RunOnUiThread(std::function<void()> task);

// Queues a call of the core for the next DispatchPending, from any thread.
void QueueForCore(std::function<void()> call);

// The core's handlers as last set (all null before).
const platform::HostWindowHandlers& Handlers();

}  // namespace qt_ui
