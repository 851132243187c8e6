// The shared formatting buffer behind dynstr.
#include "math/dynstr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/program_state.h"

#define WC_DYNSTR_STATE(X) X(program_state::Type<char[512]>, stream_buff, )
WC_DYNSTR_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(dynstr, WC_DYNSTR_STATE)

char* dynstr(const char* fmt, ...) {
  std::memset(stream_buff, 0, sizeof(stream_buff));
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(stream_buff, sizeof(stream_buff), fmt, args);
  va_end(args);
  return stream_buff;
}
