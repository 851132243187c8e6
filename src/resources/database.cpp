// Database: pointers-list loading and saving, blob reads and writes, and the
// report sink. Every file is opened, used whole and closed within one call.
#include "resources/database.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "common/file_path.h"
#include "common/program_state.h"

namespace {

// Finds blobs by label in an in-memory record list and copies them out of a data file or appends
// them to it. Reads pass through Locate, which uses a lazily built index, and then take the bytes
// from held memory when HoldData has succeeded, else from a freshly opened file. Write puts the
// bytes in the file before it touches the record, then saves the list through Synchronize if
// autosync is on. Code that adds, drops or replaces records must clear index_valid, and code that
// changes the data file must call ReleaseData.
const size_t kRecordBytes = 268;
const size_t kLabelBytes = 260;
// The highest start that still fits the signed 32-bit Key::adress.
const int64_t kMaxOffset = 0x7FFFFFFF;

#define WC_DATABASE_STATE(X) X(Database::ReportSink, report_sink, nullptr)
WC_DATABASE_STATE(WC_DEFINE_STATE)

uint32_t LoadU32(const unsigned char* p) {
  // Each byte is widened before its shift, since a byte of 128 or more shifted by 24 as a plain
  // int would overflow. Bytes 0C 01 00 00 give 12 + 256 = 268, whatever the machine's byte order.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreU32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

bool Seek(FILE* f, int64_t offset, int origin) {
#if defined(_WIN32)
  // The plain fseek takes a long, which has 32 bits on Windows, so the 64-bit call is needed for
  // files past 2 GB.
  return _fseeki64(f, offset, origin) == 0;
#else
  return fseeko(f, static_cast<off_t>(offset), origin) == 0;
#endif
}

int64_t Tell(FILE* f) {
#if defined(_WIN32)
  return _ftelli64(f);
#else
  return static_cast<int64_t>(ftello(f));
#endif
}

// Size of an open file in bytes, or -1; leaves the position at the start.
int64_t FileSize(FILE* f) {
  if (!Seek(f, 0, SEEK_END)) return -1;
  const int64_t size = Tell(f);
  // ReadPList and HoldData start reading right after this call, so they depend on the rewind.
  if (!Seek(f, 0, SEEK_SET)) return -1;
  return size;
}

}  // namespace

WC_REGISTER_STATE(database, WC_DATABASE_STATE)

Database::Database() : force_autosync(true) {}

Database::Database(const char* base_name)
    : db_location(std::string(base_name) + ".db"), pl_location(std::string(base_name) + ".pl"), force_autosync(true) {
  if (FileExist(db_location.c_str())) {
    // ReadPList says nothing when the list cannot be opened, so this is the only report of that
    // case; a damaged list is reported by both.
    if (!ReadPList()) PrintError("[construct] fail to open pointers list (%s)", pl_location.c_str());
    return;
  }
  FILE* f = OpenFile(db_location, "wb");
  if (f) {
    std::fclose(f);
  } else {
    PrintError("[construct] fail to create database (%s)", db_location.c_str());
  }
  // The record list is empty here, so this writes a pointers list with a count of 0.
  Synchronize();
}

// Delegating to the default constructor gives the members valid values first; the assignment then
// copies the paths, the setting and the records, but no held data.
Database::Database(const Database& other) : Database() { *this = other; }

Database::~Database() {
  // The autosync setting is copied along with the records, so a copy made with autosync off also
  // writes its own list to the same path when it is destroyed.
  if (!force_autosync) Synchronize();
}

Database& Database::operator=(const Database& other) {
  if (this == &other) return *this;
  db_location = other.db_location;
  pl_location = other.pl_location;
  force_autosync = other.force_autosync;
  records = other.records;
  // The index is not copied; the next GetKeyID rebuilds it from the new records.
  index_valid = false;
  return *this;
}

bool Database::FileExist(const char* path) {
  FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool Database::ReadPList() {
  records.clear();
  index_valid = false;
  FILE* f = OpenFile(pl_location, "rb");
  if (!f) return false;

  // The list is read whole and checked before any record is kept, so a
  // damaged list yields no records rather than a partial or garbled set.
  const int64_t file_size = FileSize(f);
  std::vector<unsigned char> bytes;
  bool complete = file_size >= 0;
  if (complete) {
    bytes.resize(static_cast<size_t>(file_size));
    // An empty file skips the read, as the vector then has no storage to read into; the length
    // check below rejects it.
    complete = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);

  if (!complete || bytes.size() < 4) {
    PrintError("[construct] pointers list (%s) is damaged: it has no record count", pl_location.c_str());
    return false;
  }
  // The count is signed, so FF FF FF FF reads as -1 and, like 0, is accepted as a list without
  // records.
  const int32_t count = static_cast<int32_t>(LoadU32(bytes.data()));
  if (count <= 0) return true;

  // Dividing the file's length avoids multiplying an unchecked count. A 540-byte list has room for
  // (540 - 4) / 268 = 2 records, so a count of 3 is refused, while a count of 1 loads and the rest
  // is ignored.
  const size_t room = (bytes.size() - 4) / kRecordBytes;
  if (static_cast<uint64_t>(count) > room) {
    PrintError("[construct] pointers list (%s) is damaged: it announces %d records but holds %d",
               pl_location.c_str(), count, static_cast<int>(room));
    return false;
  }
  std::vector<Key> loaded(static_cast<size_t>(count));
  for (size_t i = 0; i < loaded.size(); ++i) {
    const unsigned char* p = bytes.data() + 4 + i * kRecordBytes;
    // GetKeyID later reads the label as a C string, so a terminator must lie within its 260 bytes.
    if (!std::memchr(p, 0, kLabelBytes)) {
      PrintError("[construct] pointers list (%s) is damaged: record %d has a label without terminator",
                 pl_location.c_str(), static_cast<int>(i));
      return false;
    }
    std::memcpy(loaded[i].label, p, kLabelBytes);
    loaded[i].adress = static_cast<int32_t>(LoadU32(p + 260));
    loaded[i].size = LoadU32(p + 264);
  }
  // Reached only once every record has passed, so an early return above leaves the list empty.
  records.swap(loaded);
  index_valid = false;
  return true;
}

bool Database::Synchronize() {
  FILE* f = OpenFile(pl_location, "wb");
  if (!f) {
    PrintError("[synchronizing] fail to update pointers list (%s)", pl_location.c_str());
    return false;
  }
  std::vector<unsigned char> bytes(4 + records.size() * kRecordBytes);
  StoreU32(bytes.data(), static_cast<uint32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    unsigned char* p = bytes.data() + 4 + i * kRecordBytes;
    std::memcpy(p, records[i].label, kLabelBytes);
    StoreU32(p + 260, static_cast<uint32_t>(records[i].adress));
    StoreU32(p + 264, records[i].size);
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
  // write.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    PrintError("[synchronizing] fail to update pointers list (%s)", pl_location.c_str());
    return false;
  }
  return true;
}

int Database::GetKeyID(const char* key) {
  // The same answer as a scan from the first record: the index keeps, for
  // each label, the first record that bears it.
  if (!index_valid) {
    index.clear();
    index.reserve(records.size());
    // emplace keeps an entry that is already there, so labels a, b, a map a to 0 and not to 2.
    for (size_t i = 0; i < records.size(); ++i) index.emplace(records[i].label, static_cast<int>(i));
    index_valid = true;
  }
  const auto found = index.find(key);
  return found == index.end() ? -1 : found->second;
}

bool Database::IsKey(const char* key) { return GetKeyID(key) >= 0; }

bool Database::ValidateKey(const char* key, unsigned s, unsigned* ss) {
  const int id = GetKeyID(key);
  if (id < 0) return false;
  // Filled in even when the sizes differ, so that Locate can report the stored size next to the
  // requested one.
  if (ss) *ss = records[static_cast<size_t>(id)].size;
  return records[static_cast<size_t>(id)].size == s;
}

// The returned pointer goes into the records vector and is good only until the list changes. The
// end of the blob is not checked here, because Read and View each compare it with the size of
// their own source.
const Database::Key* Database::Locate(const char* key, unsigned size) {
  if (size == 0) {
    PrintError("[reading] key '%s' has invalid size (%d bytes)", key, static_cast<int>(size));
    return nullptr;
  }
  if (std::strlen(key) > 260) {
    PrintError("[reading] key '%s' is too long (max %d chars)", key, 260);
    return nullptr;
  }
  if (!IsKey(key)) {
    PrintError("[reading] key '%s' doesn't exist in database", key);
    return nullptr;
  }
  unsigned stored = 0;
  if (!ValidateKey(key, size, &stored)) {
    PrintError("[reading] key '%s' size doesn't match: obj(%d bytes) db(%d bytes)", key,
               static_cast<int>(size), static_cast<int>(stored));
    return nullptr;
  }
  const Key& record = records[static_cast<size_t>(GetKeyID(key))];
  if (record.adress < 0) {
    PrintError("[reading] key '%s' has a negative offset (%d)", key, static_cast<int>(record.adress));
    return nullptr;
  }
  return &record;
}

bool Database::Read(const char* key, unsigned size, void* data) {
  if (!data) {
    PrintError("[reading] key '%s' pointer is NULL", key);
    return false;
  }
  // While data is held the file is not opened; View makes the same checks and reports, and only
  // the copy is left to do.
  if (held_valid) {
    const void* blob = View(key, size);
    if (blob) std::memcpy(data, blob, size);
    return blob != nullptr;
  }
  const Key* record = Locate(key, size);
  if (!record) return false;
  FILE* f = OpenFile(db_location, "rb");
  if (!f) {
    PrintError("[reading] fail to open database (%s)", db_location.c_str());
    return false;
  }
  const int64_t file_size = FileSize(f);
  bool ok = false;
  // The sum is made in 64 bits, where the largest offset plus the largest size cannot wrap.
  // Checking before fread keeps a truncated file from half filling the caller's buffer.
  if (file_size < 0 || int64_t(record->adress) + int64_t(size) > file_size) {
    PrintError("[reading] key '%s' runs past the end of the database (%s)", key, db_location.c_str());
  } else if (!Seek(f, record->adress, SEEK_SET) || std::fread(data, 1, size, f) != size) {
    PrintError("[reading] fail to read key '%s' from database (%s)", key, db_location.c_str());
  } else {
    ok = true;
  }
  std::fclose(f);
  return ok;
}

const void* Database::View(const char* key, unsigned size) {
  if (!held_valid) return nullptr;
  const Key* record = Locate(key, size);
  if (!record) return nullptr;
  // Locate has refused negative offsets, so the cast to unsigned keeps the value.
  if (uint64_t(record->adress) + size > held_size) {
    PrintError("[reading] key '%s' runs past the end of the database (%s)", key, db_location.c_str());
    return nullptr;
  }
  // Points into the held bytes, so it is good only until ReleaseData, which Write, Reset and both
  // HoldData calls also run.
  return held_data + record->adress;
}

bool Database::HoldData() {
  ReleaseData();
  FILE* f = OpenFile(db_location, "rb");
  if (!f) {
    PrintError("[reading] fail to open database (%s)", db_location.c_str());
    return false;
  }
  const int64_t file_size = FileSize(f);
  bool ok = file_size >= 0;
  if (ok) {
    // Not zero-filled first: every byte is read over at once.
    held_size = static_cast<size_t>(file_size);
    // With nothrow, a file too large for memory ends in a false return instead of an exception. An
    // empty file still gets one byte, so held is not null.
    held.reset(new (std::nothrow) unsigned char[held_size > 0 ? held_size : 1]);
    ok = held && (held_size == 0 || std::fread(held.get(), 1, held_size, f) == held_size);
  }
  std::fclose(f);
  if (!ok) {
    PrintError("[reading] fail to read database (%s) whole", db_location.c_str());
    ReleaseData();
    return false;
  }
  // held_valid is set last, after the whole file has been read; a failure above goes through
  // ReleaseData, which also clears the size already stored.
  held_data = held.get();
  held_valid = true;
  return true;
}

bool Database::HoldData(const unsigned char* data, size_t size) {
  ReleaseData();
  if (!data) return false;
  // held stays empty in this case, so ReleaseData forgets the caller's bytes without freeing them.
  held_data = data;
  held_size = size;
  held_valid = true;
  return true;
}

void Database::ReleaseData() {
  held.reset();
  held_data = nullptr;
  held_size = 0;
  held_valid = false;
}

bool Database::Write(const char* key, unsigned size, const void* data) {
  if (!key || !data || size == 0) {
    PrintError("[writing] key '%s' has no data", key ? key : "");
    return false;
  }
  const size_t length = std::strlen(key);
  ReleaseData();  // the file changes under what was held
  if (length == 0 || length >= kLabelBytes) {
    PrintError("[writing] key '%s' must be 1 to %d chars", key, static_cast<int>(kLabelBytes - 1));
    return false;
  }
  FILE* f = OpenFile(db_location, "ab");
  if (!f) {
    PrintError("[writing] fail to open database (%s)", db_location.c_str());
    return false;
  }
  // Before the first write, the position of a file opened for appending depends on the C library,
  // so it is moved to the end explicitly to learn where the blob will start.
  const int64_t offset = Seek(f, 0, SEEK_END) ? Tell(f) : -1;
  // Only the start is limited: a blob may begin at 2147483647 and run on past it, but not begin at
  // 2147483648.
  if (offset < 0 || offset > kMaxOffset) {
    std::fclose(f);
    PrintError("[writing] database (%s) is full: key '%s' would start beyond 2^31", db_location.c_str(), key);
    return false;
  }
  const bool written = std::fwrite(data, 1, size, f) == size;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    PrintError("[writing] fail to write key '%s' to database (%s)", key, db_location.c_str());
    return false;
  }

  // The bytes are in the file by now; on any failure above, the old record still points at the old
  // blob.
  const int id = GetKeyID(key);
  if (id < 0) {
    Key record{};
    // The record was zeroed and length is at most 259, so the terminator is already in place.
    std::memcpy(record.label, key, length);
    records.push_back(record);
    index_valid = false;
  }
  Key& record = records[id < 0 ? records.size() - 1 : static_cast<size_t>(id)];
  record.adress = static_cast<int32_t>(offset);
  record.size = size;
  // When the list cannot be saved this returns false, though the blob is appended and the record
  // in memory already points at it.
  return force_autosync ? Synchronize() : true;
}

void Database::SetAutosync(bool autosync) { force_autosync = autosync; }

bool Database::Reset() {
  records.clear();
  index_valid = false;
  ReleaseData();
  FILE* f = OpenFile(db_location, "wb");
  const bool truncated = f && std::fclose(f) == 0;
  if (!truncated) PrintError("[reset] fail to truncate database (%s)", db_location.c_str());
  // Run on its own line so that the list is emptied even when truncating failed.
  const bool listed = Synchronize();
  return truncated && listed;
}

void Database::SetReportSink(ReportSink sink) { report_sink = sink; }

void Database::PrintError(const char* format, ...) {
  if (!report_sink) return;
  // Sized to the text, so that a long path is reported whole.
  va_list args;
  va_start(args, format);
  va_list measure;
  // The first vsnprintf uses up its argument list, so measuring works on a copy and args is left
  // for the real formatting.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, args);
  va_end(args);
  report_sink(text.c_str());
}
