// Shared by the render suites: a fresh OSMesa surface per test, a small
// texture pack written into a scratch folder and opened as Textures_db, and
// pixel reads of the presented frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "render/gl.h"

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// An image of w x h pixels filled by colour_at(x, y) (y = 0 is the first,
// bottom, row of the record), as the bytes of a "_data" record.
std::vector<uint8_t> MakePixels(int w, int h, bool alpha, Rgb (*colour_at)(int x, int y, int w, int h));

class FixturePack {
 public:
  FixturePack();
  ~FixturePack();
  // Adds "<label>_info" and "<label>_data" for the image.
  void AddImage(const std::string& label, uint32_t w, uint32_t h, bool alpha,
                const std::vector<uint8_t>& pixels);
  // Adds one record as given (for damaged packs).
  void AddRecord(const std::string& key, const std::vector<uint8_t>& bytes);
  // Adds many images at once (one rewrite of the pointers list).
  struct Image {
    std::string label;
    uint32_t w, h;
    bool alpha;
    std::vector<uint8_t> pixels;
  };
  void AddImages(const std::vector<Image>& images);
  // Opens the pack written so far as the program's Textures_db.
  void Open();
  std::string Base() const { return (dir_ / "textures_pack").string(); }

 private:
  std::filesystem::path dir_;
};

std::vector<uint8_t> InfoRecord(uint32_t w, uint32_t h, uint8_t alpha_flag);

// A pack of all 544 images the scene loads, each picture in its own colour:
// bird pictures are 8 x 8, their left half in the frame's colour below and
// their right half white, over a bottom row of pure black (a hole); icons 8 x 8 in IconColour; a 16 x 16 font with one
// texel of CellColour per cell; a plain glow.
Rgb IdleColour(int set, int frame);
Rgb FlyColour(int set, int frame);
Rgb LandColour(int frame);
Rgb IconColour(int slot);
Rgb CellColour(int column, int row);
void WriteCodedPack(FixturePack* pack);

// A test with a 512 x 512 surface (one drawing unit per pixel) current.
class SurfaceTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 512;
  void SetUp() override;
  // Presents the frame and reads the pixel at (x, y), bottom-up.
  Rgb PixelAt(int x, int y);
  void Present();
  Rgb Presented(int x, int y) const;
};
