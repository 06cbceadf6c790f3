// Shared set-up for the end-to-end UCI tests: an engine in UCI mode, past the
// handshake, with every line it printed kept for the test to look at.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_process.h"

class UciSession : public ::testing::Test {
 protected:
  // log: the vornak.ini log setting; timeout_ms: how long read_until and
  // best_move wait unless told otherwise.
  explicit UciSession(const std::string& log = "OFF", int timeout_ms = 10000) : log_(log), timeout_ms_(timeout_ms) {}

  void SetUp() override {
    engine_.write_config("1", "OFF", "ON", "OFF", log_);
    engine_.start();
    engine_.send("uci");
    ASSERT_TRUE(read_until("uciok").has_value());
  }

  // Reads lines until one starts with prefix: that line, or nothing in time.
  // The lines read are added to seen_.
  std::optional<std::string> read_until(const std::string& prefix) { return read_until(prefix, timeout_ms_); }
  std::optional<std::string> read_until(const std::string& prefix, int timeout_ms) {
    return engine_.read_until(prefix, timeout_ms, &seen_);
  }
  // The move of the next bestmove line, "(none)" when none came in time.
  std::string best_move() { return best_move(timeout_ms_); }
  std::string best_move(int timeout_ms) {
    const std::optional<std::string> line = read_until("bestmove ", timeout_ms);
    if (!line) return "(none)";
    const size_t end = line->find(' ', 9);
    return line->substr(9, end == std::string::npos ? std::string::npos : end - 9);
  }
  // The lines seen so far that contain text.
  int seen_with(const std::string& text) const {
    int count = 0;
    for (const std::string& line : seen_) count += line.find(text) != std::string::npos;
    return count;
  }

  EngineProcess engine_;
  std::vector<std::string> seen_;

 private:
  std::string log_;
  int timeout_ms_;
};
