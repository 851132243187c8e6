// Sealing for the current user on Linux: libsodium's secretbox under a random
// key kept in the user's own key file, $XDG_CONFIG_HOME/windcourier/seal.key
// (else ~/.config/...), folder 0700 and file 0600, made on the first seal.
// A blob is the 24-byte nonce followed by the box.
// The key file is made as the settings files are: written under a name of
// its own, flushed to the disk, then renamed into place, so a crash leaves
// either no key or a whole one. A key file of the wrong size (left by an
// older build that crashed while writing it) is renamed aside with the
// suffix ".damaged-<seconds since 1970>" and replaced at the next seal; what
// it sealed could never be opened. One lock on the folder keeps two copies
// of the program from replacing each other's new key.
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/diagnostics.h"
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

enum class KeyRead { kRead, kMissing, kWrongSize, kUnreadable };

KeyRead ReadKey(const std::string& path, unsigned char* key) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? KeyRead::kMissing : KeyRead::kUnreadable;
  size_t got = 0;
  bool failed = false;
  while (got < kKeySize) {
    const ssize_t n = read(fd, key + got, kKeySize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  unsigned char extra;
  ssize_t more = 0;
  if (!failed && got == kKeySize) {
    while ((more = read(fd, &extra, 1)) < 0 && errno == EINTR) {
    }
    failed = more < 0;
  }
  close(fd);
  if (failed) return KeyRead::kUnreadable;
  return got == kKeySize && more == 0 ? KeyRead::kRead : KeyRead::kWrongSize;
}

bool WriteAll(int fd, const unsigned char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes a new key to a name of this process's own, flushes it and renames it
// over path; the folder is flushed too, so that the name survives a crash.
bool WriteNewKey(int folder_fd, const std::string& path, unsigned char* key) {
  const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  crypto_secretbox_keygen(key);
  const bool written = WriteAll(fd, key, kKeySize) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    sodium_memzero(key, kKeySize);
    return false;
  }
  fsync(folder_fd);
  return true;
}

// Makes the folder chain (the last one private) and, under the folder's
// lock, a key file where there is none or where the one there has the wrong
// size (kept aside).
bool CreateKey(const std::string& folder, const std::string& path, unsigned char* key) {
  const size_t parent_end = folder.rfind('/');
  if (parent_end != std::string::npos && parent_end > 0) mkdir(folder.substr(0, parent_end).c_str(), 0700);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return false;
  bool made = false;
  if (flock(folder_fd, LOCK_EX) == 0) {
    // Another copy of the program may have made the key in between.
    const KeyRead found = ReadKey(path, key);
    made = found == KeyRead::kRead;
    if (found == KeyRead::kWrongSize) {
      const std::string aside = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
      if (rename(path.c_str(), aside.c_str()) == 0) {
        Diagnose("[sealing] the key file %s had the wrong size; kept as %s and replaced", path.c_str(), aside.c_str());
      }
    }
    if (!made && found != KeyRead::kUnreadable && ReadKey(path, key) == KeyRead::kMissing) {
      made = WriteNewKey(folder_fd, path, key);
    }
  }
  close(folder_fd);
  return made;
}

bool LoadKey(bool create, unsigned char* key) {
  if (sodium_init() < 0) return false;
  const std::string folder = KeyFolder();
  if (folder.empty()) return false;
  const std::string path = folder + "/seal.key";
  if (ReadKey(path, key) == KeyRead::kRead) return true;
  return create && CreateKey(folder, path, key);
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

std::string SealingKeyFile() {
  const std::string folder = KeyFolder();
  return folder.empty() ? std::string() : folder + "/seal.key";
}

}  // namespace platform
