// ResultFileName: scheme://host[:port]/path[?query][#fragment] -> last path
// segment, when that is a plain file name.
#include "downloader/result_name.h"

#include <cctype>
#include <cstring>

namespace {

bool IsDeviceName(const std::string& name) {
  // Windows opens a device for its name with any extension and trailing
  // spaces before the dot.
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return true;
  }
  if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) return false;
  const std::string digit = stem.substr(3);
  // The digits, and the superscripts one, two and three in UTF-8.
  return (digit.size() == 1 && std::isdigit(static_cast<unsigned char>(digit[0]))) || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
  }
  if (name.back() == '.' || name.back() == ' ') return false;
  return !IsDeviceName(name);
}

}  // namespace

std::string ResultFileName(const std::string& address) {
  const size_t scheme_end = address.find("://");
  if (scheme_end == std::string::npos) return "";
  // The authority ends at the first '/', '?' or '#'; only a '/' starts a path.
  const size_t path_start = address.find_first_of("/?#", scheme_end + 3);
  if (path_start == std::string::npos || address[path_start] != '/') return "";
  const size_t path_end = address.find_first_of("?#", path_start);
  const std::string path = address.substr(path_start, path_end == std::string::npos ? std::string::npos : path_end - path_start);
  const std::string name = path.substr(path.rfind('/') + 1);
  return IsPlainFileName(name) ? name : "";
}

bool IsImapAddress(const std::string& address) {
  const size_t end = address.find("://");
  if (end == std::string::npos) return false;
  std::string scheme = address.substr(0, end);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "imap" || scheme == "imaps";
}

std::string DownloadResultFile(const std::string& address) {
  return IsImapAddress(address) ? "atom" : ResultFileName(address);
}

std::string PartFileName(const std::string& result_file) { return result_file + ".part"; }
