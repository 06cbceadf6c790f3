#include "search/search.h"

int8_t ply = 1;
uint32_t node_count;
