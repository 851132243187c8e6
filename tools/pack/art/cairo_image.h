// Cairo surfaces to and from Image: straight (not premultiplied) RGBA.
#pragma once

#include <cairo.h>

#include "image.h"

Image ImageFromSurface(cairo_surface_t* surface);
