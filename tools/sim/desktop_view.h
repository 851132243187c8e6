// Pictures of a simulation frame: the bird's surface as drawn, and the whole
// synthetic desktop (background, windows, taskbar) with the bird's window
// composited at its placement, black being the transparent colour.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/sim/sim_surface.h"

struct DesktopFrame {
  const sim::SurfaceFrame* bird;  // the presented surface
  int window_x, window_y;         // the host window's top-left corner on the screen
  const std::vector<int>* windows;  // simulator ids of the scenario's windows (not the taskbar)
  int foreground;                 // simulator id of the foreground window, 0 for none
  const char* caption;            // a line of text in the top-left corner, or null
};

// A cairo image of the bird's surface, top row first, black kept opaque.
cairo_surface_t* BirdImage(const sim::SurfaceFrame& bird);
// Draws the desktop into a new image of the screen's size times zoom.
cairo_surface_t* DesktopImage(const DesktopFrame& frame, double zoom);
// Writes the image as PNG; false with a message in *error when it fails.
bool WritePng(cairo_surface_t* image, const std::string& path, std::string* error);
