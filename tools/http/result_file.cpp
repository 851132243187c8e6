// WriteResultFile: "<result>.part", then a rename that replaces result.
#include "result_file.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

#include "downloader/result_name.h"

namespace {

bool MoveOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // The flag is needed because a plain move fails when the target already exists, whereas POSIX
  // rename replaces it by itself.
  return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

}  // namespace

bool WriteResultFile(const std::string& result, const std::string& document, std::string* error) {
  const std::string partial = PartFileName(result);
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) {
    *error = "cannot write " + partial;
    return false;
  }
  // An empty document counts as written (0 == 0) and gives an empty result.
  const bool written = std::fwrite(document.data(), 1, document.size(), file) == document.size();
  // fclose flushes what stdio still buffers, so a full disk may show only here; the file is closed
  // before it is moved or removed.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || !MoveOver(partial, result)) {
    *error = "cannot write " + result;
    std::remove(partial.c_str());
    return false;
  }
  return true;
}
