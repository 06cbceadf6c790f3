// Time over UCI pipes: what the engine does with odd clocks and a fixed time
// per move (what it did, not how fast the machine is).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine_process.h"

namespace {

// The move of the next bestmove line, or nothing within timeout_ms.
std::optional<std::string> best_move(EngineProcess& engine, int timeout_ms) {
  const std::optional<std::string> line = engine.read_until("bestmove ", timeout_ms);
  if (!line) return std::nullopt;
  return line->substr(9, line->find(' ', 9) - 9);
}

TEST(UciTime, AClockBelowZeroCountsAsAnEmptyClockNotAsNoClock) {
  EngineProcess engine;
  engine.write_config();
  engine.start();
  engine.send("uci");
  engine.send("position startpos moves e2e4");
  // an analysis would wait for stop; an empty clock answers at once
  for (const char* go : {"go wtime 1000 btime -50 winc 100 binc 100", "go wtime 1000 btime 0"}) {
    engine.send(go);
    const std::optional<std::string> move = best_move(engine, 20000);
    ASSERT_TRUE(move.has_value()) << go;
    EXPECT_EQ(move->size(), 4u) << go << ": " << *move;
  }
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
}

// The ticks of the wall clock's seconds once ended a movetime 1000 after 94 ms.
TEST(UciTime, MovetimeIsUsedWhole) {
  EngineProcess engine;
  engine.write_config();
  engine.start();
  engine.send("uci");
  for (const char* position : {"position startpos", "position startpos moves d2d4 g8f6 c2c4"}) {
    engine.send(position);
    engine.send("go movetime 400");
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(best_move(engine, 20000).has_value()) << position;
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(380)) << position;
  }
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
}

}  // namespace
