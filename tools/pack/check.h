// Pack verification: every image the program loads is present and loadable
// as stored (header size, pixel count, power-of-two sides, row alignment).
#pragma once

#include <string>
#include <vector>

#include "resources/database.h"

// Each problem as one plain sentence naming the image; empty when the pack is sound.
std::vector<std::string> CheckPack(Database& db);
