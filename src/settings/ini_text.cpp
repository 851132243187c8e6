// Encodings of the settings file and the rewrite of one key's line.
#include "settings/ini_text.h"

#include <cstdint>
#include <vector>

namespace {

// Turns the settings file's bytes into UTF-8 text and changes one setting in them. The encoding is
// chosen by the byte-order mark at the start, and both reading and rewriting work on the decoded
// text. A rewrite splits that text into lines, replaces or inserts one, joins them and encodes the
// result as the original bytes were, mark included. Nothing is kept between calls, so several
// settings are changed by feeding each result into the next call.
enum class Encoding { kUtf8, kUtf8WithMark, kUtf16Little, kUtf16Big };

// Bytes without a mark count as UTF-8, and so does empty input: compare stops at the string's end,
// so a text shorter than a mark does not match it.
Encoding EncodingOf(const std::string& bytes) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Encoding::kUtf8WithMark;
  if (bytes.compare(0, 2, "\xFF\xFE") == 0) return Encoding::kUtf16Little;
  if (bytes.compare(0, 2, "\xFE\xFF") == 0) return Encoding::kUtf16Big;
  return Encoding::kUtf8;
}

// Appends one code point in one to four bytes; U+20AC, for instance, becomes E2 82 AC. Surrogates
// are not filtered here, so Utf16ToUtf8 replaces them before calling.
void AppendUtf8(uint32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// UTF-16 text (after its byte-order mark) as UTF-8; an unpaired surrogate
// becomes U+FFFD.
std::string Utf16ToUtf8(const std::string& bytes, size_t from, bool big_endian) {
  std::string out;
  auto unit = [&](size_t at) {
    const uint32_t a = static_cast<uint8_t>(bytes[at]), b = static_cast<uint8_t>(bytes[at + 1]);
    return big_endian ? (a << 8) | b : (b << 8) | a;
  };
  // A unit needs two bytes, so an odd byte at the end is dropped.
  for (size_t i = from; i + 1 < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        // i stays on the high half, so the unit after it is still decoded by itself.
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(c, &out);
  }
  return out;
}

// UTF-8 text as UTF-16 units in the byte order asked; a byte that starts no
// valid sequence becomes U+FFFD.
std::string Utf8ToUtf16(const std::string& text, bool big_endian) {
  std::string out;
  auto put = [&](uint32_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out.push_back(big_endian ? high : low);
    out.push_back(big_endian ? low : high);
  };
  for (size_t i = 0; i < text.size();) {
    // Reading past the end gives 0, which is not a continuation byte, so a sequence cut off by the
    // end of the text fails the check below.
    const auto byte = [&](size_t at) { return at < text.size() ? static_cast<uint8_t>(text[at]) : 0u; };
    const uint32_t lead = byte(i);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    uint32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0;
    for (int k = 1; valid && k < length; ++k) {
      valid = (byte(i + k) & 0xC0) == 0x80;
      c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // After a bad sequence only its first byte is skipped, so a valid character right behind it
    // survives.
    i += valid ? static_cast<size_t>(length) : 1;
    if (!valid) c = 0xFFFD;
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

// Whether line (without its end) sets key: "key = ..." after optional
// indentation, or with commented, "# key = ...".
bool SetsKey(const std::string& line, const std::string& key, bool commented) {
  std::string rest = Trim(line);
  if (commented) {
    if (rest.empty() || rest[0] != '#') return false;
    rest = Trim(rest.substr(1));
  }
  // A matching prefix is not enough: with key "log", the line "log_x = 1" leaves "_x = 1", which
  // does not begin with '=', and is refused.
  if (rest.compare(0, key.size(), key) != 0) return false;
  const std::string after = Trim(rest.substr(key.size()));
  return !after.empty() && after[0] == '=';
}

// The comment that ends an unquoted value's line ("  # ..."), or empty.
std::string TrailingComment(const std::string& line) {
  // The line must contain '=', which SetsKey has established for the line passed in.
  const size_t eq = line.find('=');
  const std::string value = Trim(line.substr(eq + 1));
  if (value.empty() || value[0] == '"' || value[0] == '\'') return "";
  // Starting two past '=' means a '#' directly after it belongs to the value, the same rule
  // ValueOf follows when reading.
  for (size_t i = eq + 2; i < line.size(); ++i) {
    if (line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
      // The white space before '#' is kept with the comment, so "log = 0  # off" yields "  # off"
      // and the gap survives the rewrite.
      size_t from = i;
      while (from > eq + 1 && (line[from - 1] == ' ' || line[from - 1] == '\t')) --from;
      return line.substr(from);
    }
  }
  return "";
}

}  // namespace

// Also strips '\r', so lines split at '\n' from a CRLF file come out without it.
std::string Trim(const std::string& s) {
  const char* space = " \t\r\n";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(space);
  return s.substr(first, last - first + 1);
}

std::string DecodeText(const std::string& bytes) {
  switch (EncodingOf(bytes)) {
    case Encoding::kUtf8WithMark: return bytes.substr(3);
    case Encoding::kUtf16Little: return Utf16ToUtf8(bytes, 2, false);
    case Encoding::kUtf16Big: return Utf16ToUtf8(bytes, 2, true);
    case Encoding::kUtf8: break;
  }
  return bytes;
}

// Rewrites the line that sets key, or adds one: below a commented-out line for it if there is one,
// otherwise at the end. With empty bytes the result is just the new line.
std::string WithSettingLine(const std::string& bytes, const std::string& key, const std::string& value) {
  const std::string text = DecodeText(bytes);
  // The lines with their ends, as they are.
  std::vector<std::string> lines;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\n', from);
    const size_t next = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(from, next - from));
    from = next;
  }
  // One CRLF anywhere makes added line ends CRLF; existing lines keep their own.
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const auto body = [](const std::string& line) {
    size_t n = line.size();
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
    return line.substr(0, n);
  };
  const std::string setting = key + " = " + value;
  int active = -1, commented = -1;
  // The last match wins, since ParseFile lets a later line override an earlier one; changing an
  // earlier duplicate would have no effect.
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (SetsKey(body(lines[i]), key, false)) active = i;
    if (SetsKey(body(lines[i]), key, true)) commented = i;
  }
  if (active >= 0) {
    std::string& line = lines[static_cast<size_t>(active)];
    const std::string old = body(line);
    const std::string end = line.substr(old.size());
    // Indentation, trailing comment and line end are carried over: "  log = 0  # off" set to 1
    // becomes "  log = 1  # off".
    line = old.substr(0, old.find_first_not_of(" \t")) + setting + TrailingComment(old) + end;
  } else {
    // Without this, a line added after an unterminated last line would run into it.
    if (!lines.empty() && lines.back().back() != '\n') lines.back() += eol;
    const size_t at = commented >= 0 ? static_cast<size_t>(commented) + 1 : lines.size();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), setting + eol);
  }
  std::string changed;
  for (const std::string& line : lines) changed += line;
  // The encoding is taken from the original bytes because DecodeText has removed the mark from the
  // text, so it is put back here.
  switch (EncodingOf(bytes)) {
    case Encoding::kUtf8WithMark: return "\xEF\xBB\xBF" + changed;
    case Encoding::kUtf16Little: return std::string("\xFF\xFE") + Utf8ToUtf16(changed, false);
    case Encoding::kUtf16Big: return std::string("\xFE\xFF") + Utf8ToUtf16(changed, true);
    case Encoding::kUtf8: break;
  }
  return changed;
}
