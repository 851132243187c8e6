// The stop request for the polling thread: it ends the 20-second pause at
// once and cuts short a fetch that is waiting for the downloader.
#pragma once

#include <cstdint>

// Asks the polling work to stop; stays set until ClearStop.
void RequestStop();
void ClearStop();
bool StopRequested();
// Sleeps up to ms milliseconds; returns early, with true, once a stop is requested.
bool SleepUnlessStopped(uint32_t ms);
