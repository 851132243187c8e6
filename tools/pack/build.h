// Drawing the whole pack and the program's resources.
#pragma once

#include <string>

#include "image.h"
#include "keys.h"

// The procedural picture for one image of the pack.
Image DrawPackImage(const PackImage& image);

// The sizes of the icons written for the desktop's icon themes.
constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Writes the pack "<out_base>.db/.pl" and, when res_dir is not empty, the
// resources there: icon101, icon102 and icon103 as .ico and .png, the theme
// icons icon101-<size>.png to icon103-<size>.png, and notify.wav.
bool BuildPack(const std::string& out_base, const std::string& res_dir, std::string* error);
