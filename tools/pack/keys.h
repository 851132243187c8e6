// The images a pack holds: the 544 paths the program loads, in loading order,
// with what each one is (sprite frame, font, glow, notification icon) and so
// which channels and size rules apply to it.
#pragma once

#include <string>
#include <vector>

enum class ImageKind { kSprite, kFont, kGlow, kNotify };

struct PackImage {
  std::string path;  // e.g. "Data/Idle/1/1.png"; the record labels add "_info"/"_data"
  ImageKind kind;
  bool alpha;   // stored as RGBA (true) or RGB
  bool mipmap;  // loaded through the mipmap builder (any size accepted)
};

// Every image of the pack, in the order the program loads them.
const std::vector<PackImage>& PackImages();

// Path of a sprite frame; set and frame count from 1.
std::string IdlePath(int set, int frame);
std::string FlyPath(int set, int frame);
std::string LandPath(int frame);

const int kIdleSets = 3, kIdleFrames = 162;
const int kFlySets = 2, kFlyFrames = 20;
const int kLandFrames = 10;
extern const char* const kNotifyPaths[6];
