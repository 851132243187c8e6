// A fixture texture pack with every image the scene loads, each picture
// telling in its colours which key it is, so drawn frames can be decoded:
// bird frames are 8 x 8 RGB with red naming the table and set, green the
// frame number, blue the half of the picture (stored left or right); icons
// are 8 x 8 RGBA in the same manner; the font is a 16 x 16 grid of cells of
// one colour each, and the glow is fully transparent.
#pragma once

#include <cstdint>
#include <string>

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

constexpr int kLeftHalf = 0x20;   // blue of the stored picture's left half
constexpr int kRightHalf = 0xA0;  // blue of its right half

// Red of a bird frame: idle sets 0x40, 0x50, 0x60; fly sets 0x90, 0xA0; land 0xD0.
int IdleRed(int set);
int FlyRed(int set);
constexpr int kLandRed = 0xD0;
// Red of notification icon slot 0..5, green 0xF0.
int IconRed(int slot);
// The colour of font cell index (the character's code minus 32).
Rgb GlyphColour(int index);

// The key whose picture has this colour (a bird frame), or "" when none does.
std::string DecodeFrameKey(const Rgb& c);

// Writes the pack under base (".db" and ".pl") and opens it as Textures_db.
void WriteScenePack(const std::string& base);
