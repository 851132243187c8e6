// The shared formatting buffer behind dynstr.
#include "math/dynstr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char __stream_buff[512];

char* dynstr(const char* fmt, ...) {
  // An earlier result passed as an argument is wiped here before it is formatted, so copy it
  // first.
  std::memset(__stream_buff, 0, sizeof(__stream_buff));
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(__stream_buff, sizeof(__stream_buff), fmt, args);
  va_end(args);
  return __stream_buff;
}
