// get_file_contents and the exit-time removal of the result files. The AtExit
// object itself is defined in feed_objects.cpp, before check_mail_thread.
#include "feeds/result_files.h"

#include <cstdio>

#include "settings/replace_file.h"

std::string get_file_contents(const char* filename) {
  std::string bytes;
  ReadWholeFile(filename, &bytes);
  return bytes;
}

AtExitCleanup::~AtExitCleanup() {
  std::remove(kMailResultFile);
  std::remove(kPortalResultFile);
}
