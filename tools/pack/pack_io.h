// Reading and writing the pack's images: a writer that fills a fresh pack in
// one batch and only then puts it in place, and a reader of one image.
#pragma once

#include <memory>
#include <string>

#include "image.h"
#include "resources/texture_crop.h"
#include "resources/database.h"

class PackWriter {
 public:
  // Writes into "<base>.tmp.db/.pl"; Finish renames them to "<base>.db/.pl",
  // so an interrupted run never leaves a half-written pack under the real name.
  explicit PackWriter(const std::string& base);
  ~PackWriter();
  bool Add(const std::string& path, const Image& image);  // "<path>_info" then "<path>_data"
  // An RGB sprite frame, stored as the part that holds its drawn pixels, in
  // four bytes a texel, with its "<path>_crop" record (whole and RGB when
  // nothing is drawn).
  bool AddSprite(const std::string& path, const Image& rgb);
  bool Finish(std::string* error);

 private:
  std::string base_;
  std::unique_ptr<Database> db_;
  bool ok_ = true;
};

// Reads the image stored under path as the whole picture (a cropped sprite is
// put back into its whole picture, as RGB); on failure says why in error.
bool ReadPackImage(Database& db, const std::string& path, Image* out, std::string* error);

// The "_crop" record of path: false when there is none; when there is one
// that is not 16 bytes or cannot be read, *bad is set.
bool ReadPackCrop(Database& db, const std::string& path, TextureCrop* crop, bool* bad);

// Stored size of the first record labelled label, or -1 when there is none.
long long RecordSize(const Database& db, const std::string& label);

// True when both files of the pack "<base>.db" and "<base>.pl" exist.
bool PackExists(const std::string& base);
