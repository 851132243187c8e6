// Pack files through Database: batch writing with autosync off, and reading
// an image back from its two records.
#include "pack_io.h"

#include "crop.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Starts a batch: construct, call Add or AddSprite for the images, then Finish once. Finish
// releases db_, so nothing may be added after it has got past synchronising.
PackWriter::PackWriter(const std::string& base) : base_(base) {
  const std::string tmp = base + ".tmp";
  std::remove((tmp + ".db").c_str());
  db_ = std::make_unique<Database>(tmp.c_str());
  // Turned off before the first change, so that the batch is synchronised once, in Finish.
  db_->SetAutosync(false);
  ok_ = db_->Reset();
}

// A null db_ means Finish has already synchronised and released the pack. Otherwise the Database
// is destroyed first and its temporary files are removed after it.
PackWriter::~PackWriter() {
  if (!db_) return;
  db_->SetAutosync(true);  // an unfinished pack is dropped, not synchronised
  db_.reset();
  std::remove((base_ + ".tmp.db").c_str());
  std::remove((base_ + ".tmp.pl").c_str());
}

// ok_ is sticky: after one failed write the later ones are skipped, and Finish still reports the
// failure.
bool PackWriter::Add(const std::string& path, const Image& image) {
  const std::vector<uint8_t> info = InfoRecord(image), data = DataRecord(image);
  ok_ = ok_ && db_->Write((path + "_info").c_str(), unsigned(info.size()), info.data()) &&
        db_->Write((path + "_data").c_str(), unsigned(data.size()), data.data());
  return ok_;
}

bool PackWriter::AddSprite(const std::string& path, const Image& rgb) {
  int part_w = 0, part_h = 0;
  // If columns 100 to 199 are drawn in a frame 512 wide, the margin makes it 99 to 200, which is
  // 102 columns. part_w is then 128 and crop.x is 99 - (128 - 102) / 2 = 86.
  const TextureCrop crop = SpriteCrop(rgb, &part_w, &part_h);
  // With nothing drawn, or a part as large as the frame, no _crop record is written and readers
  // take the picture as whole.
  if (crop.full_w == 0 || (part_w == rgb.w && part_h == rgb.h)) return Add(path, rgb);
  unsigned char record[kTextureCropBytes];
  EncodeTextureCrop(crop, record);
  // Add returns ok_, so this assignment cannot hide an earlier failure.
  ok_ = Add(path, ToRgba(CutOut(rgb, crop, part_w, part_h))) &&
        db_->Write((path + "_crop").c_str(), sizeof record, record);
  return ok_;
}

bool PackWriter::Finish(std::string* error) {
  const std::string tmp = base_ + ".tmp";
  if (!ok_ || !db_->Synchronize()) {
    *error = "cannot write " + tmp + ".db/.pl";
    return false;
  }
  db_->SetAutosync(true);
  // The Database has to let go of the files before they are renamed.
  db_.reset();
  for (const char* ext : {".db", ".pl"}) {
    const std::string from = tmp + ext, to = base_ + ext;
    // Whether rename replaces an existing file depends on the platform, so the old one is removed
    // first. The result is ignored because there may be no old file.
    std::remove(to.c_str());
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      *error = "cannot rename " + from + " to " + to;
      return false;
    }
  }
  return true;
}

// Sizes are returned as a signed 64-bit number so that -1 cannot be mistaken for a stored size.
long long RecordSize(const Database& db, const std::string& label) {
  for (const Database::Key& key : db.Records())
    if (std::strcmp(key.label, label.c_str()) == 0) return key.size;
  return -1;
}

// Sizes are looked up first because they set the buffers for Read. When a _crop check fails, *out
// already holds the stored part, so callers must go by the return value.
bool ReadPackImage(Database& db, const std::string& path, Image* out, std::string* error) {
  const std::string info_label = path + "_info", data_label = path + "_data";
  const long long info_size = RecordSize(db, info_label), data_size = RecordSize(db, data_label);
  if (info_size != 12) {
    *error = info_size < 0 ? "no _info record" : "_info record is " + std::to_string(info_size) + " bytes, not 12";
    return false;
  }
  if (data_size <= 0) {
    *error = data_size < 0 ? "no _data record" : "_data record is empty";
    return false;
  }
  std::vector<uint8_t> info(12), data(static_cast<size_t>(data_size));
  if (!db.Read(info_label.c_str(), 12, info.data()) ||
      !db.Read(data_label.c_str(), unsigned(data.size()), data.data())) {
    *error = "records cannot be read (they run past the end of the data file)";
    return false;
  }
  if (!ImageFromRecords(info, data, out)) {
    *error = "_data record size does not match its _info header";
    return false;
  }
  TextureCrop crop;
  bool bad = false;
  if (ReadPackCrop(db, path, &crop, &bad)) {
    // The 8192 limit applies to the whole picture too, since PlaceInWhole allocates it from the
    // record's own numbers.
    if (!CropFits(crop, uint64_t(out->w), uint64_t(out->h)) || crop.full_w > 8192 || crop.full_h > 8192) {
      *error = "_crop record places the " + std::to_string(out->w) + "x" + std::to_string(out->h) +
               " part outside its " + std::to_string(crop.full_w) + "x" + std::to_string(crop.full_h) + " picture";
      return false;
    }
    *out = PlaceInWhole(DropOpaqueAlpha(*out), crop);
  } else if (bad) {
    *error = "_crop record is not 16 bytes";
    return false;
  }
  return true;
}

// *bad is only ever set, not cleared, so callers must start it at false to tell a missing record
// from an unusable one.
bool ReadPackCrop(Database& db, const std::string& path, TextureCrop* crop, bool* bad) {
  const std::string label = path + "_crop";
  const long long size = RecordSize(db, label);
  if (size < 0) return false;
  unsigned char record[kTextureCropBytes];
  if (size != kTextureCropBytes || !db.Read(label.c_str(), sizeof record, record)) {
    *bad = true;
    return false;
  }
  *crop = DecodeTextureCrop(record);
  return true;
}

bool PackExists(const std::string& base) {
  return Database::FileExist((base + ".db").c_str()) && Database::FileExist((base + ".pl").c_str());
}
