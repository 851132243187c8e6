// Standard input and output of http.dll, per system: where the credentials
// arrive, and where the token mode answers.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Reads standard input to its end into input when it is a pipe or a file,
// or, with whole, only until whole(input) says all has come (an input kept
// open); leaves input empty when it is a terminal or absent. False when more
// than limit bytes arrive.
bool ReadStandardInput(std::string* input, size_t limit,
                       const std::function<bool(const std::string&)>& whole = nullptr);

// Writes bytes to standard output as they are (no line-end translation) at
// once; false when they could not all be written.
bool WriteStandardOutput(const std::string& bytes);
