// Reading and writing "data.bin". One lock keeps a read (polling thread) from
// overlapping a write (account dialog); writes replace the file atomically.
#include "settings/security_data.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <mutex>

#include "common/diagnostics.h"
#include "common/program_state.h"
#include "platform/platform.h"
#include "common/random.h"
#include "settings/build_settings.h"
#include "settings/byte_order.h"
#include "settings/replace_file.h"
#include "settings/scramble.h"

namespace {

constexpr size_t kMaxText = kCredentialBufferSize - 1;
// Sealed blobs are the text plus a small fixed overhead; anything far larger
// is damage.
constexpr int32_t kMaxSealed = 4096;
// A host name is at most 253 characters; the port and brackets add a few.
constexpr int32_t kMaxHost = 300;

std::mutex security_file_mutex;

// Stops at 259 even if no terminator was met, so the count always leaves room for one in a
// 260-byte buffer.
size_t BoundedLength(const char* text) {
  size_t n = 0;
  while (n < kMaxText && text[n] != '\0') ++n;
  return n;
}

// Fills a 260-byte buffer with stored text as UTF-8 (older Windows builds
// stored the code page's bytes), cut to 259 bytes at a character's start.
void CopyAsUtf8(const std::string& stored, char* buffer) {
  std::string text = platform::DialogTextAsUtf8(stored);
  size_t n = std::min(text.size(), kMaxText);
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memset(buffer, 0, kCredentialBufferSize);
  std::memcpy(buffer, text.data(), n);
  WipeSecret(&text);
}

}  // namespace

WC_REGISTER_STATE_RESET(security_file_lock, nullptr, "security_file_mutex")

