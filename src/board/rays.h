// Ray and distance tables: every walk over the board follows these chains.
#pragma once
#include <cstdint>

constexpr int BLACK_PAWN_RAYS = 7;  // ray type of the black pawn

extern uint8_t (*next_square_empty)[64][64];    // [ray type][from][current]: next square on the same ray
extern uint8_t (*next_square_blocked)[64][64];  // [ray type][from][current]: first square of the next ray
extern int16_t distance[64][64];                // king steps between two squares
extern int16_t taxi_distance[64][64];           // file difference + rank difference
extern const uint8_t ray_type[2][8];            // [colour][PieceType]: the rows a man walks

// Allocates and builds the ray tables and fills the distance tables.
// Returns false when the allocation fails.
bool init_ray_tables();
void free_ray_tables();
