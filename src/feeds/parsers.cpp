// Byte-wise parsing that never reads past the given sizes, whatever the bytes.
#include "feeds/parsers.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kTokenBuffer = 1024;

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the next token into buff (NUL-terminated, at most 1023 bytes); false
// at the end of the file or on a read error.
bool ReadToken(FILE* fp, char* buff) {
  int c;
  do {
    c = std::fgetc(fp);
  } while (c != EOF && IsSpace(c));
  if (c == EOF) return false;
  size_t n = 0;
  while (c != EOF && !IsSpace(c)) {
    buff[n++] = static_cast<char>(c);
    if (n == kTokenBuffer - 1) break;
    c = std::fgetc(fp);
  }
  if (c != EOF && IsSpace(c)) std::ungetc(c, fp);
  buff[n] = '\0';
  return true;
}

}  // namespace

bool ParseInt32(const char* text, size_t size, int* value) {
  size_t i = 0;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t first_digit = i;
  int64_t magnitude = 0;
  while (i < size && IsDigit(text[i])) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > static_cast<int64_t>(INT32_MAX) + 1) return false;
    ++i;
  }
  if (i == first_digit) return false;
  const int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT32_MAX) return false;
  *value = static_cast<int>(signed_value);
  return true;
}

bool ReadStreamModuleInt(FILE* fp, const char* find_pattern, int* data) {
  if (!fp) return false;
  std::rewind(fp);
  const size_t pattern_size = std::strlen(find_pattern);
  char buff[kTokenBuffer];
  for (;;) {
    std::memset(buff, 0, sizeof buff);
    if (!ReadToken(fp, buff)) return false;
    if (std::strncmp(buff, find_pattern, pattern_size) != 0) continue;
    const char* rest = buff + pattern_size;
    int value;
    if (ParseInt32(rest, std::strlen(rest), &value)) *data = value;
    return true;
  }
}

bool ParseUnreadCount(const std::string& document, int* unread) {
  static const char kTag[] = "<fullcount>";
  const size_t at = document.find(kTag);
  if (at == std::string::npos) return false;
  size_t i = at + sizeof kTag - 1;
  while (i < document.size() && IsSpace(static_cast<unsigned char>(document[i]))) ++i;
  int value = 0;
  *unread = ParseInt32(document.data() + i, document.size() - i, &value) ? value : 0;
  return true;
}
