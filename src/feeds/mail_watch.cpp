// The watch's reports, one line each ("unread N", "connected idle",
// "connected polling", "reconnecting S"), each logged in words without an
// address or a name.
#include "feeds/mail_watch.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "downloader/credentials_frame.h"
#include "downloader/exit_codes.h"
#include "feeds/fetch.h"
#include "feeds/stop_signal.h"
#include "platform/platform.h"
#include "settings/build_settings.h"

namespace {

constexpr uint32_t kFirstCountSlice = 50;
// How long a watch told to end (its input closed) has for its goodbye to the
// server (it waits at most a second for the answers) before it is killed.
constexpr uint32_t kGoodbyeMs = 1500;

// A recheck asked for by another thread, the running watch, what identifies its address and account (a hash: the
// password is not kept), its output not yet split into lines, the count it
// reported last (-1 none), the count the log told last (a connection made
// again to the same count is no change) and the status it ended with (-1
// none since it was last asked).
#define WC_MAIL_WATCH_STATE(X)                  \
  X(std::atomic<bool>, recheck_requested, false) \
  X(platform::ProcessHandle, watch, nullptr)    \
  X(size_t, watch_key, 0)                       \
  X(std::string, unsplit_output, )              \
  X(int, watched_count, -1)                     \
  X(int, logged_count, -1)                      \
  X(int, ended_with, -1)
WC_MAIL_WATCH_STATE(WC_DEFINE_STATE)

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Takes the whole lines read so far; true when the count changed or the
// connection went down.
bool TakeLines() {
  bool changed = false;
  for (size_t eol; (eol = unsplit_output.find('\n')) != std::string::npos;) {
    // Windows' text mode ends the downloader's lines with CR LF.
    const size_t end = eol > 0 && unsplit_output[eol - 1] == '\r' ? eol - 1 : eol;
    const std::string line = unsplit_output.substr(0, end);
    unsplit_output.erase(0, eol + 1);
    if (StartsWith(line, "unread ")) {
      const int count = std::atoi(line.c_str() + 7);
      if (count == watched_count) continue;
      watched_count = count;
      changed = true;
      if (count != logged_count) Diagnose("[mail] unread %d", count);
      logged_count = count;
    } else if (line == "connected idle") {
      Diagnose("[mail] connected; the server tells of new mail as it comes (IDLE)");
    } else if (line == "connected polling") {
      Diagnose("[mail] connected; the server has no IDLE and is asked every %d s", ImapStatusPollS());
    } else if (StartsWith(line, "reconnecting ")) {
      changed = changed || watched_count >= 0;
      watched_count = -1;
      Diagnose("[mail] the connection ended; reconnecting in %d s", std::atoi(line.c_str() + 13));
    }
  }
  return changed;
}

// The watch's output ended: it has ended too.
void Reap() {
  int status = -1;
  platform::WaitProcess(watch, 2000, &status);
  platform::EndProcess(watch);
  watch = nullptr;
  watched_count = -1;
  unsplit_output.clear();
  ended_with = status;
  const char* text = DownloaderExitText(status);
  Diagnose("[mail] the watch ended: %s (exit status %d)", text ? text : "abnormally", status);
}

void StartWatch(const std::string& address, const std::string& frame, size_t key) {
  std::vector<std::string> args = {kDownloaderFile, "-q", "-w", "--poll-s=" + std::to_string(ImapStatusPollS())};
  const std::string authorities = CaFile();
  if (!authorities.empty()) args.insert(args.end(), {"--ca-file", authorities});
  args.push_back(address);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  watch = ec ? nullptr
             : platform::StartProcessWithOutput(DownloaderProgram().c_str(), args, folder.string().c_str(),
                                                MarkFrameEnd(frame), true);
  watch_key = key;
  watched_count = -1;
  unsplit_output.clear();
  if (!watch) Diagnose("[mail] the downloader %s is missing or cannot be started", kDownloaderFile);
}

}  // namespace

WC_REGISTER_STATE(mail_watch, WC_MAIL_WATCH_STATE)

bool MailWatchRunning() { return watch != nullptr; }

bool AwaitWatchedChange(uint32_t ms) {
  if (!watch) return false;
  if (platform::ReadProcessOutput(watch, ms, &unsplit_output)) return TakeLines();
  TakeLines();
  Reap();
  return true;
}

int WatchedUnreadCount(const std::string& address, const std::string& frame, uint32_t wait_ms, int* exit_status) {
  const size_t key = std::hash<std::string>()(address + '\n' + frame);
  if (watch && key != watch_key) {
    Diagnose("[mail] the account or the server changed; the watch starts anew");
    EndMailWatch();
  }
  // Credentials just refused are refused again: the refusal is told first,
  // and the owner decides when to try them once more.
  const bool just_refused = !watch && ended_with == kExitLoginRefused && key == watch_key;
  if (!watch && !just_refused) {
    StartWatch(address, frame, key);
    if (!watch) return -2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (watch && watched_count < 0 && !StopRequested() && std::chrono::steady_clock::now() < deadline) {
      AwaitWatchedChange(kFirstCountSlice);
    }
  } else {
    AwaitWatchedChange(0);
  }
  *exit_status = ended_with;
  ended_with = -1;
  return watched_count;
}

void EndMailWatch() {
  if (!watch) return;
  platform::EndProcess(watch, kGoodbyeMs);
  watch = nullptr;
  watched_count = -1;
  unsplit_output.clear();
}

void RequestMailRecheck() { recheck_requested.store(true); }

bool TakeMailRecheck() { return recheck_requested.exchange(false); }
