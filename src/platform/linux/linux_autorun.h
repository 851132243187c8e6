// The Exec line of the autostart entry, shown here for its tests.
#pragma once

#include <string>

namespace autorun_entry {

// The Exec value for the program at path, quoted and escaped by the desktop
// entry rules; empty when the path holds a control character.
std::string ExecValue(const std::string& path);
// The program path inside the command the core hands over (its enclosing
// double quotes removed).
std::string ProgramOf(const std::string& command);

}  // namespace autorun_entry
