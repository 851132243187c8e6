// The global texture pack reader; empty until start-up assigns the real pack.
#include "resources/textures_db.h"

#include "common/program_state.h"

#define WC_TEXTURES_DB_STATE(X) X(Database, Textures_db, )
WC_TEXTURES_DB_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(textures_db, WC_TEXTURES_DB_STATE)
