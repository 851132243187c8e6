// Measuring the idle program from outside.
#include "measure.h"

#include <cstdio>

#include "driver_args.h"
#include "probe.h"

namespace measure {

namespace {

// Turns running counters that the watched window carries as properties into rates. Watch reads
// them before and after a pumped wait and divides the differences by the elapsed
// performance-counter time; Describe formats the result and Report prints it and adds it to a file
// under driver::out_dir. An absent property reads as zero, so a window without the counters yields
// rates of 0, not the -1 defaults of Idle.
uint32_t Property(HWND host, const char* name) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(::GetPropA(host, name)));
}

}  // namespace

Idle Watch(HWND host, DWORD ms) {
  const uint32_t cpu0 = Property(host, "WcCpuMs");
  const uint32_t frames0 = Property(host, "WcFrames");
  LARGE_INTEGER f, t0, t1;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&t0);
  probe::Pump(ms);
  ::QueryPerformanceCounter(&t1);
  const uint32_t cpu1 = Property(host, "WcCpuMs");
  const uint32_t frames1 = Property(host, "WcFrames");
  const double seconds =
      static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart);
  Idle idle;
  // Unsigned subtraction stays right across one wrap of a counter. A rise from 1000 to 1150 over 3
  // s gives 0.15 / 3 = 0.05, shown as 5.0 %.
  idle.cpu_per_second = static_cast<double>(cpu1 - cpu0) / 1000.0 / seconds;
  idle.frames_per_second = static_cast<double>(frames1 - frames0) / seconds;
  return idle;
}

bool WriteBuildSettings(const std::string& exe_path, const std::string& text) {
  const std::string folder = exe_path.substr(0, exe_path.find_last_of("\\/"));
  FILE* out = std::fopen((folder + "\\windcourier.ini").c_str(), "wb");
  if (!out) return false;
  std::fwrite(text.data(), 1, text.size(), out);
  // Closing flushes the buffered text, so a write that fails only then still returns false.
  return std::fclose(out) == 0;
}

std::string Describe(const char* name, const Idle& idle) {
  char line[160];
  std::snprintf(line, sizeof line, "%s: %.1f %% of one core, %.1f frames per second", name,
                idle.cpu_per_second * 100.0, idle.frames_per_second);
  return line;
}

void Report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  FILE* out = std::fopen((driver::out_dir + "\\measurements.txt").c_str(), "ab");
  if (!out) return;
  std::fprintf(out, "%s\n", line.c_str());
  std::fclose(out);
}

}  // namespace measure
