// The global texture pack reader; empty until start-up assigns the real pack.
#include "resources/textures_db.h"

Database Textures_db;
