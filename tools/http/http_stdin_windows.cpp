// http.dll's standard input and output on Windows.
#include <windows.h>

#include "http_stdin.h"

bool ReadStandardInput(std::string* input, size_t limit, const std::function<bool(const std::string&)>& whole) {
  const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return true;
  const DWORD type = ::GetFileType(in);
  if (type != FILE_TYPE_PIPE && type != FILE_TYPE_DISK) return true;
  char chunk[256];
  DWORD n = 0;
  bool within = true;
  // When a pipe's writer closes, ReadFile fails, which ends the loop just as n == 0 does at a
  // file's end.
  while (within && !(whole && whole(*input)) && ::ReadFile(in, chunk, sizeof chunk, &n, nullptr) && n > 0) {
    input->append(chunk, n);
    // Checked after the append: with limit 300, two full chunks leave 512 bytes in input and give
    // false.
    within = input->size() <= limit;
  }
  ::SecureZeroMemory(chunk, sizeof chunk);
  return within;
}

bool WriteStandardOutput(const std::string& bytes) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // The cast cuts a size beyond a DWORD, so written cannot equal bytes.size() then and the result
  // is false.
  return ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}
