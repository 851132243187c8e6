// The checks behind "windcourier-pack check", image by image in loading order.
// A sprite frame may be stored as a part of its picture with a "_crop" record.
#include "check.h"

#include <cstdint>

#include "keys.h"
#include "pack_io.h"

namespace {

// Zero is ruled out first because 0 & (0 - 1) is also 0. For 16, 16 & 15 is 0 and passes; for 12,
// 12 & 11 is 8 and fails.
bool PowerOfTwo(uint64_t v) { return v && !(v & (v - 1)); }

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Appends to problems and goes on while later checks still make sense, so one image can give
// several lines. It returns as soon as the rest would depend on a header, size or crop already
// found wrong.
void CheckImage(Database& db, const PackImage& image, std::vector<std::string>* problems) {
  auto problem = [&](const std::string& text) { problems->push_back(image.path + ": " + text); };
  const std::string info_label = image.path + "_info", data_label = image.path + "_data";
  const long long info_size = RecordSize(db, info_label), data_size = RecordSize(db, data_label);
  if (info_size < 0) problem("the _info record is missing");
  if (data_size < 0) problem("the _data record is missing");
  if (info_size < 0) return;
  if (info_size != 12) {
    problem("the _info record is " + std::to_string(info_size) + " bytes instead of 12");
    return;
  }
  uint8_t info[12];
  if (!db.Read(info_label.c_str(), 12, info)) {
    problem("the _info record cannot be read (it runs past the end of the data file)");
    return;
  }
  // Held in 64 bits so that w * h is not cut to 32: a 65536x65536 header gives 4294967296 here,
  // not 0.
  const uint64_t w = GetU32(info), h = GetU32(info + 4);
  const int channels = info[8] ? 4 : 3;
  const char* format = channels == 4 ? "RGBA" : "RGB";
  const std::string dims = std::to_string(w) + "x" + std::to_string(h);
  if (w == 0 || h == 0) {
    problem("the header gives an empty " + dims + " picture");
    return;
  }
  if (image.alpha && channels != 4) problem("is stored as RGB but needs an alpha channel (RGBA)");
  if (!image.mipmap && (!PowerOfTwo(w) || !PowerOfTwo(h)))
    problem(dims + " is not a power of two on each side");
  // Of the power-of-two widths only 1 and 2 fail, with 3 and 6 bytes; a width of 4 gives 12. RGBA
  // rows are multiples of 4 at any width.
  if (channels == 3 && (w * 3) % 4 != 0)
    problem("RGB rows of " + std::to_string(w) + " pixels are " + std::to_string(w * 3) +
            " bytes, not a multiple of 4");
  if (data_size < 0) return;
  const uint64_t expected = w * h * channels;
  if (uint64_t(data_size) != expected) {
    problem("the _data record is " + std::to_string(data_size) + " bytes but a " + dims + " " + format +
            " picture needs " + std::to_string(expected));
    return;
  }
  TextureCrop crop;
  bool bad_crop = false;
  // A false result with bad_crop still false means there is no _crop record, which is normal for a
  // picture stored whole.
  if (ReadPackCrop(db, image.path, &crop, &bad_crop)) {
    if (image.kind != ImageKind::kSprite) {
      problem("has a _crop record, but only sprite frames are drawn from a stored part");
      return;
    }
    if (!CropFits(crop, w, h)) {
      problem("the _crop record places the " + dims + " part outside its " + std::to_string(crop.full_w) + "x" +
              std::to_string(crop.full_h) + " picture");
      return;
    }
  } else if (bad_crop) {
    problem("the _crop record is not 16 bytes");
    return;
  }
  // The full read comes last because only it touches the pixel bytes. It also refuses sides above
  // 8192, which the checks above let through.
  std::string error;
  Image pixels;
  if (!ReadPackImage(db, image.path, &pixels, &error)) problem(error);
}

}  // namespace

std::vector<std::string> CheckPack(Database& db) {
  std::vector<std::string> problems;
  for (const PackImage& image : PackImages()) CheckImage(db, image, &problems);
  return problems;
}
