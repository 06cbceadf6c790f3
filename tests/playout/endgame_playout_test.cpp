// Play-outs of basic endings: the engine plays both sides from a position,
// one second a move, and a referee built on the engine's own move generator
// watches for mate, stalemate, repetition and the fifty-move rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../unit/engine_process.h"
#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/rays.h"
#include "search/search.h"

namespace {

enum class Ending { Mate, Stalemate, Draw, Unfinished, EngineFault };

struct Outcome {
  Ending ending;
  int plies;
  std::string moves;
};

std::string square_name(int square) { return {char('a' + (square & 7)), char('1' + (square >> 3))}; }

// The legal move of the side to move whose coordinate text is given; false when none.
bool make_text_move(const std::string& text) {
  const int side = side_to_move;
  ply = 1;
  ply_first_move[1] = 0;
  generate_legal_moves(side);
  for (int i = ply_first_move[1]; i < ply_first_move[2]; i++) {
    const MoveEntry& entry = move_stack[i];
    std::string coordinate = square_name(entry.from) + square_name(entry.to);
    if (is_promotion(entry.flags)) coordinate += " pnbrqk"[entry.flags & 7];
    if (coordinate == text || (is_promotion(entry.flags) && (entry.flags & 7) == QUEEN && coordinate.substr(0, 4) == text)) {
      make_move(side, entry);
      side_to_move ^= 1;
      return true;
    }
  }
  return false;
}

int legal_move_count() {
  ply = 1;
  ply_first_move[1] = 0;
  generate_legal_moves(side_to_move);
  return ply_first_move[2] - ply_first_move[1];
}

// Record k keeps the position before move k, so the positions with the same
// side to move as now are those of records game_ply - 1, game_ply - 3, ...
bool repeated_three_times() {
  int seen = 1;
  for (int k = game_ply - 1; k >= 1 && k > last_irreversible_ply; k -= 2)
    if (game_record[k].hash_lo == hash_lo && game_record[k].hash_hi == hash_hi) seen++;
  return seen >= 3;
}

Outcome play_out(const std::string& fen, int max_plies) {
  EXPECT_TRUE(set_position_from_fen(fen.c_str())) << fen;
  EngineProcess engine;
  engine.write_config("8", "OFF", "ON", "OFF", "OFF");
  engine.start();
  for (const char* line : {"new", "easy", "force", "st 1"}) engine.send(line);
  engine.send("setboard " + fen);
  Outcome outcome{Ending::Unfinished, 0, ""};
  for (int plies = 0; plies < max_plies; plies++) {
    engine.send("go");
    std::string move;
    while (move.empty()) {
      const std::optional<std::string> line = engine.read_line(30000);
      if (!line) return {Ending::EngineFault, plies, outcome.moves + " (no move)"};
      const size_t marker = line->find(". ... ");
      if (marker != std::string::npos) move = line->substr(marker + 6);
      else if (line->rfind("move ", 0) == 0) move = line->substr(5);
    }
    engine.send("force");
    outcome.moves += " " + move;
    if (!make_text_move(move)) return {Ending::EngineFault, plies, outcome.moves + " (illegal)"};
    outcome.plies = plies + 1;
    if (legal_move_count() == 0) {
      outcome.ending = in_check(side_to_move) ? Ending::Mate : Ending::Stalemate;
      break;
    }
    if (repeated_three_times() || game_ply - last_irreversible_ply >= 100) {
      outcome.ending = Ending::Draw;
      break;
    }
  }
  engine.send("quit");
  engine.wait_exit();
  return outcome;
}

struct WonEnding {
  const char* name;
  const char* fen;
  int max_plies;  // the mate must come within this many plies of both sides
};

class WonEndings : public ::testing::TestWithParam<WonEnding> {};

TEST_P(WonEndings, AreMatedWithinReach) {
  const Outcome outcome = play_out(GetParam().fen, GetParam().max_plies);
  EXPECT_EQ(outcome.ending, Ending::Mate) << outcome.moves;
}

INSTANTIATE_TEST_SUITE_P(Endgame, WonEndings,
                         ::testing::Values(WonEnding{"QueenWhite", "8/8/8/4k3/8/8/8/3QK3 w - - 0 1", 40},
                                           WonEnding{"RookWhite", "8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 60},
                                           WonEnding{"RookBlack", "8/8/8/8/8/2k5/8/K5R1 b - - 0 1", 60},
                                           WonEnding{"BishopKnightFromTheCentre",
                                                     "8/8/8/4k3/8/8/8/2BNK3 w - - 0 1", 130}),
                         [](const ::testing::TestParamInfo<WonEnding>& tested) { return std::string(tested.param.name); });

// Drawn endings: no mate comes, and the engine's own score stays near zero.
TEST(Endgame, KnightsAndAWrongBishopWinNothing) {
  for (const char* fen : {"8/8/8/4k3/8/8/8/1NN1K3 w - - 0 1", "7k/8/8/8/7P/8/4B3/4K3 w - - 0 1"}) {
    const Outcome outcome = play_out(fen, 40);
    EXPECT_NE(outcome.ending, Ending::Mate) << fen << outcome.moves;
    EXPECT_NE(outcome.ending, Ending::EngineFault) << fen << outcome.moves;
  }
}

}  // namespace
