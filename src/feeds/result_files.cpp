// get_file_contents and the exit-time removal of the result files. The AtExit
// object itself is defined in feed_objects.cpp, before check_mail_thread.
#include "feeds/result_files.h"

#include <cstdio>

#include "downloader/result_name.h"
#include "feeds/fetch.h"
#include "settings/replace_file.h"

std::string get_file_contents(const char* filename) {
  std::string bytes;
  ReadWholeFile(filename, &bytes);
  return bytes;
}

AtExitCleanup::~AtExitCleanup() {
  for (Feed feed : {Feed::kMail, Feed::kPortal}) {
    const std::string result = SpecOf(feed).result_file;
    if (result.empty()) continue;
    std::remove(result.c_str());
    std::remove(PartFileName(result).c_str());
  }
}
