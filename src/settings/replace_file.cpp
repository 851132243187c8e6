// Atomic replacement: write "<name>.tmp", close it, then rename it over the
// target. std::filesystem::rename replaces an existing target on POSIX and
// Windows alike.
#include "settings/replace_file.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace {

// Five tries with pauses of 20, 40, 80 and 160 ms: a file held for a moment by
// a scanner or an indexer is written, and a folder that cannot be written
// holds the caller for about a third of a second at most.
constexpr int kAttempts = 5;
constexpr std::chrono::milliseconds kFirstRetryPause(20);

bool WriteTemporary(const std::string& temporary, const std::string& bytes) {
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

}  // namespace

bool ReplaceFile(const std::string& name, const std::string& bytes) {
  const std::string temporary = name + ".tmp";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kFirstRetryPause * (1 << (attempt - 1)));
    std::error_code ec;
    if (!WriteTemporary(temporary, bytes)) {
      std::filesystem::remove(temporary, ec);
      continue;
    }
    std::filesystem::rename(temporary, name, ec);
    if (!ec) return true;
    std::filesystem::remove(temporary, ec);
  }
  return false;
}

bool ReadWholeFile(const std::string& name, std::string* bytes) {
  // On Linux a folder opens for reading and fails on the first read; a read
  // error of any kind makes the whole file count as unreadable.
  std::FILE* fp = std::fopen(name.c_str(), "rb");
  if (!fp) return false;
  std::string content;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, fp)) > 0) content.append(chunk, got);
  const bool failed = std::ferror(fp) != 0;
  std::fclose(fp);
  if (failed) return false;
  bytes->swap(content);
  return true;
}
