// UTF-8 paths to the system's form and back.
#include "common/file_path.h"

std::filesystem::path PathFromUtf8(const std::string& utf8) { return std::filesystem::u8path(utf8); }

// Needs C++17: from C++20 u8string returns std::u8string, which does not convert to std::string.
std::string Utf8FromPath(const std::filesystem::path& path) { return path.u8string(); }

std::FILE* OpenFile(const std::string& utf8, const char* mode) {
#if defined(_WIN32)
  // Widening char by char suits ASCII modes such as "rb".
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(PathFromUtf8(utf8).c_str(), wide_mode.c_str());
#else
  return std::fopen(utf8.c_str(), mode);
#endif
}
