// "build": every image drawn in loading order and packed, then the icons and
// the sound written beside the resource script's other inputs.
#include "build.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "art/art.h"
#include "commands.h"
#include "pack_io.h"

namespace {

// Opening, writing and closing all leave their failures in the stream's state, so the one test at
// the end covers the three steps. An existing file is replaced, and *error is touched only on
// failure.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Closing flushes the buffered bytes. Left to the destructor, a failed flush would come after
  // the test and go unnoticed.
  out.close();
  if (!out) *error = "cannot write " + path;
  return bool(out);
}

bool WriteResources(const std::string& dir, std::string* error) {
  std::error_code ec;
  // The code in ec is not looked at: if the directory could not be made, the first WriteBytes
  // below fails and names the path.
  std::filesystem::create_directories(dir, ec);
  // Largest first, because pictures[0] is also the picture written as the plain .png.
  const int kSizes[] = {128, 64, 48, 32, 24, 16};
  const struct {
    AppIconKind kind;
    const char* name;
  } kIcons[] = {{AppIconKind::kLogged, "/icon101"}, {AppIconKind::kFailed, "/icon102"}, {AppIconKind::kNews, "/icon103"}};
  for (const auto& icon : kIcons) {
    std::vector<Image> pictures;
    for (int size : kSizes) pictures.push_back(DrawAppIcon(size, icon.kind));
    const std::string stem = dir + icon.name;
    if (!WriteBytes(stem + ".ico", IcoFile(pictures), error)) return false;
    if (!WritePng(stem + ".png", pictures[0], error)) {
      *error = stem + ".png: " + *error;
      return false;
    }
    // One PNG per size of the desktop's icon themes, for the Linux program.
    for (int size : kThemeIconSizes) {
      const std::string png = stem + "-" + std::to_string(size) + ".png";
      if (!WritePng(png, DrawAppIcon(size, icon.kind), error)) {
        *error = png + ": " + *error;
        return false;
      }
    }
  }
  return WriteBytes(dir + "/notify.wav", NotifyWave(), error);
}

}  // namespace

Image DrawPackImage(const PackImage& image) {
  const std::string& p = image.path;
  int set = 0, frame = 0;
  // sscanf counts converted numbers, so "Data/Idle/2/17.png" gives 2 with set 2 and frame 17,
  // while a path that departs from the pattern before the first number gives 0 and falls through
  // to the next test.
  if (std::sscanf(p.c_str(), "Data/Idle/%d/%d.png", &set, &frame) == 2) return DrawIdleFrame(set, frame);
  if (std::sscanf(p.c_str(), "Data/Fly/%d/%d.png", &set, &frame) == 2) return DrawFlyFrame(set, frame);
  if (std::sscanf(p.c_str(), "Data/Land/%d.png", &frame) == 1) return DrawLandFrame(frame);
  for (int slot = 0; slot < 6; ++slot)
    if (p == kNotifyPaths[slot]) return DrawNotifyIcon(slot);
  // Called on its own, the glow needs a font drawn just for it; BuildPack passes the one it
  // already has.
  if (image.kind == ImageKind::kGlow) return DrawGlow(DrawFont());
  return DrawFont();
}

bool BuildPack(const std::string& out_base, const std::string& res_dir, std::string* error) {
  PackWriter writer(out_base);
  Image font;
  // The font must precede the glow in PackImages(), or DrawGlow would get the empty Image declared
  // above.
  for (const PackImage& image : PackImages()) {
    // The glow is derived from the font drawn just before it.
    const Image picture = image.kind == ImageKind::kGlow ? DrawGlow(font) : DrawPackImage(image);
    if (image.kind == ImageKind::kFont) font = picture;
    const bool added =
        image.kind == ImageKind::kSprite ? writer.AddSprite(image.path, picture) : writer.Add(image.path, picture);
    if (!added) {
      *error = "cannot write " + image.path + " into " + out_base + ".tmp.db";
      return false;
    }
  }
  // The pack is finished before the resources are begun, so a false result from WriteResources
  // leaves the new pack in place.
  if (!writer.Finish(error)) return false;
  return res_dir.empty() || WriteResources(res_dir, error);
}

int BuildCommand(const std::string& out_base, const std::string& res_dir) {
  std::string error;
  if (!BuildPack(out_base, res_dir, &error)) {
    std::fprintf(stderr, "windcourier-pack build: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
