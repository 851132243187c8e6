// Where the bird may perch: the geometry and four perch points of a window,
// which points and windows qualify, and the choice of the next perch
// (GenLocation) on a window or the ground of a monitor.
#pragma once

#include "math/vector3f.h"
#include "platform/platform.h"
#include "scene/desktop_layout.h"

// A window's geometry in scene coordinates: (x, y) the client origin (y
// converted with sh), W the rectangle's width, H its top minus its bottom
// (negative). False, with the outputs untouched, when it cannot be read.
bool GetWindowPos(platform::WindowHandle _hWnd, float& x, float& y, float& W, float& H);
// True when the geometry can be read and x <= p.x <= x + W, y + H <= p.y <= y.
bool IsPointInsideWindow(platform::WindowHandle _hWnd, vector3f p);
// On a monitor full-screen work leaves open, at its ground or above and at
// least 0.33 h below its top (OnAMonitor).
bool IsValidLocation(vector3f p);
// Perch point which (a PerchCorner, like corner) of the geometry (x, y, W, H).
vector3f PerchPoint(float x, float y, float W, float H, int which);
// Whether hwnd qualifies as the perch window (shown, on screen, has a valid
// perch point, not covered at the bird's position by another foreground window).
bool ValidateWindow(platform::WindowHandle hwnd);
// Writes the next perch to p. Without track_window: a ground point at least
// 256 px from position. With it: the first valid perch point from corner on
// (advancing corner and restarting update_corner past each invalid one). When
// none of the four is valid the window is dropped (track_window = null) and a
// ground point is chosen, as for a perch window that stops qualifying.
void GenLocation(vector3f& p);
