// "import" and "export": a folder of PNG files laid out by key, to and from
// a pack. Sprite frames are stored RGB, the font, glow and icons RGBA.
#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "keys.h"
#include "pack_io.h"

namespace fs = std::filesystem;

namespace {

// Copies pictures between a folder of PNG files and a pack. Import reads and checks the whole list
// into memory and creates the writer only when nothing failed, so one bad file means no pack is
// written. Export walks the pack's records, finds the pictures by their label suffix and carries
// on past those it cannot handle. Both commands print problems to stderr and return 1 if there
// were any, otherwise 0.
bool PowerOfTwo(int v) { return v > 0 && !(v & (v - 1)); }

// Checks one picture of a skin against what the program can load.
bool ImportImage(const std::string& file, const PackImage& key, Image* out, std::string* error) {
  // Decoding goes into a local, so *out keeps its value when the picture is refused.
  Image image;
  if (!ReadPng(file, &image, error)) return false;
  // Mipmapped keys may have any size. For the rest a side of 256 passes because 256 & 255 is 0,
  // while 96 fails because 96 & 95 leaves 64.
  if (!key.mipmap && (!PowerOfTwo(image.w) || !PowerOfTwo(image.h))) {
    *error = "wrong size " + std::to_string(image.w) + "x" + std::to_string(image.h) +
             ": each side must be a power of two (256x256 for sprite frames)";
    return false;
  }
  *out = key.alpha ? ToRgba(image) : ToRgb(image);
  return true;
}

}  // namespace

int ImportCommand(const std::string& dir, const std::string& out_base) {
  int failures = 0;
  // The pointers refer to entries of PackImages(), which must therefore outlive this vector.
  std::vector<std::pair<const PackImage*, Image>> images;
  for (const PackImage& key : PackImages()) {
    const std::string file = (fs::path(dir) / key.path).string();
    std::string error;
    Image image;
    if (!fs::exists(file)) {
      error = "missing (the pack needs key " + key.path + ")";
    } else if (ImportImage(file, key, &image, &error)) {
      images.emplace_back(&key, std::move(image));
      // Skips the report below, which is reached only with error filled in.
      continue;
    }
    std::fprintf(stderr, "windcourier-pack import: %s: %s\n", file.c_str(), error.c_str());
    ++failures;
  }
  // Tested after the loop, so one run lists all the missing and refused files.
  if (failures) {
    std::fprintf(stderr, "windcourier-pack import: %d problem(s); no pack written\n", failures);
    return 1;
  }
  PackWriter writer(out_base);
  // Sprite frames are stored cut to their drawn pixels, as the build stores them.
  for (const auto& [key, image] : images) {
    if (key->kind == ImageKind::kSprite) {
      writer.AddSprite(key->path, image);
    } else {
      writer.Add(key->path, image);
    }
  }
  std::string error;
  if (!writer.Finish(&error)) {
    std::fprintf(stderr, "windcourier-pack import: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int ExportCommand(const std::string& pack, const std::string& dir) {
  if (!PackExists(pack)) {
    std::fprintf(stderr, "windcourier-pack export: %s.db/.pl: no such pack\n", pack.c_str());
    return 1;
  }
  Database db(pack.c_str());
  int failures = 0;
  for (const Database::Key& record : db.Records()) {
    const std::string label = record.label;
    const size_t n = label.size();
    // A picture is recognised by its "_info" record. The minimum of 6 leaves at least one
    // character for the path: "a_info" gives "a".
    if (n < 6 || label.compare(n - 5, 5, "_info") != 0) continue;
    const std::string path = label.substr(0, n - 5);
    // The label decides where the file is written, so one that could lead out of dir is counted as
    // a failure and skipped.
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos || path.find(':') != std::string::npos) {
      std::fprintf(stderr, "windcourier-pack export: %s: label is not a relative path; skipped\n", path.c_str());
      ++failures;
      continue;
    }
    Image image;
    std::string error;
    const fs::path file = fs::path(dir) / path;
    std::error_code ec;
    // With an error_code the call does not throw, so a directory that cannot be made does not end
    // the loop.
    fs::create_directories(file.parent_path(), ec);
    // A failed read skips the write, so no file is made from an empty image.
    if (!ReadPackImage(db, path, &image, &error) || !WritePng(file.string(), image, &error)) {
      std::fprintf(stderr, "windcourier-pack export: %s: %s\n", path.c_str(), error.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
