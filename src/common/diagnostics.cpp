// The one diagnostic sink of the process, guarded by a lock so that reports
// from the polling thread and the main thread reach it one at a time.
#include "common/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "common/program_state.h"

namespace {

std::mutex& SinkMutex() {
  static std::mutex* mutex = new std::mutex;  // reports may come during teardown
  return *mutex;
}

#define WC_DIAGNOSTICS_STATE(X) X(DiagnosticSink, sink, nullptr)
WC_DIAGNOSTICS_STATE(WC_DEFINE_STATE)

}  // namespace

WC_REGISTER_STATE(diagnostics, WC_DIAGNOSTICS_STATE)
WC_REGISTER_STATE_RESET(diagnostics_lock, nullptr, "SinkMutex()::mutex")

void SetDiagnosticSink(DiagnosticSink new_sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  sink = new_sink;
}

void Diagnose(const char* format, ...) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (!sink) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  sink(line);
}
