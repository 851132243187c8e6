// A held frame: the parked bird asks the frame loop to hold its next frame
// for a while (its slow frames) while the loop still answers messages.
#pragma once

#include <cstdint>

// Asks the frame loop to hold the next frame for ms milliseconds.
void HoldNextFrame(uint32_t ms);
// The hold asked for since the last call (0 for none), which is then cleared.
// The frame loop takes it once a pass.
uint32_t TakeFrameHold();
