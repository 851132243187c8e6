// dynstr: printf-style formatting into one shared 512-byte buffer. Not
// re-entrant: each call overwrites the text the previous call returned.
#pragma once

#include <cstddef>

extern char stream_buff[512];

// Clears the buffer, formats into it and returns it. Output that does not
// fit is cut to 511 characters plus the terminator, never overrun.
char* dynstr(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
