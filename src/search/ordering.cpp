#include "search/ordering.h"

uint16_t hash_move;
uint16_t mate_killer[PLY_SLOTS];
uint16_t killer1[PLY_SLOTS];
uint16_t killer2[PLY_SLOTS];
uint32_t killer1_count[PLY_SLOTS];
uint32_t killer2_count[PLY_SLOTS];
int16_t history[2][4096];
