// ResultFileName: scheme://host[:port]/path[?query][#fragment] -> last path segment.
#include "http_target.h"

std::string ResultFileName(const std::string& address) {
  const size_t scheme_end = address.find("://");
  if (scheme_end == std::string::npos) return "";
  // The authority ends at the first '/', '?' or '#'; only a '/' starts a path.
  const size_t path_start = address.find_first_of("/?#", scheme_end + 3);
  if (path_start == std::string::npos || address[path_start] != '/') return "";
  const size_t path_end = address.find_first_of("?#", path_start);
  const std::string path = address.substr(path_start, path_end == std::string::npos ? std::string::npos : path_end - path_start);
  const std::string name = path.substr(path.rfind('/') + 1);
  if (name.empty() || name == "." || name == "..") return "";
  return name;
}
