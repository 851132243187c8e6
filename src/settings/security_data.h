// "data.bin": the mail account's user name (scrambled with Crypt), its
// password (sealed for the current user) and the server they belong to,
// little-endian:
//   key (int32), N (int32), N scrambled name bytes, M (int32), M sealed bytes,
//   H (int32), H bytes of the server as "host:port".
// Files of older builds end after the sealed bytes (the account is then bound
// to no server yet); older builds read the first five fields and ignore the
// server after them.
#pragma once

#include <cstddef>
#include <string>

constexpr const char* kSecurityFile = "data.bin";
constexpr int kCredentialBufferSize = 260;  // text buffers hold 259 bytes and the terminator

enum class AccountState {
  kNone,                // no file, or a damaged one: both texts empty
  kReadable,            // the name and its password (empty when none was sealed)
  kPasswordUnreadable,  // the name; the password was sealed for another user,
                        // machine or key, or its sealed bytes are damaged
};

struct StoredAccount {
  AccountState state = AccountState::kNone;
  std::string host;     // the server the credentials belong to; empty: not bound yet
  size_t identity = 0;  // differs whenever the account was stored anew (binding keeps it)
};

// Stores the two NUL-terminated texts (each cut to 259 bytes), bound to the
// server of the configured mail feed, replacing "data.bin" whole. False,
// with the old file kept, when the password cannot be sealed or the file
// cannot be written; *failed_file (when given) then names what failed: the
// sealing key's file, "" when the system seals without one, or "data.bin".
bool WriteSecurityData(const char* username, const char* password, std::string* failed_file = nullptr);
// Fills the two 260-byte buffers from "data.bin" and says what it held.
StoredAccount ReadSecurityData(char* username, char* password);
// Binds an account stored without a server to host, keeping everything else
// of the file; nothing when it names one already or holds no account. False
// when the file could not be written.
bool BindSecurityDataHost(const std::string& host);

// The server an address sends credentials to, as "host:port" in lower case,
// the scheme's port when it names none (http 80, https 443, imap 143, imaps
// 993); empty when the address names no host.
std::string CredentialHostOf(const std::string& address);
// The server of the configured mail feed.
std::string ConfiguredCredentialHost();

// Whether a user name can be sent to the mail server: basic authentication
// joins name and password with ':', so an empty name or one holding ':'
// cannot log in and is never sent.
bool UserNameCanBeSent(const char* username);

// The layout behind them. An empty host writes the layout of older builds.
// Decode fills username (260 bytes), the sealed password blob and the host;
// false, with all empty, for a damaged image.
std::string EncodeSecurityData(int key, const char* username, const std::string& sealed_password,
                               const std::string& host = std::string());
bool DecodeSecurityData(const std::string& bytes, char* username, std::string* sealed_password,
                        std::string* host = nullptr);

// Overwrites a buffer that held a secret, in a way the compiler keeps.
void WipeSecret(void* buffer, size_t size);
void WipeSecret(std::string* secret);
