// Shared set-up for the shell tests: the log goes to a scratch file the test
// reads back, and for PipedInput standard input is a pipe the test feeds.
// Each test ends with the engine and the shell reset to the start's state,
// whatever the test changed.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "board/notation.h"
#include "board/position.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "eval/scores.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/time_control.h"
#include "shell/startup.h"
#include "test_support.h"

class LoggedShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_file = std::tmpfile();
    log_enabled = 1;
  }
  void TearDown() override {
    log_enabled = 0;
    std::fclose(log_file);
    log_file = nullptr;
    engine::reset();
    reset_shell();
  }
  // What the engine has logged in this test.
  std::string logged() { return test_support::file_text(log_file); }
};

class PipedInput : public LoggedShellTest {
 protected:
  void SetUp() override {
    saved_stdin_ = dup(STDIN_FILENO);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    write_end_ = ends[1];
    reset_input();
    LoggedShellTest::SetUp();
  }
  void TearDown() override {
    end_input();
    dup2(saved_stdin_, STDIN_FILENO);
    close(saved_stdin_);
    reset_input();
    LoggedShellTest::TearDown();
  }
  void feed(const std::string& bytes) {
    ASSERT_EQ(write(write_end_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void end_input() {
    if (write_end_ >= 0) close(write_end_);
    write_end_ = -1;
  }
  // The state of pondering black's e7e5 after white's move, the engine white.
  void ponder_on_e7e5() {
    new_game();
    side_to_move = BLACK;
    engine_side = WHITE;
    ponder_move = parse_move_word("e7e5", WHITE);
    background_search = 1;
    stop_requested = 0;
    stop_now = 0;
    target_time = 10;
    reset_input();
  }

  int saved_stdin_ = -1;
  int write_end_ = -1;
};
