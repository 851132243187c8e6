// The feed parsers. Numbers are decimal with an optional sign; one beyond the
// 32-bit signed range counts as no number at all (as if no digits followed).
#pragma once

#include <cstdio>
#include <string>

// Finds the first whitespace-delimited token of fp (tokens of at most 1023
// bytes; a longer run is read as successive tokens) that begins with
// find_pattern, and reads the integer right after the pattern into *data,
// leaving it unchanged when none can be read. True when such a token was
// found. Rewinds fp first, so calls are independent of each other.
bool ReadStreamModuleInt(FILE* fp, const char* find_pattern, int* data);

// The unread count of a mail feed document: the decimal number after the
// first "<fullcount>" (white space between them skipped), 0 when no number
// follows. False when there is no "<fullcount>".
bool ParseUnreadCount(const std::string& document, int* unread);

// Parses an optionally signed decimal int from text[0..size) into *value.
// True when at least one digit was read and the number fits in 32 bits.
bool ParseInt32(const char* text, size_t size, int* value);
