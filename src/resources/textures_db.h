// The program's one texture pack, "Data/textures_pack", opened at start-up.
#pragma once

#include "resources/database.h"

extern Database Textures_db;
