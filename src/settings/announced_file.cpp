// Byte layout of "announced.bin" and its read and atomic save (polling
// thread only).
#include "settings/announced_file.h"

#include <algorithm>

#include "common/diagnostics.h"
#include "settings/byte_order.h"
#include "settings/replace_file.h"

// Converts the counts to and from a fixed-size byte string, which is saved by replacing the file
// whole and checked for its size when read back.
std::string EncodeAnnounced(const AnnouncedCounts& counts) {
  std::string out;
  for (const int count : counts) PutI32(&out, count);
  return out;
}

AnnouncedCounts DecodeAnnounced(const std::string& bytes) {
  AnnouncedCounts counts{};
  if (bytes.size() != kAnnouncedFileSize) return counts;
  // Count i starts at byte 4 * i, so count 2 comes from bytes 8 to 11; the size check above keeps
  // every read inside the string.
  for (size_t i = 0; i < counts.size(); ++i) counts[i] = std::max(0, GetI32(bytes.data() + 4 * i));
  return counts;
}

bool SaveAnnouncedFile(const AnnouncedCounts& counts) {
  if (ReplaceFile(kAnnouncedFile, EncodeAnnounced(counts))) return true;
  Diagnose("[settings] %s could not be saved", kAnnouncedFile);
  return false;
}

AnnouncedCounts ReadAnnouncedFile() {
  std::string bytes;
  return ReadWholeFile(kAnnouncedFile, &bytes) ? DecodeAnnounced(bytes) : AnnouncedCounts{};
}
