// Pawn structure: file-by-file scores, the front-pawn flag words, the king
// shelter figures, and the PawnTable that caches them by pawn_hash_key.
#pragma once
#include <cstdint>
#include "board/per_thread.h"

// --- flag bits of pawn_file_info, describing a file's front pawn ---
constexpr uint16_t PF_DOUBLED = 0x0001;          // two or more pawns of the colour on the file
constexpr uint16_t PF_ISOLATED = 0x0002;         // no own pawn on a neighbour file
constexpr uint16_t PF_BACKWARD = 0x0004;         // cannot be supported and its advance is contested
constexpr uint16_t PF_PASSED = 0x0008;           // no enemy pawn ahead or attacking the way
constexpr uint16_t PF_BLOCKED = 0x0010;          // an enemy pawn stands directly in front
constexpr uint16_t PF_STOP_HIT_TWICE = 0x0020;   // backward or isolated, critical square hit by two pawns
constexpr uint16_t PF_LEVER = 0x0040;            // lever or rook-file candidate bonus given
constexpr uint16_t PF_INSECURE = 0x0080;         // attacked by at least as many pawns as defend it
constexpr uint16_t PF_LOOSE = 0x0100;            // loose-pawn penalty given
constexpr uint16_t PF_NO_CONTEST = 0x0200;       // no square ahead that own pawns could contest
constexpr uint16_t PF_HALF_BACKWARD = 0x0400;    // supported, but its stop square is hit and nothing behind
constexpr uint16_t PF_DUO = 0x0800;              // beside the front pawn of the next file, past the third rank
constexpr uint16_t PF_STOP_CONTROLLED = 0x1000;  // stop square hit by more enemy pawns than own

// passer_flags bits, by colour
constexpr uint8_t PASSER_WHITE = 0x01;
constexpr uint8_t PASSER_BLACK = 0x02;

// second index of shelter_weakness
constexpr int SHELTER_QUEEN_SIDE = 0;  // files a to c
constexpr int SHELTER_KING_SIDE = 1;   // files f to h

// --- types ---

// One PawnTable entry: everything the structure gives that depends on the
// pawns alone. Empty when key is 0.
struct PawnTableEntry {
  int16_t score[2];          // [colour]: file-score totals W and B, less the part due to enemy rooks
  uint8_t passer_flags;      // passer_flags of the structure
  uint16_t pawn_files;       // files holding pawns: white in the low byte, black in the high byte
  uint32_t key;              // pawn_hash_key of the structure, 0 = empty
  uint16_t file_info[2][8];  // [colour][file]: pawn_file_info
  uint8_t shelter[4];        // white king side, white queen side, black king side, black queen side
};

// --- global tables ---
extern PER_THREAD uint16_t pawn_file_info[2][8];  // [colour][file]: PF_ flags of the front pawn, 0 without pawns
extern PER_THREAD uint8_t passer_flags;           // PASSER_WHITE | PASSER_BLACK: colours with a passed front pawn
extern PER_THREAD uint8_t pawn_file_min[2];       // [colour]: lowest file holding its pawns, 0xFF for none
extern PER_THREAD uint8_t pawn_file_max[2];       // [colour]: highest file holding its pawns, 0xFF for none
extern uint32_t pawn_table_mask;  // PawnTable entries minus one
extern PER_THREAD PawnTableEntry* pawn_table;     // pawn_table_mask + 1 entries, indexed by pawn_hash_key
extern bool pawn_table_enabled;            // false makes every call compute afresh (tests)

// --- functions ---

// Rank seen from the colour's side: 0 is its first rank, 7 its queening rank.
inline int relative_rank(int colour, int square) { return colour == 0 ? square >> 3 : 7 - (square >> 3); }
// The square on `file` at the colour's relative rank.
inline int relative_square(int colour, int file, int rel_rank) {
  return file + 8 * (colour == 0 ? rel_rank : 7 - rel_rank);
}

// Allocates the PawnTable for pawn_table_mask + 1 entries; false when that fails.
bool allocate_pawn_table();
// Releases the PawnTable if it was allocated.
void free_pawn_table();
// Empties every PawnTable entry.
void clear_pawn_table();
// Scores the pawns of both colours into pawn_score and fills the outputs above
// (and shelter_weakness); adds the endgame passer bonus to positional.
void evaluate_pawn_structure();
// The per-colour computation: returns the colour's file-score total and writes
// its pawn_file_info, passer_flags bit, file range and shelter figures.
int pawn_structure_of(int colour);
