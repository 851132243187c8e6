// Standard input of http.dll, per system: where the credentials arrive.
#pragma once

#include <cstddef>
#include <string>

// Reads standard input to its end into input when it is a pipe or a file;
// leaves input empty when it is a terminal or absent. False when more than
// limit bytes arrive.
bool ReadStandardInput(std::string* input, size_t limit);
