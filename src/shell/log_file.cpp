// The log file's sink. Each report opens the file, appends one line and
// closes it, so nothing is lost when the program is ended abruptly; the
// diagnostic sink's lock keeps the lines whole.
#include "shell/log_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "settings/build_settings.h"

namespace {

// The folder of the log; empty for the working directory.
#define WC_LOG_FILE_STATE(X) X(std::string, log_folder, )
WC_LOG_FILE_STATE(WC_DEFINE_STATE)

std::string InLogFolder(const char* name) { return log_folder.empty() ? name : log_folder + "/" + name; }

std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  char with_ms[40];
  std::snprintf(with_ms, sizeof with_ms, "%s.%03d", text, static_cast<int>(ms));
  return with_ms;
}

}  // namespace

WC_REGISTER_STATE(log_file, WC_LOG_FILE_STATE)

void WriteLogLine(const char* line) {
  const std::string entry = TimeStamp() + " " + line + "\n";
  const std::string log = InLogFolder(kLogFile);
  std::error_code error;
  const auto size = std::filesystem::file_size(log, error);
  if (!error && size + entry.size() > kLogLimitBytes) {
    std::filesystem::rename(log, InLogFolder(kOldLogFile), error);
    if (error) std::filesystem::remove(log, error);  // never grow past the limit
  }
  if (std::FILE* f = std::fopen(log.c_str(), "ab")) {
    std::fwrite(entry.data(), 1, entry.size(), f);
    std::fclose(f);
  }
}

void StartLogFileIfAsked(const std::string& folder) {
  log_folder = folder;
  if (LogSetting() == 1) SetDiagnosticSink(WriteLogLine);
}
