// The shared formatting buffer behind dynstr.
#include "math/dynstr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Formats text into one static buffer, cleared first, so an earlier result passed as an argument
// is lost.
char stream_buff[512];

char* dynstr(const char* fmt, ...) {
  std::memset(stream_buff, 0, sizeof(stream_buff));
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(stream_buff, sizeof(stream_buff), fmt, args);
  va_end(args);
  return stream_buff;
}