void WipeSecret(void* buffer, size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(buffer);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

void WipeSecret(std::string* secret) {
  // Overwriting has to come before clear(), which sets the size to zero and would leave nothing to
  // wipe.
  if (!secret->empty()) WipeSecret(&(*secret)[0], secret->size());
  secret->clear();
}

std::string EncodeSecurityData(int key, const char* username, const std::string& sealed_password,
                               const std::string& host) {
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
  if (!host.empty()) {
    PutI32(&out, static_cast<int32_t>(host.size()));
    out.append(host);
  }
  WipeSecret(crypted_buff, sizeof crypted_buff);
  return out;
}

bool DecodeSecurityData(const std::string& bytes, char* username, std::string* sealed_password,
                        std::string* host) {
  std::memset(username, 0, kCredentialBufferSize);
  sealed_password->clear();
  if (host) host->clear();
  const size_t size = bytes.size();
  if (size < 8) return false;
  const int32_t key = GetI32(bytes.data());
  const int32_t n = GetI32(bytes.data() + 4);
  if (n < 0 || static_cast<size_t>(n) > kMaxText || static_cast<size_t>(n) + 12 > size) return false;
  const int32_t m = GetI32(bytes.data() + 8 + n);
  if (m < 0 || m > kMaxSealed || static_cast<size_t>(m) > size - 12 - static_cast<size_t>(n)) return false;
  // After the password: nothing (an older build's file) or exactly the host.
  const size_t host_at = 12 + static_cast<size_t>(n) + static_cast<size_t>(m);
  std::string bound;
  if (host_at < size) {
    if (size - host_at < 4) return false;
    const int32_t h = GetI32(bytes.data() + host_at);
    if (h <= 0 || h > kMaxHost || static_cast<size_t>(h) != size - host_at - 4) return false;
    bound.assign(bytes, host_at + 4, static_cast<size_t>(h));
  }
  std::memcpy(username, bytes.data() + 8, static_cast<size_t>(n));
  Decrypt(key, username, n);
  sealed_password->assign(bytes, 12 + static_cast<size_t>(n), static_cast<size_t>(m));
  if (host) host->swap(bound);
  return true;
}

std::string CredentialHostOf(const std::string& address) {
  const size_t scheme_end = address.find("://");
  if (scheme_end == std::string::npos) return std::string();
  std::string scheme = address.substr(0, scheme_end);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t start = scheme_end + 3;
  std::string authority = address.substr(start, address.find_first_of("/?#", start) - start);
  authority.erase(0, authority.rfind('@') + 1);  // user information names no server
  for (char& c : authority) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The port follows the last ':' after the host, which brackets an IPv6 address.
  const size_t host_end = authority.empty() || authority[0] != '[' ? authority.find(':') : authority.find(']') + 1;
  std::string host = authority.substr(0, host_end);
  std::string port = host_end < authority.size() && authority[host_end] == ':' ? authority.substr(host_end + 1) : "";
  if (host.empty() || host == "[]" || host_end == 0) return std::string();
  if (port.empty()) {
    port = scheme == "http" ? "80" : scheme == "https" ? "443" : scheme == "imap" ? "143" : scheme == "imaps" ? "993" : "";
  }
  return port.empty() ? host : host + ":" + port;
}

std::string ConfiguredCredentialHost() { return CredentialHostOf(MailFeedAddress()); }

bool UserNameCanBeSent(const char* username) {
  return username && username[0] != '\0' && std::strchr(username, ':') == nullptr;
}

bool WriteSecurityData(const char* username, const char* password, std::string* failed_file) {
  std::string plain(password, BoundedLength(password));
  std::string sealed;
  const bool sealed_ok = platform::SealForUser(plain, &sealed);
  WipeSecret(&plain);
  if (!sealed_ok) {
    Diagnose("[settings] the password could not be sealed; %s kept as it was", kSecurityFile);
    if (failed_file) *failed_file = platform::SealingKeyFile();
    return false;
  }
  const std::string bytes = EncodeSecurityData(NextRandom(), username, sealed, ConfiguredCredentialHost());
  std::lock_guard<std::mutex> lock(security_file_mutex);
  if (ReplaceFile(kSecurityFile, bytes)) return true;
  Diagnose("[settings] %s could not be saved", kSecurityFile);
  if (failed_file) *failed_file = kSecurityFile;
  return false;
}

StoredAccount ReadSecurityData(char* username, char* password) {
  std::memset(username, 0, kCredentialBufferSize);
  std::memset(password, 0, kCredentialBufferSize);
  StoredAccount account;
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(security_file_mutex);
    if (!ReadWholeFile(kSecurityFile, &bytes)) return account;
  }
  std::string sealed;
  if (!DecodeSecurityData(bytes, username, &sealed, &account.host)) return account;
  CopyAsUtf8(username, username);
  // The identity leaves the server out, so that binding an account keeps it.
  const size_t host_record = account.host.empty() ? 0 : 4 + account.host.size();
  account.identity = std::hash<std::string>()(bytes.substr(0, bytes.size() - host_record));
  // No sealed bytes: a name stored without a password.
  account.state = AccountState::kReadable;
  if (sealed.empty()) return account;
  std::string plain;
  if (platform::UnsealForUser(sealed, &plain) && plain.size() <= kMaxText &&
      plain.find('\0') == std::string::npos) {
    CopyAsUtf8(plain, password);
  } else {
    account.state = AccountState::kPasswordUnreadable;
  }
  WipeSecret(&plain);
  return account;
}

bool BindSecurityDataHost(const std::string& host) {
  if (host.empty() || host.size() > static_cast<size_t>(kMaxHost)) return false;
  std::lock_guard<std::mutex> lock(security_file_mutex);
  std::string bytes;
  char username[kCredentialBufferSize];
  std::string sealed, bound;
  if (!ReadWholeFile(kSecurityFile, &bytes) || !DecodeSecurityData(bytes, username, &sealed, &bound)) return true;
  WipeSecret(username, sizeof username);
  if (!bound.empty()) return true;
  PutI32(&bytes, static_cast<int32_t>(host.size()));
  bytes.append(host);
  return ReplaceFile(kSecurityFile, bytes);
}
