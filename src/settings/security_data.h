// "data.bin": the mail account's user name (scrambled with Crypt) and password
// (sealed for the current user), little-endian:
//   key (int32), N (int32), N scrambled name bytes, M (int32), M sealed bytes.
#pragma once

#include <string>

constexpr const char* kSecurityFile = "data.bin";
constexpr int kCredentialBufferSize = 260;  // text buffers hold 259 bytes and the terminator

// Stores the two NUL-terminated texts (each cut to 259 bytes), replacing
// "data.bin" whole. False, with the old file kept, when the password cannot
// be sealed or the file cannot be written.
bool WriteSecurityData(const char* username, const char* password);
// Fills the two 260-byte buffers from "data.bin". A missing or damaged file
// yields two empty texts; a password that does not unseal yields an empty
// password beside the stored name.
void ReadSecurityData(char* username, char* password);

// Whether a user name can be sent to the mail server: basic authentication
// joins name and password with ':', so an empty name or one holding ':'
// cannot log in and is never sent.
bool UserNameCanBeSent(const char* username);

// The layout behind them. Decode fills username (260 bytes) and the sealed
// password blob; false, with both empty, for a damaged image.
std::string EncodeSecurityData(int key, const char* username, const std::string& sealed_password);
bool DecodeSecurityData(const std::string& bytes, char* username, std::string* sealed_password);

// Overwrites a buffer that held a secret, in a way the compiler keeps.
void WipeSecret(void* buffer, size_t size);
void WipeSecret(std::string* secret);
