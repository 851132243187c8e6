// The viewport reset of the bird's off-screen surface (built through
// platform::CreateSurface). Every drawing routine sets its own projection.
#pragma once

// Clears colour and depth to opaque black, sets the viewport to width x height
// and both matrices to the identity; the modelview matrix stays current.
void resizeSC(int width, int height);
