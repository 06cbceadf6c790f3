// Input: whole lines from standard input, polls, and the lines handled while
// the engine ponders or analyses. Standard input is a pipe the test feeds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/front_end.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "shell/commands.h"
#include "engine/config.h"
#include "shell/input.h"
#include "shell/move_text.h"
#include "shell/protocol.h"
#include "shell_fixture.h"

namespace {

class FedInput : public PipedInput {
 protected:
  std::string next_line(int size = LINE_SIZE) {
    std::string line(static_cast<size_t>(size), '\0');
    result_ = read_line(line.data(), size);
    return line.c_str();
  }

  int result_ = 0;
};

TEST_F(FedInput, ReadLineGivesWholeLinesWithTheCarriageReturnBlankedThenTheEnd) {
  feed("e2e4\r\n\nquit\nrest without line feed");
  end_input();
  EXPECT_EQ(next_line(), "e2e4 ");
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(next_line(), "");
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(next_line(), "quit");
  EXPECT_EQ(next_line(), "");
  EXPECT_EQ(result_, -1);
  EXPECT_EQ(next_line(), "");
  EXPECT_EQ(result_, -1);
}

TEST_F(FedInput, ReadLineCutsLinesToItsBuffersAndDropsNulBytes) {
  feed(std::string(3000, 'a') + "\nnext\n" + "abcdefghij\n" + std::string("e2\0e4\n", 6));
  EXPECT_EQ(next_line(), std::string(INPUT_SIZE - 1, 'a'));
  EXPECT_EQ(next_line(), "next");
  EXPECT_EQ(next_line(8), "abcdefg");
  EXPECT_EQ(next_line(), "e2e4");
}

TEST_F(FedInput, InputWaitingSeesUnreadBytesWholeLinesAlreadyReadAndTheEnd) {
  EXPECT_EQ(input_waiting(), 0);
  feed("a\nb\n");
  EXPECT_NE(input_waiting(), 0);
  EXPECT_EQ(next_line(), "a");  // "b" now waits in pending_input only
  EXPECT_NE(input_waiting(), 0);
  EXPECT_EQ(next_line(), "b");
  EXPECT_EQ(input_waiting(), 0);
  end_input();
  EXPECT_NE(input_waiting(), 0);
}

TEST_F(FedInput, PollInputKeepsTheClockAndStopsANormalSearchOnInput) {
  search_start_time = static_cast<int64_t>(std::time(nullptr)) - 7;
  node_count = 100;
  poll_input(Poll::input);
  EXPECT_EQ(elapsed_seconds, 7);
  EXPECT_EQ(next_poll_nodes, 100u + POLL_INTERVAL);
  EXPECT_EQ(stop_requested, 0);

  feed("time 100\n");
  poll_input(Poll::clock_only);  // the root's clock update looks at no input
  EXPECT_EQ(stop_requested, 0);
  abort_search = 1;
  poll_input(Poll::input);
  EXPECT_EQ(stop_requested, 0);
  abort_search = 0;
  poll_input(Poll::input);
  EXPECT_EQ(stop_requested, 1);
  EXPECT_EQ(next_line(), "time 100");  // left for the command loop

  search_start_time = static_cast<int64_t>(std::time(nullptr)) + 100;
  poll_input(Poll::clock_only);
  EXPECT_EQ(elapsed_seconds, 0);
}

TEST_F(FedInput, PonderHitAfterClockLinesSetsTheClocksInPlaceAndStopsSoon) {
  ponder_on_e7e5();
  feed("time 30000\notim 29000\ne7e5\n");
  poll_input(Poll::input);
  EXPECT_EQ(clock_seconds[WHITE], 300);
  EXPECT_EQ(clock_seconds[BLACK], 290);
  EXPECT_EQ(ponder_hit, 1);
  EXPECT_EQ(background_search, 0);
  EXPECT_EQ(stop_requested, 1);
  EXPECT_EQ(target_time, 12);
  EXPECT_STREQ(pending_input, "");
  EXPECT_EQ(logged(),
            "Remaining time (Vornak):  5: 0\nI: time 30000\nRemaining time (opponent):  4:50\nI: otim 29000\n"
            "Move entered during PONDERING: Black: e7e5\nCBuf: \n");
}

TEST_F(FedInput, PonderHitAddsToTheTargetByItsSize) {
  const int targets[][2] = {{1, 1}, {2, 3}, {5, 6}, {6, 8}, {15, 17}, {16, 19}, {0, 0}};
  for (const auto& t : targets) {
    ponder_on_e7e5();
    target_time = t[0];
    feed("e7e5\n");
    handle_background_input();
    EXPECT_EQ(target_time, t[1]) << t[0];
  }
}

TEST_F(FedInput, UnexpectedMoveOrCommandStopsTheSearchAndIsHandedBack) {
  for (const char* word : {"d7d5", "quit", "O-O"}) {
    ponder_on_e7e5();
    stop_now = 0;
    feed(std::string(word) + " hard\n");
    handle_background_input();
    EXPECT_EQ(stop_now, 1) << "at once";
    EXPECT_EQ(ponder_hit, 0);
    EXPECT_EQ(background_search, 1);
    EXPECT_EQ(pending_input, std::string(word) + "\n");
    EXPECT_EQ(next_line(), word);
  }
  EXPECT_EQ(logged(),
            "Unexpected move entered during PONDERING: Black: d7d5\n"
            "Unexpected move entered during PONDERING: Black: quit\n"
            "Unexpected move entered during PONDERING: Black: O-O\n");
}

TEST_F(FedInput, HandedBackWordGoesBeforeEveryLineThatArrivedAfterIt) {
  // in the order sent in both protocols; a word appended after "ping 1"
  // would make "ping 1d7d5" of it
  for (int version : {1, 2}) {
    protocol_version = version;
    ponder_on_e7e5();
    feed("d7d5\nnew\nping 1");
    handle_background_input();
    EXPECT_EQ(pending_input, std::string("d7d5\nnew\nping 1")) << version;
    feed("81\n");
    EXPECT_EQ(next_line(), "d7d5");
    EXPECT_EQ(next_line(), "new");
    EXPECT_EQ(next_line(), "ping 181");
  }
  protocol_version = 1;
}

TEST_F(FedInput, WordsHandledInPlaceLeaveTheSearchRunning) {
  ponder_on_e7e5();
  feed("hard post . white black\n");
  handle_background_input();
  EXPECT_EQ(stop_requested, 0);
  EXPECT_EQ(logged(), "I: hard post . white black\n");
}

TEST_F(FedInput, ForceEasyAndAnalyzeEndPonderingAndAreHandedBack) {
  // they leave the guessed position: the ponder search stops and the command
  // loop runs them on the position the interface has
  for (const char* word : {"force", "easy", "analyze"}) {
    ponder_on_e7e5();
    stop_now = 0;
    force_mode = 0;
    feed(std::string(word) + "\n");
    handle_background_input();
    EXPECT_EQ(stop_now, 1) << word;
    EXPECT_EQ(force_mode, 0) << word;
    EXPECT_EQ(next_line(), word);
  }
  EXPECT_EQ(logged(), "");
}

TEST_F(FedInput, AnalyzeExitAndQuestionMarkDuringAnalysis) {
  analyze_mode = 1;
  background_search = 1;
  feed("analyze\n");
  handle_background_input();
  EXPECT_EQ(stop_now, 0);
  EXPECT_EQ(analyze_mode, 1);
  feed("?\n");
  handle_background_input();
  EXPECT_EQ(stop_now, 1);
  EXPECT_EQ(analyze_mode, 1);
  stop_now = 0;
  feed("exit\n");
  handle_background_input();
  EXPECT_EQ(stop_now, 1);
  EXPECT_EQ(analyze_mode, 0);
  EXPECT_EQ(logged(), "BEREITS IM ANALYSE-MODUS!! DENNOCH KOMMANDO  analyze  EMPFANGEN\n?\nexit\n");
}

TEST_F(FedInput, FritzModeHitStopsOnlyWithAQuestionMarkWaiting) {
  fritz_mode = 1;
  ponder_on_e7e5();
  feed("e7e5\n");
  handle_background_input();
  EXPECT_EQ(ponder_hit, 1);
  EXPECT_EQ(stop_requested, 0);

  ponder_on_e7e5();
  ponder_hit = 0;
  feed("e7e5\n?\n");
  handle_background_input();
  EXPECT_EQ(ponder_hit, 1);
  EXPECT_EQ(stop_requested, 1);
  EXPECT_EQ(next_line(), "?");
}

TEST_F(FedInput, FritzModeHandlesOneLinePerPoll) {
  fritz_mode = 1;
  ponder_on_e7e5();
  feed("time 500\ne7e5\n");
  handle_background_input();
  EXPECT_EQ(ponder_hit, 0);
  EXPECT_NE(input_waiting(), 0);  // the next poll takes the waiting line
  poll_input(Poll::input);
  EXPECT_EQ(ponder_hit, 1);
}

TEST_F(FedInput, EndOfInputWhilePonderingStopsTheSearch) {
  ponder_on_e7e5();
  end_input();
  poll_input(Poll::input);
  EXPECT_EQ(stop_now, 1);
  EXPECT_EQ(ponder_hit, 0);
}

}  // namespace
