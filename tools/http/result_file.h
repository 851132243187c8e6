// The downloader's result file written whole: a document fetched (or made)
// in memory goes into "<result>.part" and is then moved over result, so a
// reader never sees half of it and a downloader ended while it waits on the
// network leaves nothing behind.
#pragma once

#include <string>

// False with a reason in error, and no file left, when either step fails.
bool WriteResultFile(const std::string& result, const std::string& document, std::string* error);
