// What the pointer and the mouse buttons over the bird do. The host window
// receives them only over drawn (non-black) pixels, that is over the bird or
// its notification; the backend turns its messages into these calls.
#pragma once

#include <string>

// The pointer moved over the bird: it flees at the next frame, unless a
// notification is shown or the grace time after a click is still running.
void OnPointerMove();
// The right button went down over the bird: it flees whatever is shown.
void OnRightButtonDown();
// The left button went down over the bird: a shown notification opens its
// source's page (mail: the web inbox; portal insertions: the portal's home
// page; see src/feeds/sources.cpp) and is acknowledged as its source says and
// dismissed, with one second of grace for the pointer.
// Without a notification nothing happens.
void OnLeftButtonDown();

// Whether address is an http or https address, the only kind the program
// hands to the browser (anything else could name a local program or file).
bool IsWebAddress(const std::string& address);
