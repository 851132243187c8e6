// The idle floor's pictures: PNG files of the bird's surface, read with the
// system's imaging component (WIC) and kept as the box of their non-black
// pixels, which is what a frame writes into the surface's memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/pixel_box.h"

// One picture: its non-black box (counted in rows from the top) and the
// 32-bit blue-green-red pixels of that box, row by row from the top.
struct FloorPicture {
  PixelBox box;
  std::vector<uint32_t> pixels;
  bool SameAs(const FloorPicture& other) const;
};

struct FloorPictures {
  int width = 0, height = 0;  // every picture's size (the surface's)
  std::vector<FloorPicture> pictures;  // in file name order
};

// Reads every "*-bird.png" of folder in name order; false, with why in
// *error, when there is none, one cannot be read, or their sizes differ.
bool LoadFloorPictures(const std::string& folder, FloorPictures* out, std::string* error);
