// Material and game phase: the phase, the counts prepared at the root, the
// tempo and material-balance terms, the queen danger of the lazy estimate and
// the front/rear pawn helpers shared with the pawn structure.
#pragma once
#include <cstdint>
#include "board/movegen.h"  // PLY_SLOTS
#include "board/per_thread.h"

// --- constants ---
// game_phase boundaries on the piece material of both colours together
constexpr int PHASE_0_MIN_PIECE_MATERIAL = 5001;  // 5001 and more: phase 0
constexpr int PHASE_1_MIN_PIECE_MATERIAL = 3900;  // 3900..5000: phase 1
constexpr int PHASE_2_MIN_PIECE_MATERIAL = 1650;  // 1650..3899: phase 2, below: phase 3
constexpr uint8_t ENDGAME_PHASE = 3;
constexpr uint8_t NO_PHASE = 255;                 // set by new_game until the first evaluation

// --- global tables ---
extern PER_THREAD uint8_t game_phase;                       // 0 (most material) .. 3 (endgame)
extern PER_THREAD uint8_t can_castle[2];                    // [colour]: may still castle, fixed at the root
extern PER_THREAD int16_t root_move_bonus[PLY_SLOTS];       // [ply]: bonus of the root move under search
extern PER_THREAD uint8_t shelter_weakness[2][2];          // [colour][wing]: pawn-shelter weakness, set by the pawn structure
extern const uint8_t (&king_zone_table)[2][64];  // [colour][king square]: king exposure weight

// --- functions ---
// Sets game_phase from both colours' piece_material.
void update_game_phase();
// Root preparation: rebuilds piece_type_count, the phase and can_castle.
void prepare_root_counts();
// Fills material_adjust for the evaluated side and its opponent.
void adjust_material(int side);
// Fills queen_danger for both colours.
void queen_danger_term();
// Rank 0..7 of the colour's most advanced pawn on the file (0 when none).
int front_pawn_rank(int colour, int file);
// Rank 0..7 of the colour's rearmost pawn on the file (0 when none).
int rear_pawn_rank(int colour, int file);
// Square of the colour's most advanced pawn on the file (see the .cpp for an
// empty file).
int front_pawn_square(int colour, int file);
// Number of files holding a pawn of the colour.
int files_with_pawns(int colour);
// The colour's leftmost file (a = 0) holding a pawn, 0 when it has none.
int first_pawn_file(int colour);
