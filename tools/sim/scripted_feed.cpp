// The private folder holds http.dll (a copy of the stand-in script),
// feeds/atom and an account in data.bin (a name; the password is not needed
// by the stand-in); it is made on first use and removed at exit.
#include "tools/sim/scripted_feed.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "feeds/fetch.h"
#include "feeds/poller.h"
#include "settings/announced_file.h"
#include "settings/security_data.h"

namespace {

namespace fs = std::filesystem;

struct FeedFolder {
  fs::path path;
  FeedFolder() {
    std::random_device seed;
    path = fs::temp_directory_path() / ("wc-sim-feed-" + std::to_string(seed()));
    fs::create_directories(path / "feeds");
    fs::copy_file(WC_SCRIPTED_HTTP, path / "http.dll", fs::copy_options::overwrite_existing);
    std::ofstream(path / kSecurityFile, std::ios::binary) << EncodeSecurityData(1, "demo", std::string());
  }
  ~FeedFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const FeedFolder& Folder() {
  static FeedFolder folder;
  return folder;
}

}  // namespace

void RunScriptedMailCycle(int unread) {
  const FeedFolder& folder = Folder();
  const fs::path document = folder.path / "feeds" / "atom";
  std::error_code ec;
  if (unread < 0) {
    fs::remove(document, ec);
  } else {
    std::ofstream(document, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed version=\"0.3\">\n<fullcount>" << unread
        << "</fullcount>\n</feed>\n";
  }
  const fs::path previous = fs::current_path();
  fs::current_path(folder.path);
  // The program points the fetch at the downloader beside it; the demo's
  // stand-in is this folder's.
  SetDownloaderPath((folder.path / "http.dll").string());
  RunCheckMailCycle();
  fs::current_path(previous);
}

void ForgetScriptedFeedAnnouncements() {
  std::error_code ec;
  fs::remove(Folder().path / kAnnouncedFile, ec);
}
