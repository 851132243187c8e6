// Atomic replacement: write "<name>.tmp", close it, then rename it over the
// target. std::filesystem::rename replaces an existing target on POSIX and
// Windows alike.
#include "settings/replace_file.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace {

constexpr int kAttempts = 5;
constexpr std::chrono::milliseconds kRetryPause(20);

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
    if (attempt > 0) std::this_thread::sleep_for(kRetryPause);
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
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
