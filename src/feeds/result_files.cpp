// get_file_contents and the exit-time removal of the result files. The AtExit
// object itself is defined in feed_objects.cpp, before check_mail_thread.
#include "feeds/result_files.h"

#include <cstdio>
#include <fstream>
#include <iterator>

std::string get_file_contents(const char* filename) {
  std::ifstream in(filename, std::ios::binary);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

AtExitCleanup::~AtExitCleanup() {
  std::remove(kMailResultFile);
  std::remove(kPortalResultFile);
}
