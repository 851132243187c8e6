// Drawing the whole pack and the program's resources.
#pragma once

#include <string>

#include "image.h"
#include "keys.h"

// The procedural picture for one image of the pack.
Image DrawPackImage(const PackImage& image);

// Writes the pack "<out_base>.db/.pl" and, when res_dir is not empty, the
// resources there: icon101.ico/.png, icon102.ico/.png and notify.wav.
bool BuildPack(const std::string& out_base, const std::string& res_dir, std::string* error);
