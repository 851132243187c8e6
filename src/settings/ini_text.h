// The text of windcourier.ini: its encodings (UTF-8 with or without a
// byte-order mark, UTF-16 with one) and the change of one key's line in it,
// which keeps every other byte of the user's file.
#pragma once

#include <string>

// s without the spaces, tabs and line ends around it.
std::string Trim(const std::string& s);

// The file's text as UTF-8: a UTF-8 byte-order mark is dropped, and a file
// that starts with a UTF-16 one (what some editors save as "Unicode") is
// converted; an unpaired surrogate becomes U+FFFD.
std::string DecodeText(const std::string& bytes);

// The file's bytes with key set to value: the last line that sets key is
// rewritten (its indentation and a trailing comment kept); without one the
// line goes after the last commented-out line of key, else at the end. The
// file keeps its encoding and byte-order mark, and the new line takes the
// file's line ends (CRLF when it has any). Empty bytes give the one line.
std::string WithSettingLine(const std::string& bytes, const std::string& key, const std::string& value);
