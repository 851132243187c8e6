// A file of certificate authorities the user trusts besides the system's
// (http.dll --ca-file FILE, from ca_file in windcourier.ini). The Linux
// fetches add it to the store OpenSSL verifies with, which already holds
// the system's list; the Windows fetches trust the system's store only,
// where a private authority is imported.
#pragma once

#include <string>

inline std::string& ExtraAuthorityFile() {
  static std::string file;
  return file;
}
