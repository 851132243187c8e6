// Whole-file reads and atomic whole-file replacement for the settings files.
#pragma once

#include <string>

// Writes bytes to name by way of a temporary file beside it that is renamed
// over name once complete, so name holds either its old or its new content,
// never a part. A failed open or write is retried a bounded number of times;
// when the retries are used up the old file stays and false is returned.
bool ReplaceFile(const std::string& name, const std::string& bytes);

// The whole content of name as raw bytes; false when it cannot be opened or
// read to its end (a folder of that name, a read error), bytes then untouched.
bool ReadWholeFile(const std::string& name, std::string* bytes);
