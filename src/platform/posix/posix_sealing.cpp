// Sealing for the current user on Linux: libsodium's secretbox under a random
// key kept in the user's own key file, $XDG_CONFIG_HOME/windcourier/seal.key
// (else ~/.config/...), folder 0700 and file 0600, made on the first seal.
// A blob is the 24-byte nonce followed by the box.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;

std::string KeyFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/windcourier";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return "";
  return std::string(home) + "/.config/windcourier";
}

bool ReadKey(const std::string& path, unsigned char* key) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t got = 0;
  while (got < kKeySize) {
    const ssize_t n = read(fd, key + got, kKeySize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  unsigned char extra;
  const bool exact = got == kKeySize && read(fd, &extra, 1) == 0;
  close(fd);
  return exact;
}

// Makes the folder chain (the last one private) and a new key file; false
// when the file exists already or cannot be made.
bool CreateKey(const std::string& folder, const std::string& path, unsigned char* key) {
  const size_t parent_end = folder.rfind('/');
  if (parent_end != std::string::npos && parent_end > 0) mkdir(folder.substr(0, parent_end).c_str(), 0700);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  crypto_secretbox_keygen(key);
  const bool written = write(fd, key, kKeySize) == static_cast<ssize_t>(kKeySize);
  const bool closed = close(fd) == 0;
  if (!written || !closed) unlink(path.c_str());
  return written && closed;
}

bool LoadKey(bool create, unsigned char* key) {
  if (sodium_init() < 0) return false;
  const std::string folder = KeyFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/seal.key";
  if (ReadKey(path, key)) return true;
  // Another copy of the program may have made the file in between.
  return create && (CreateKey(folder, path, key) || ReadKey(path, key));
}

}  // namespace

bool SealForUser(const std::string& plain, std::string* sealed) {
  unsigned char key[kKeySize];
  sealed->clear();
  if (!LoadKey(true, key)) return false;
  std::string blob(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(&blob[0]);
  randombytes_buf(out, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), out, key);
  sodium_memzero(key, sizeof key);
  *sealed = std::move(blob);
  return true;
}

bool UnsealForUser(const std::string& sealed, std::string* plain) {
  plain->clear();
  if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
  unsigned char key[kKeySize];
  if (!LoadKey(false, key)) return false;
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
  const size_t box_size = sealed.size() - crypto_secretbox_NONCEBYTES;
  std::string opened(box_size - crypto_secretbox_MACBYTES, '\0');
  const bool ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(&opened[0]),
                                             in + crypto_secretbox_NONCEBYTES, box_size, in, key) == 0;
  sodium_memzero(key, sizeof key);
  if (ok) {
    *plain = std::move(opened);
  } else {
    sodium_memzero(&opened[0], opened.size());
  }
  return ok;
}

}  // namespace platform
