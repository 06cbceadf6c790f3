// Stand-ins for modules that have not landed yet: just enough for the
// endgame evaluation to link and for its tests to set up positions.
#include "pending/endgame.h"
#include "board/position.h"
#include "eval/endgame.h"
#include "eval/pawn_structure.h"
#include "search/search.h"

void endgame_pawn_pass() {}
int16_t endgame_knight_term(int) { return 0; }
int16_t endgame_rook_term(int) { return 0; }
