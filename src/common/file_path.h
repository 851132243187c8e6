// Paths as the program keeps them: UTF-8 text of any length. These turn one
// into the system's own form, so that on Windows every character reaches the
// wide API (nothing is cut or replaced through the code page) and a file is
// opened under exactly the name it was given.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
// std::fopen of a UTF-8 path (_wfopen on Windows).
std::FILE* OpenFile(const std::string& utf8, const char* mode);
