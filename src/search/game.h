// A new game: the initial position and a fresh start for the search.
#pragma once

// Installs the initial position, resets what a game leaves behind in the
// search and empties the hash tables (in fritz mode only the transposition
// entries are aged).
void new_game();
// Empties the transposition, pawn and score tables.
void clear_hash_tables();
