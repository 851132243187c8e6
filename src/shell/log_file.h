// The program's log: when the build settings say "log = 1", the diagnostic
// reports (common/diagnostics.h) go to "windcourier.log" in the log folder
// (platform::LogFolder; the working directory when none is given), one line per report with the local
// time. A log that would grow past 256 KiB is first renamed to
// "windcourier.log.1" (replacing the older one) and started anew.
#pragma once

#include <cstddef>
#include <string>

constexpr const char* kLogFile = "windcourier.log";
constexpr const char* kOldLogFile = "windcourier.log.1";
constexpr size_t kLogLimitBytes = 256 * 1024;

// Installs the log file's sink, writing into folder (the working directory
// when empty), when the "log" build setting is 1; otherwise reports stay
// discarded.
void StartLogFileIfAsked(const std::string& folder = std::string());
// The sink itself: appends "YYYY-MM-DD HH:MM:SS.mmm line" to kLogFile in the
// log's folder, rotating it first when it would pass kLogLimitBytes.
void WriteLogLine(const char* line);
