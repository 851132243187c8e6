// Database: the texture pack, a data file of blobs ("<base>.db") and a
// pointers list ("<base>.pl") that names each blob by a label. The reader
// keeps the list in memory and copies one blob at a time into a caller's
// buffer of exactly the stored size, or, while the data file is held in
// memory (HoldData), serves blobs from one whole read of it. The writer side
// serves the pack tool.
//
// File layout (little-endian): the pointers list is a signed 32-bit count
// followed by count 268-byte records (label[260] NUL-terminated, signed
// 32-bit offset, unsigned 32-bit size); the data file is the bare blobs.
//
// Damaged packs: a pointers list that is shorter than its count announces, or
// holds a label without a terminator, loads as no records at all; a record
// whose blob has a negative offset or runs past the end of the data file is
// refused by Read. Nothing is ever read or written past a buffer, and a failed
// Read leaves the caller's buffer as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Database {
 public:
  struct Key {
    char label[260];  // NUL-terminated; bytes after the terminator are ignored
    int32_t adress;   // blob offset in the data file
    uint32_t size;    // blob length in bytes
  };

  Database();
  // Opens the pack <base_name>.db/.pl; creates an empty pack when the data
  // file is missing. Never fails; problems go to the report sink.
  explicit Database(const char* base_name);
  Database(const Database& other);
  ~Database();
  Database& operator=(const Database& other);

  // Copies the blob labelled key into data (size bytes, which must be the
  // stored size). False, with data untouched, on any failure.
  bool Read(const char* key, unsigned size, void* data);
  bool IsKey(const char* key);

  // Reads the whole data file into memory in one pass, so that the many reads
  // of start-up need neither an open nor a seek each; Read and View are then
  // served from it until ReleaseData. False (and nothing held) when the file
  // cannot be read whole; Read then goes to the file as before.
  bool HoldData();
  // The same, served from the data file's size bytes at data that the caller
  // has (mapped) and keeps until ReleaseData.
  bool HoldData(const unsigned char* data, size_t size);
  void ReleaseData();
  // The data file's path.
  const char* DataFilePath() const { return db_location.c_str(); }
  bool HoldsData() const { return held_valid; }
  // The blob labelled key, of exactly size stored bytes, inside the held data:
  // no copy. Null when nothing is held or Read would fail (then reported).
  const void* View(const char* key, unsigned size);
  // Writes the in-memory records to the pointers list.
  bool Synchronize();
  static bool FileExist(const char* path);

  // Writer side (the program itself never writes a pack).
  //
  // Write appends the blob at the end of the data file and points the first
  // record labelled key at it, or adds a record when there is none; the old
  // blob's bytes stay in the file, unreferenced. The label must be 1 to 259
  // characters, size above 0, data non-null, and the blob must start below
  // 2^31. With autosync on (the default) the pointers list is rewritten after
  // each Write and the destructor writes nothing; with it off, records change
  // in memory only and are written by Synchronize or by the destructor.
  bool Write(const char* key, unsigned size, const void* data);
  void SetAutosync(bool autosync);
  // Empties the pack: the data file is truncated, the records dropped and an
  // empty pointers list written. False when either file cannot be written.
  bool Reset();

  // Where failure reports go. The default (null) discards them; tests and the
  // pack tool install a sink to see them.
  using ReportSink = void (*)(const char* text);
  static void SetReportSink(ReportSink sink);

  // Read-only view of the records, in list order (for listing and checking).
  const std::vector<Key>& Records() const { return records; }

 private:
  friend struct DatabaseInternals;  // lets tests reach the private lookups

  int GetKeyID(const char* key);
  // Read's checks of the size, the key and the record; the record, or null
  // after the report.
  const Key* Locate(const char* key, unsigned size);
  bool ValidateKey(const char* key, unsigned s, unsigned* ss);
  bool ReadPList();
  static void PrintError(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 1, 2)))
#endif
      ;

  std::string db_location;  // "<base>.db", UTF-8, whole however long
  std::string pl_location;  // "<base>.pl"
  bool force_autosync;
  std::vector<Key> records;
  // Label to the first record bearing it, rebuilt after the list changes.
  std::unordered_map<std::string, int> index;
  bool index_valid = false;
  // The data file as read by HoldData, or the caller's bytes (neither copied
  // with the object).
  std::unique_ptr<unsigned char[]> held;
  const unsigned char* held_data = nullptr;
  size_t held_size = 0;
  bool held_valid = false;
};

static_assert(sizeof(Database::Key) == 268, "pointers-list record is 268 bytes");
