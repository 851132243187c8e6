// Fuzzes the texture-pack reader: the input is split into a pointers list and
// a data file, the pack is opened, and every record is read back with its
// stored size and with sizes one off, into buffers of exactly that size.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "resources/database.h"

namespace {

void Put(const char* path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // First two bytes: the length of the pointers list; the rest is the data file.
  if (size < 2) return 0;
  size_t list_size = size_t(data[0]) | size_t(data[1]) << 8;
  data += 2;
  size -= 2;
  if (list_size > size) list_size = size;
  Put("fuzzpack.pl", data, list_size);
  Put("fuzzpack.db", data + list_size, size - list_size);

  Database db("fuzzpack");
  const std::vector<Database::Key> records = db.Records();
  for (const Database::Key& record : records) {
    for (int delta : {0, -1, 1}) {
      const uint64_t wanted = uint64_t(record.size) + delta;
      if (wanted == 0 || wanted > (1u << 20)) continue;
      std::vector<unsigned char> buffer(static_cast<size_t>(wanted));
      db.Read(record.label, static_cast<unsigned>(wanted), buffer.data());
    }
  }
  char one;
  db.Read("Data/Idle/1/1.png_info", 1, &one);
  return 0;
}
