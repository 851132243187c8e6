// http.dll's standard input and output on POSIX systems.
#include <unistd.h>

#include <cstring>

#include "http_stdin.h"

bool ReadStandardInput(std::string* input, size_t limit, const std::function<bool(const std::string&)>& whole) {
  if (isatty(0)) return true;
  char chunk[256];
  ssize_t n;
  bool within = true;
  // whole is asked before every read, the first included, so a complete input on a pipe still held
  // open does not wait for more.
  while (within && !(whole && whole(*input)) && (n = read(0, chunk, sizeof chunk)) > 0) {
    input->append(chunk, static_cast<size_t>(n));
    within = input->size() <= limit;
  }
  std::memset(chunk, 0, sizeof chunk);
  return within;
}

bool WriteStandardOutput(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    // write may take only part of the bytes, so each pass resumes at done; empty bytes succeed
    // without a call.
    const ssize_t n = write(1, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
