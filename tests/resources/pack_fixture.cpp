/*
 * Builds a pointers list in memory as a 4-byte count followed by 268-byte records, and writes
 * bytes to disk. The count is stored as given, even when it disagrees with the records.
 */
#include "pack_fixture.h"

#include <cstring>

namespace {

// Least significant byte first on every host: 1 becomes 1, 0, 0, 0.
void Put32(std::vector<unsigned char>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace

std::vector<unsigned char> PointersList(int32_t count, const std::vector<RawRecord>& records) {
  std::vector<unsigned char> out;
  Put32(&out, static_cast<uint32_t>(count));
  for (const RawRecord& r : records) {
    unsigned char label[260] = {};
    // A label of 260 bytes or more fills the field and leaves no terminator.
    std::memcpy(label, r.label.data(), std::min<size_t>(r.label.size(), 260));
    if (r.label.size() < 260 && !r.label_tail.empty()) {
      std::memcpy(label + r.label.size() + 1, r.label_tail.data(),
                  std::min<size_t>(r.label_tail.size(), 259 - r.label.size()));
    }
    out.insert(out.end(), label, label + 260);
    Put32(&out, static_cast<uint32_t>(r.adress));
    Put32(&out, r.size);
  }
  return out;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  WriteFileBytes(path, bytes.data(), bytes.size());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  WriteFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

