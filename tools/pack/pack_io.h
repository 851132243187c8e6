// Reading and writing the pack's images: a writer that fills a fresh pack in
// one batch and only then puts it in place, and a reader of one image.
#pragma once

#include <memory>
#include <string>

#include "image.h"
#include "resources/database.h"

class PackWriter {
 public:
  // Writes into "<base>.tmp.db/.pl"; Finish renames them to "<base>.db/.pl",
  // so an interrupted run never leaves a half-written pack under the real name.
  explicit PackWriter(const std::string& base);
  ~PackWriter();
  bool Add(const std::string& path, const Image& image);  // "<path>_info" then "<path>_data"
  bool Finish(std::string* error);

 private:
  std::string base_;
  std::unique_ptr<Database> db_;
  bool ok_ = true;
};

// Reads the image stored under path; on failure says why in error.
bool ReadPackImage(Database& db, const std::string& path, Image* out, std::string* error);

// Stored size of the first record labelled label, or -1 when there is none.
long long RecordSize(const Database& db, const std::string& label);

// True when both files of the pack "<base>.db" and "<base>.pl" exist.
bool PackExists(const std::string& base);
