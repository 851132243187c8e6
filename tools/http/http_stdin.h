// Standard input and output of http.dll, per system: where the credentials
// arrive, and where the token mode answers.
#pragma once

#include <cstddef>
#include <string>

// Reads standard input to its end into input when it is a pipe or a file;
// leaves input empty when it is a terminal or absent. False when more than
// limit bytes arrive.
bool ReadStandardInput(std::string* input, size_t limit);

// Writes bytes to standard output as they are (no line-end translation) at
// once; false when they could not all be written.
bool WriteStandardOutput(const std::string& bytes);
