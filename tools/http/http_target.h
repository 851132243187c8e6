// Where http.dll puts a document: the last segment of the address's path.
#pragma once

#include <string>

// The result file name for address: the part of its path after the last '/',
// without query or fragment. Empty when there is no usable name ("", ".",
// "..", or an address without a path).
std::string ResultFileName(const std::string& address);
