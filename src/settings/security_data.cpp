// Reading and writing "data.bin". One lock keeps a read (polling thread) from
// overlapping a write (account dialog); writes replace the file atomically.
#include "settings/security_data.h"

#include <cstring>
#include <mutex>

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "platform/platform.h"
#include "common/random.h"
#include "settings/byte_order.h"
#include "settings/replace_file.h"
#include "settings/scramble.h"

namespace {

constexpr size_t kMaxText = kCredentialBufferSize - 1;
// Sealed blobs are the text plus a small fixed overhead; anything far larger
// is damage.
constexpr int32_t kMaxSealed = 4096;

std::mutex security_file_mutex;

size_t BoundedLength(const char* text) {
  size_t n = 0;
  while (n < kMaxText && text[n] != '\0') ++n;
  return n;
}

}  // namespace

WC_REGISTER_STATE_RESET(security_file_lock, nullptr, "security_file_mutex")

void WipeSecret(void* buffer, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(buffer);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

void WipeSecret(std::string* secret) {
  if (!secret->empty()) WipeSecret(&(*secret)[0], secret->size());
  secret->clear();
}

std::string EncodeSecurityData(int key, const char* username, const std::string& sealed_password) {
  char crypted_buff[kCredentialBufferSize] = {};
  const int n = static_cast<int>(BoundedLength(username));
  std::memcpy(crypted_buff, username, static_cast<size_t>(n));
  Crypt(key, crypted_buff, n);
  std::string out;
  PutI32(&out, key);
  PutI32(&out, n);
  out.append(crypted_buff, static_cast<size_t>(n));
  PutI32(&out, static_cast<int32_t>(sealed_password.size()));
  out.append(sealed_password);
  WipeSecret(crypted_buff, sizeof crypted_buff);
  return out;
}

bool DecodeSecurityData(const std::string& bytes, char* username, std::string* sealed_password) {
  std::memset(username, 0, kCredentialBufferSize);
  sealed_password->clear();
  const size_t size = bytes.size();
  if (size < 8) return false;
  const int32_t key = GetI32(bytes.data());
  const int32_t n = GetI32(bytes.data() + 4);
  if (n < 0 || static_cast<size_t>(n) > kMaxText || static_cast<size_t>(n) + 12 > size) return false;
  const int32_t m = GetI32(bytes.data() + 8 + n);
  if (m < 0 || m > kMaxSealed || static_cast<size_t>(m) > size - 12 - static_cast<size_t>(n)) return false;
  std::memcpy(username, bytes.data() + 8, static_cast<size_t>(n));
  Decrypt(key, username, n);
  sealed_password->assign(bytes, 12 + static_cast<size_t>(n), static_cast<size_t>(m));
  return true;
}

bool UserNameCanBeSent(const char* username) {
  return username && username[0] != '\0' && std::strchr(username, ':') == nullptr;
}

bool WriteSecurityData(const char* username, const char* password) {
  std::string plain(password, BoundedLength(password));
  std::string sealed;
  const bool sealed_ok = platform::SealForUser(plain, &sealed);
  WipeSecret(&plain);
  if (!sealed_ok) {
    Diagnose("[settings] the password could not be sealed; %s kept as it was", kSecurityFile);
    return false;
  }
  const std::string bytes = EncodeSecurityData(NextRandom(), username, sealed);
  std::lock_guard<std::mutex> lock(security_file_mutex);
  if (ReplaceFile(kSecurityFile, bytes)) return true;
  Diagnose("[settings] %s could not be saved", kSecurityFile);
  return false;
}

void ReadSecurityData(char* username, char* password) {
  std::memset(username, 0, kCredentialBufferSize);
  std::memset(password, 0, kCredentialBufferSize);
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(security_file_mutex);
    if (!ReadWholeFile(kSecurityFile, &bytes)) return;
  }
  std::string sealed;
  if (!DecodeSecurityData(bytes, username, &sealed)) return;
  std::string plain;
  if (platform::UnsealForUser(sealed, &plain) && plain.size() <= kMaxText &&
      plain.find('\0') == std::string::npos) {
    std::memcpy(password, plain.data(), plain.size());
  }
  WipeSecret(&plain);
}
