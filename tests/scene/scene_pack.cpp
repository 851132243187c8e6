// The scene's fixture pack: all 544 images, small and self-describing.
#include "scene_pack.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "resources/database.h"
#include "resources/textures_db.h"

namespace {

// Writes a texture pack whose pixel colours encode which picture they came from, and turns a
// colour read off the screen back into its key. Each image becomes two records, a 12-byte info
// block (width, height, alpha flag) and the raw pixels. The colour functions serve both writing
// and decoding, so the two stay in step. Pixels must hold 4 bytes each with alpha and 3 without,
// as nothing here compares their size with the info.
void AddImage(Database& db, const std::string& label, uint32_t w, uint32_t h, bool alpha,
              const std::vector<uint8_t>& pixels) {
  uint8_t info[12] = {};
  std::memcpy(info, &w, 4);
  std::memcpy(info + 4, &h, 4);
  info[8] = alpha ? 1 : 0;
  db.Write((label + "_info").c_str(), sizeof info, info);
  db.Write((label + "_data").c_str(), static_cast<unsigned>(pixels.size()), pixels.data());
}

// 8 x 8 pixels: red and green as given, blue by the half of the picture.
std::vector<uint8_t> Halves(int red, int green, bool alpha, int left_blue, int right_blue) {
  // The two halves differ only in blue, which lets a test tell a mirrored picture from one drawn
  // as stored.
  std::vector<uint8_t> out;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      out.push_back(static_cast<uint8_t>(red));
      out.push_back(static_cast<uint8_t>(green));
      out.push_back(static_cast<uint8_t>(x < 4 ? left_blue : right_blue));
      if (alpha) out.push_back(255);
    }
  }
  return out;
}

// 64 x 64 RGBA, 4 x 4 texels per cell; the record's first row is the picture's bottom.
std::vector<uint8_t> FontPicture(bool glow) {
  std::vector<uint8_t> out;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // Rows are stored bottom first while glyphs count from the top: y = 0 falls in cell row 15
      // and starts at glyph 240, y = 63 in row 0.
      const Rgb c = GlyphColour((63 - y) / 4 * 16 + x / 4);
      out.push_back(static_cast<uint8_t>(c.r));
      out.push_back(static_cast<uint8_t>(c.g));
      out.push_back(static_cast<uint8_t>(c.b));
      out.push_back(glow ? 0 : 255);
    }
  }
  return out;
}

const char* const kIconKeys[6] = {
    "Data/notify_mail.png",  "Data/notify_user_add.png", "Data/notify_user_removed.png",
    "Data/notify_forum.png", "Data/notify_portal.png",   "Data/notify_downloads.png",
};

}  // namespace

int IdleRed(int set) { return 0x40 + 0x10 * set; }
int FlyRed(int set) { return 0x90 + 0x10 * set; }
// Slot 2 has the same red as idle set 0 (0x40). The icons' green of 0xF0 tells them apart, being
// above the highest frame number, 162.
int IconRed(int slot) { return 0x20 + 0x10 * slot; }
// Green wraps at 256, so glyphs 128 apart share a colour: 0 and 128 both get 8.
Rgb GlyphColour(int index) { return {0xF8, (8 + 2 * index) & 0xFF, 0xF8}; }

// Red selects the set and green is the picture number, so red 0x50 with green 17 gives
// Data/Idle/2/17.png. A colour that fits no frame gives an empty string.
std::string DecodeFrameKey(const Rgb& c) {
  if (c.b != kLeftHalf && c.b != kRightHalf) return "";
  char key[64] = "";
  for (int set = 0; set < 3; ++set) {
    if (c.r == IdleRed(set) && c.g >= 1 && c.g <= 162) std::snprintf(key, sizeof key, "Data/Idle/%d/%d.png", set + 1, c.g);
  }
  for (int set = 0; set < 2; ++set) {
    if (c.r == FlyRed(set) && c.g >= 1 && c.g <= 20) std::snprintf(key, sizeof key, "Data/Fly/%d/%d.png", set + 1, c.g);
  }
  if (c.r == kLandRed && c.g >= 1 && c.g <= 10) std::snprintf(key, sizeof key, "Data/Land/%d.png", c.g);
  return key;
}

void WriteScenePack(const std::string& base) {
  {
    // The inner scope destroys this writer before Textures_db opens the same base.
    Database db(base.c_str());
    db.Reset();
    db.SetAutosync(false);
    AddImage(db, "Data/font.png", 64, 64, true, FontPicture(false));
    AddImage(db, "Data/font_glow.png", 64, 64, true, FontPicture(true));
    for (int slot = 0; slot < 6; ++slot) {
      AddImage(db, kIconKeys[slot], 8, 8, true, Halves(IconRed(slot), 0xF0, true, 0x30, 0xB0));
    }
    char key[64];
    for (int set = 0; set < 3; ++set) {
      for (int k = 0; k < 162; ++k) {
        std::snprintf(key, sizeof key, "Data/Idle/%d/%d.png", set + 1, k + 1);
        AddImage(db, key, 8, 8, false, Halves(IdleRed(set), k + 1, false, kLeftHalf, kRightHalf));
      }
    }
    for (int set = 0; set < 2; ++set) {
      for (int k = 0; k < 20; ++k) {
        std::snprintf(key, sizeof key, "Data/Fly/%d/%d.png", set + 1, k + 1);
        AddImage(db, key, 8, 8, false, Halves(FlyRed(set), k + 1, false, kLeftHalf, kRightHalf));
      }
    }
    for (int k = 0; k < 10; ++k) {
      std::snprintf(key, sizeof key, "Data/Land/%d.png", k + 1);
      AddImage(db, key, 8, 8, false, Halves(kLandRed, k + 1, false, kLeftHalf, kRightHalf));
    }
    db.Synchronize();
  }
  // The global keeps using this pack until it is replaced, which RenderScene's TearDown does
  // before deleting the directory.
  Textures_db = Database(base.c_str());
}
