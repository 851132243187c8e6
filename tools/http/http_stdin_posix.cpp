// http.dll's standard input on POSIX systems.
#include <unistd.h>

#include <cstring>

#include "http_stdin.h"

bool ReadStandardInput(std::string* input, size_t limit) {
  if (isatty(0)) return true;
  char chunk[256];
  ssize_t n;
  bool within = true;
  while (within && (n = read(0, chunk, sizeof chunk)) > 0) {
    input->append(chunk, static_cast<size_t>(n));
    within = input->size() <= limit;
  }
  std::memset(chunk, 0, sizeof chunk);
  return within;
}
