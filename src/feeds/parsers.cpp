// Byte-wise parsing that never reads past the given sizes, whatever the bytes.
// The markup scanner knows just enough XML to find elements: comments, CDATA
// sections, processing instructions and declarations are stepped over whole,
// attribute values are skipped with their quotes, a document type with its
// literals and internal subset, and anything cut off before its end makes
// the search fail.
#include "feeds/parsers.h"

#include <cstdint>
#include <cstring>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class Markup { kText, kComment, kCData, kOther, kStartTag, kEmptyTag, kEndTag, kCut };

struct Piece {
  Markup kind = Markup::kCut;
  std::string name;      // tags only
  size_t content = 0;    // CDATA only: where its text begins
  size_t content_end = 0;
  size_t end = 0;        // just past the piece
};

bool StartsWith(const std::string& s, size_t at, const char* prefix) {
  return s.compare(at, std::strlen(prefix), prefix) == 0;
}

// Where a construct that ends with terminator, searched from `from`, ends;
// npos when the document stops first.
size_t EndOf(const std::string& s, size_t from, const char* terminator) {
  const size_t at = s.find(terminator, from);
  return at == std::string::npos ? at : at + std::strlen(terminator);
}

// Where a document type declaration whose name begins at `from` ends: past
// its closing '>', its quoted literals and its internal subset ("[...]",
// with the declarations' literals, comments and processing instructions)
// stepped over whole; npos when the document stops first.
size_t DoctypeEnd(const std::string& s, size_t from) {
  bool in_subset = false;
  for (size_t k = from; k < s.size(); ++k) {
    const char c = s[k];
    if (in_subset && (StartsWith(s, k, "<!--") || StartsWith(s, k, "<?"))) {
      const bool comment = s[k + 1] == '!';
      k = EndOf(s, k + 2, comment ? "-->" : "?>");
      if (k == std::string::npos) return k;
      --k;
    } else if (c == '"' || c == '\'') {
      k = s.find(c, k + 1);
      if (k == std::string::npos) return k;
    } else if (c == '[' || c == ']') {
      in_subset = c == '[';
    } else if (c == '>' && !in_subset) {
      return k + 1;
    }
  }
  return std::string::npos;
}

// The markup that begins with the '<' at s[lt].
Piece ReadMarkup(const std::string& s, size_t lt) {
  Piece p;
  if (StartsWith(s, lt, "<!--")) {
    p.kind = Markup::kComment;
    p.end = EndOf(s, lt + 4, "-->");
  } else if (StartsWith(s, lt, "<![CDATA[")) {
    p.kind = Markup::kCData;
    p.content = lt + 9;
    p.end = EndOf(s, p.content, "]]>");
    p.content_end = p.end == std::string::npos ? 0 : p.end - 3;
  } else if (StartsWith(s, lt, "<?")) {
    p.kind = Markup::kOther;
    p.end = EndOf(s, lt + 2, "?>");
  } else if (StartsWith(s, lt, "<!DOCTYPE")) {
    p.kind = Markup::kOther;
    p.end = DoctypeEnd(s, lt + 9);
  } else if (StartsWith(s, lt, "<!")) {
    p.kind = Markup::kOther;
    p.end = EndOf(s, lt + 2, ">");
  } else {
    const bool closing = StartsWith(s, lt, "</");
    size_t k = lt + (closing ? 2 : 1);
    const size_t name_begin = k;
    while (k < s.size() && !IsSpace(s[k]) && s[k] != '>' && s[k] != '/' && s[k] != '<') ++k;
    if (k == name_begin) {
      // A '<' that starts no tag is plain text.
      p.kind = Markup::kText;
      p.end = lt + 1;
      return p;
    }
    p.name.assign(s, name_begin, k - name_begin);
    char last = '\0';
    for (; k < s.size(); ++k) {
      const char c = s[k];
      if (c == '"' || c == '\'') {
        k = s.find(c, k + 1);
        if (k == std::string::npos) break;
        last = c;
      } else if (c == '>') {
        p.kind = closing ? Markup::kEndTag : (last == '/' ? Markup::kEmptyTag : Markup::kStartTag);
        p.end = k + 1;
        return p;
      } else if (!IsSpace(c)) {
        last = c;
      }
    }
    p.end = std::string::npos;
  }
  if (p.end == std::string::npos) p.kind = Markup::kCut;
  return p;
}

// The text of the element called name whose start tag ends at `from`, with
// CDATA sections read as text and comments dropped. False when a tag other
// than its closing tag comes first, or the document ends before it.
bool ReadContent(const std::string& s, size_t from, const std::string& name, std::string* text) {
  size_t i = from;
  for (;;) {
    const size_t lt = s.find('<', i);
    if (lt == std::string::npos) return false;
    text->append(s, i, lt - i);
    const Piece p = ReadMarkup(s, lt);
    switch (p.kind) {
      case Markup::kText:
        text->push_back('<');
        break;
      case Markup::kComment:
      case Markup::kOther:
        break;
      case Markup::kCData:
        text->append(s, p.content, p.content_end - p.content);
        break;
      case Markup::kEndTag:
        return p.name == name;
      default:
        return false;
    }
    i = p.end;
  }
}

// An optionally signed decimal number that fits in 32 bits, white space
// around it allowed; white space alone reads as 0.
bool ParseWholeNumber(const std::string& text, int* value) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  if (begin == end) {
    *value = 0;
    return true;
  }
  size_t digits = begin;
  if (text[digits] == '+' || text[digits] == '-') ++digits;
  if (digits == end) return false;
  for (size_t k = digits; k < end; ++k) {
    if (!IsDigit(text[k])) return false;
  }
  return ParseInt32(text.data() + begin, end - begin, value);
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

bool ParseElementInt(const std::string& document, const std::string& name, int* value) {
  size_t i = 0;
  while ((i = document.find('<', i)) != std::string::npos) {
    const Piece p = ReadMarkup(document, i);
    if (p.kind == Markup::kCut) return false;
    if (p.name == name && p.kind == Markup::kEmptyTag) {
      *value = 0;
      return true;
    }
    if (p.name == name && p.kind == Markup::kStartTag) {
      std::string text;
      int number;
      if (!ReadContent(document, p.end, name, &text) || !ParseWholeNumber(text, &number)) return false;
      *value = number;
      return true;
    }
    i = p.end;
  }
  return false;
}

bool ReadStreamModuleInt(FILE* fp, const char* find_pattern, int* data) {
  if (!fp || !find_pattern) return false;
  std::rewind(fp);
  std::string document;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, fp)) > 0) document.append(chunk, got);
  if (std::ferror(fp)) return false;
  std::string name(find_pattern);
  if (!name.empty() && name.front() == '<') name.erase(0, 1);
  if (!name.empty() && name.back() == '>') name.pop_back();
  if (name.empty()) return false;
  return ParseElementInt(document, name, data);
}

bool ParseUnreadCount(const std::string& document, int* unread) {
  return ParseElementInt(document, "fullcount", unread);
}
