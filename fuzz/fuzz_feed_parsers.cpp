// Both feed parsers on arbitrary bytes: the mail document's "<fullcount>"
// search and the site feed's token reader (first byte picks the tag).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "feeds/parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string document(reinterpret_cast<const char*>(data), size);
  int unread = 0;
  ParseUnreadCount(document, &unread);
  if (size < 2) return 0;
  const char* tag = (data[0] & 1) ? "<site_post>" : "<site_downloads>";
  FILE* fp = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "r");
  if (!fp) return 0;
  int value = 0;
  ReadStreamModuleInt(fp, tag, &value);
  ReadStreamModuleInt(fp, "<site_post>", &value);
  std::fclose(fp);
  return 0;
}
