// The subcommands of windcourier-pack. Each returns the process exit status
// and reports problems on stderr, naming the file and what is wrong.
#pragma once

#include <string>

int BuildCommand(const std::string& out_base, const std::string& res_dir);
int ImportCommand(const std::string& dir, const std::string& out_base);
int ExportCommand(const std::string& pack, const std::string& dir);
int ListCommand(const std::string& pack);
int CheckCommand(const std::string& pack);
int SheetCommand(const std::string& pack, const std::string& out_png, const std::string& prefix, int scale);
