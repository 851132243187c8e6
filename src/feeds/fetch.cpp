// The fetch procedure shared by both feed checks.
#include "feeds/fetch.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "common/diagnostics.h"
#include "downloader/exit_codes.h"
#include "downloader/result_name.h"
#include "feeds/result_files.h"
#include "feeds/stop_signal.h"
#include "platform/platform.h"
#include "common/program_state.h"
#include "settings/build_settings.h"

namespace {

// Ten attempts with a pause before all but the first: at most nine pauses, or about 450 ms, for a
// file that stays locked.
constexpr int kRemoveAttempts = 10;
constexpr std::chrono::milliseconds kRemovePause(50);
// Longest single wait on the child, in milliseconds; it bounds how late FetchFeed notices a stop
// request.
constexpr uint32_t kWaitSlice = 50;

// The files of the program's folder a result file must never be: the fetch
// removes its result file first and the check deletes it after reading.
const char* const kProgramFiles[] = {
    "settings.bin", "permanent.bin", "data.bin", "windcourier.ini", "windcourier.log",
    kDownloaderFile, "windcourier.exe", "windcourier", "windcourier-sim", "Data",
};

// Both sides are lowered because Windows file names ignore case, and the table itself holds
// "Data". A name such as "Settings.BIN.tmp" becomes "settings.bin.tmp" and matches through the
// ".tmp" form.
bool IsProgramFile(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* file : kProgramFiles) {
    std::string program_file = file;
    for (char& c : program_file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == program_file || lower == program_file + ".tmp") return true;
  }
  return false;
}

std::string ResultFileOf(const std::string& address) {
  const std::string name = DownloadResultFile(address);
  // The empty name is what FetchFeed turns into kNoResultFile before it removes or runs anything.
  return IsProgramFile(name) ? std::string() : name;
}

bool RemoveStaleResult(const std::string& name) {
  for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kRemovePause);
    std::error_code ec;
    std::filesystem::remove(name, ec);
    // A file that was never there counts as removed, since remove sets no error for it. The extra
    // look matters on Windows, where a deleted file can keep its name until its last handle
    // closes.
    if (!ec && !std::filesystem::exists(name, ec)) return true;
  }
  return false;
}

// Why a downloader that ended by itself gave no document, in words; a
// success says nothing.
void DiagnoseExit(const std::string& result_file, int exit_status) {
  if (exit_status == kExitWritten) return;
  if (const char* text = DownloaderExitText(exit_status)) {
    Diagnose("[%s] the downloader failed: %s (exit status %d)", result_file.c_str(), text, exit_status);
  } else if (exit_status < 0) {
    // Reached only for negative statuses that DownloaderExitText has no words for; FetchFeed
    // starts its status at -1.
    Diagnose("[%s] the downloader ended abnormally (no exit status)", result_file.c_str());
  } else {
    Diagnose("[%s] the downloader failed with an unknown exit status %d", result_file.c_str(), exit_status);
  }
}

}  // namespace

FeedSpec SpecOf(Feed feed) {
  if (feed == Feed::kMail) {
    const std::string address = MailFeedAddress();
    return {address, ResultFileOf(address), static_cast<uint32_t>(HookMailWaitMs())};
  }
  const std::string address = PortalFeedAddress();
  return {address, ResultFileOf(address), static_cast<uint32_t>(HookPortalWaitMs())};
}

// Never destroyed: a fetch may still run while static objects are torn down.
std::mutex& FeedMutex(Feed feed) {
  static std::mutex* mail_mutex = new std::mutex;
  static std::mutex* portal_mutex = new std::mutex;
  return feed == Feed::kMail ? *mail_mutex : *portal_mutex;
}
WC_REGISTER_STATE_RESET(feed_locks, nullptr, "FeedMutex(Feed)::mail_mutex", "FeedMutex(Feed)::portal_mutex")

std::string MailLoginName(const std::string& username, const std::string& feed_address) {
  if (!IsImapAddress(feed_address) || username.empty() || username.find('@') != std::string::npos) return username;
  const std::string domain = MailDomain();
  return domain.empty() || domain[0] == '@' ? username + domain : username + "@" + domain;
}

namespace {

// Empty: kDownloaderFile in the working directory.
#define WC_DOWNLOADER_STATE(X) X(std::string, downloader_path, )
WC_DOWNLOADER_STATE(WC_DEFINE_STATE)

}  // namespace

WC_REGISTER_STATE(downloader, WC_DOWNLOADER_STATE)

void SetDownloaderPath(const std::string& path) { downloader_path = path; }

std::string DownloaderFolder() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  return ec ? std::string() : folder.string();
}

std::string DownloaderProgram() {
  return downloader_path.empty() ? (std::filesystem::path(DownloaderFolder()) / kDownloaderFile).string()
                                 : downloader_path;
}

FetchOutcome FetchFeed(const FeedSpec& spec, const std::string& stdin_bytes, int* ended_with) {
  if (ended_with) *ended_with = -1;
  if (spec.result_file.empty()) return FetchOutcome::kNoResultFile;
  if (!RemoveStaleResult(spec.result_file)) {
    Diagnose("[%s] the old result file cannot be removed; nothing fetched", spec.result_file.c_str());
    return FetchOutcome::kStaleResult;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  if (ec) return FetchOutcome::kStartFailed;
  const std::string program = DownloaderProgram();
  std::vector<std::string> args = {kDownloaderFile, "-q"};
  const std::string authorities = CaFile();
  if (!authorities.empty()) args.insert(args.end(), {"--ca-file", authorities});
  args.push_back(spec.address);
  platform::ProcessHandle child = platform::StartProcess(program.c_str(), args, folder.string().c_str(), stdin_bytes);
  if (!child) {
    Diagnose("[%s] the downloader %s is missing or cannot be started", spec.result_file.c_str(), kDownloaderFile);
    return FetchOutcome::kStartFailed;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(spec.wait_ms);
  bool ended = false;
  int exit_status = -1;
  while (!StopRequested()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const uint32_t slice = left.count() < kWaitSlice ? static_cast<uint32_t>(left.count()) : kWaitSlice;
    if ((ended = platform::WaitProcess(child, slice, &exit_status))) break;
  }
  if (ended) DiagnoseExit(spec.result_file, exit_status);
  if (ended && ended_with) *ended_with = exit_status;
  if (!ended && !StopRequested())
    Diagnose("[%s] the downloader timed out after %u ms and was ended", spec.result_file.c_str(), spec.wait_ms);
  platform::EndProcess(child);
  RemoveStaleResult(PartFileName(spec.result_file));
  return FetchOutcome::kFetched;
}
