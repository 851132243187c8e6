// The viewport reset of the bird's off-screen surface (built through
// platform::CreateSurface). Every drawing routine sets its own projection.
#pragma once

// Clears colour and depth to opaque black, sets the viewport to width x height
// and both matrices to the identity; the modelview matrix stays current.
void resizeSC(int width, int height);

// Whether the pixel at (x, y) of the window's client area (origin top-left,
// y growing down) is drawn, that is not the transparent black, in the frame
// the surface holds: the last one drawn. False outside the surface and
// before it exists. Main thread only.
bool DrawnPixelAt(int x, int y);
