// The annotator's judgement of a move and the annotated game it writes: the
// evaluations in White's view, the winning chances they give, the NAG of a
// move from the drop in its mover's winning chances, and the game as PGN.
#pragma once
#include <string>
#include <vector>

#include "pgn_reader.h"

// --- constants ---
// The NAGs of the three judgements: ?! $6, ? $2, ?? $4.
constexpr int NAG_INACCURACY = 6;
constexpr int NAG_MISTAKE = 2;
constexpr int NAG_BLUNDER = 4;

// --- types ---
// An evaluation in White's view: centipawns, or a mate in moves (positive:
// White mates; negative: Black mates).
struct Evaluation {
  bool is_mate = false;
  int centipawns = 0;
  int mate = 0;  // moves to the mate, never 0 when is_mate
};

enum class Judgement { none, inaccuracy, mistake, blunder };

// One move of the main line as the annotator writes it.
struct AnnotatedMove {
  std::string san;               // the move in SAN as this program writes it
  int mover = 0;                 // WHITE or BLACK
  int number = 1;                // its full-move number
  bool annotated = false;        // searched and judged (an [%eval] follows it)
  bool has_evaluation = false;   // the position after it has one (checkmate has none)
  Evaluation evaluation;         // after the move
  Judgement judgement = Judgement::none;
  std::string best;              // the engine's move in the position before, SAN ("" when unknown)
  std::vector<std::string> better_line;  // SAN moves from the position before (mistakes and blunders)
  std::string placement;         // the board after it: 64 characters, a8 first, '.' empty, PNBRQK/pnbrqk
  std::string coordinate;        // e2e4: where the board draws the move
};

struct AnnotatedGame {
  std::string start_placement;   // the board before the first move
  bool has_start_evaluation = false;
  Evaluation start_evaluation;
  std::vector<AnnotatedMove> moves;
};

// --- functions ---
// The winning chances of White, -1 to 1, of an evaluation.
double winning_chances(const Evaluation& evaluation);
// The judgement of a move by mover from the evaluations before and after it.
Judgement judge_move(const Evaluation& before, const Evaluation& after, int mover);
// The NAG of a judgement, 0 for none.
int judgement_nag(Judgement judgement);
// "Inaccuracy", "Mistake", "Blunder"; "" for none.
const char* judgement_name(Judgement judgement);
// The text of an [%eval]: "0.23", "-1.50", "#4", "#-2".
std::string evaluation_text(const Evaluation& evaluation);
// The move's better line as movetext: "3... g6 4. Qf3 Nf6".
std::string better_line_text(const AnnotatedMove& move);
// The game as PGN: its tags with the annotator's, its comments, NAGs and
// variations kept, each annotated move followed by its NAG, [%eval] and the
// better line. Lines of at most 79 characters where the text allows.
std::string annotated_pgn(const PgnGame& game, const AnnotatedGame& annotated, const std::string& annotator);
