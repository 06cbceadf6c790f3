// Placeholder definitions for book.h; each goes when its owner lands.
#include "pending/book.h"

FILE* book_index_file;
FILE* book_data_file;
uint32_t book_index_entries;
uint8_t book_enabled;
// clang-format off
int16_t rating_difference_table[101] = {
  -874, -677, -589, -538, -501, -470, -444, -422, -401, -383, -366, -351, -336, -322, -309, -296,
  -284, -273, -262, -251, -240, -230, -220, -211, -202, -193, -184, -175, -166, -158, -149, -141,
  -133, -125, -117, -110, -102,  -95,  -87,  -80,  -72,  -65,  -57,  -50,  -43,  -36,  -29,  -21,
   -14,   -7,    0,    7,   14,   21,   29,   36,   43,   50,   57,   65,   72,   80,   87,   95,
   102,  110,  117,  125,  133,  141,  149,  158,  166,  175,  184,  193,  202,  211,  220,  230,
   240,  251,  262,  273,  284,  296,  309,  322,  336,  351,  366,  383,  401,  422,  444,  470,
   501,  538,  589,  677,  874};
// clang-format on
const char* version_text = "ONYX v1.0";
uint8_t selectivity;

uint8_t book_allowed = 1;
uint8_t analyze_mode;

MoveTexts move_texts;
void move_to_text(int from, int to, uint32_t) {
  char* t = move_texts.coordinate;
  t[0] = static_cast<char>('a' + (from & 7));
  t[1] = static_cast<char>('1' + (from >> 3));
  t[2] = static_cast<char>('a' + (to & 7));
  t[3] = static_cast<char>('1' + (to >> 3));
  t[4] = '\0';
}

int8_t iteration_depth;
int8_t extension_horizon;
int8_t null_reduction;
int16_t floor_odd;
int16_t floor_even;
uint8_t abort_search;
MoveEntry* root_move;
int16_t search(int, int8_t, int16_t, int16_t, int) { return 0; }
void pick_best(int first, int last) {
  int best = first;
  for (int i = first + 1; i <= last; i++)
    if (move_stack[i].score > move_stack[best].score) best = i;
  MoveEntry t = move_stack[first];
  move_stack[first] = move_stack[best];
  move_stack[best] = t;
}
