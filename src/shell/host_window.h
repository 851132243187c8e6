// The bird's window and the frame loop: WinMain creates the layered host
// window, builds the surface on its first size message, and runs the paced
// loop that moves the window with the bird, answers messages and repaints.
#pragma once

// Runs the program's window until it quits; 0 in every case. Only the
// instance handle would be used, and the program passes none.
int WinMain(void* hThisInst, void* hPrevInst, char* str, int nWinMode);

// The frame loop of WinMain: until the quit message, each pass places the
// window around the bird, dispatches the queued messages and repaints (one
// scene frame); then it waits, answering messages, until the next frame is
// due (frame_pacing.h). Returns 0.
int RunFrameLoop();
