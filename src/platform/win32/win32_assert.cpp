// The fatal assertion report of the Windows backend: the failed condition, the
// source file and the line, then the end of the process. The report goes to
// standard error when the program has one (started from a console or a test)
// and to a message box otherwise, as for a user who started the program.
#include <cstdio>
#include <cstdlib>

#include "platform/win32/win32_internal.h"

namespace win32 {

void AssertionFailed(const char* condition, const char* file, int line) {
  char report[600];
  std::snprintf(report, sizeof report, "Assertion failed!\n\nExpression: %s\nFile: %s\nLine: %d",
                condition, file, line);
  ::OutputDebugStringA(report);
  const HANDLE error_output = ::GetStdHandle(STD_ERROR_HANDLE);
  if (error_output && error_output != INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "%s\n", report);
    std::fflush(stderr);
  } else {
    ::MessageBoxA(nullptr, report, "Windcourier [assertion]", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
  std::abort();
}

}  // namespace win32
