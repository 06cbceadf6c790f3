/*
 * Checks that move_word packs two squares as from * 64 + to.
 */
#include <gtest/gtest.h>
#include "board/movegen.h"

TEST(Skeleton, MoveWordPacksFromAndTo) { EXPECT_EQ(move_word(12, 28), 12 * 64 + 28); }
