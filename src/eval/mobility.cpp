/*
 * Holds the walk's per-square results and clears bishop and rook scratch, so nothing carries over
 * between full evaluations.
 */
#include "eval/mobility.h"

#include "eval/bishop.h"
#include "eval/rook.h"
#include "eval/scores.h"

PER_THREAD uint8_t safe_mobility[64];
PER_THREAD uint8_t free_mobility[64];

void reset_piece_term_scratch() {
  for (int colour = 0; colour < 2; ++colour) {
    light_bishop[colour] = 0;
    dark_bishop[colour] = 0;
    first_rook_file[colour] = NO_FILE;
    rooks_on_seventh[colour] = 0;
  }
}
