// Start-up tables every test needs, built once before the first test.
#include <gtest/gtest.h>

#include "board/position.h"
#include "board/rays.h"
#include "search/game.h"
#include "shell/commands.h"
#include "engine/config.h"

namespace {

class EngineTables : public ::testing::Environment {
 public:
  void SetUp() override {
    init_position_tables();
    ASSERT_TRUE(init_ray_tables());
    fill_rating_difference_table();
    use_xboard_front_end();
    new_game();
  }
  void TearDown() override { free_ray_tables(); }
};

const auto* const engine_tables = ::testing::AddGlobalTestEnvironment(new EngineTables);

}  // namespace
