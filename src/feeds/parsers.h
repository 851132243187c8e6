// The feed parsers. They read a feed the way an XML reader would, as far as
// a count needs: comments, CDATA sections, processing instructions and a
// UTF-8 byte-order mark hide nothing and fake nothing, a tag may carry
// attributes and sit anywhere on a line, and white space may surround the
// number. A count is taken only from a complete element: its closing tag must
// follow, so a document cut off after the number is refused rather than read
// as a smaller count. The content must be an optionally signed decimal number
// that fits in 32 bits, or empty (read as 0); anything else is refused. The
// first element of the name counts; later ones are ignored.
#pragma once

#include <cstdio>
#include <string>

// Finds the first element named by find_pattern ("<site_post>") in the whole
// of fp and reads its number into *data. True when the element was complete
// and held a number or nothing (then *data is set to 0); false otherwise, with
// *data unchanged. Rewinds fp first, so calls are independent of each other
// and of the order of the elements.
bool ReadStreamModuleInt(FILE* fp, const char* find_pattern, int* data);

// The unread count of a mail feed document: the number held by the first
// <fullcount> element. False when there is no complete <fullcount> element
// holding a number or nothing.
bool ParseUnreadCount(const std::string& document, int* unread);

// The number held by the first element called name in document, as above.
bool ParseElementInt(const std::string& document, const std::string& name, int* value);

// Parses an optionally signed decimal int from text[0..size) into *value.
// True when at least one digit was read and the number fits in 32 bits.
bool ParseInt32(const char* text, size_t size, int* value);
