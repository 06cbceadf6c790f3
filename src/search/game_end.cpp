#include "search/game_end.h"

#include "board/attack.h"
#include "board/makemove.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/front_end.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"

uint8_t game_over;

namespace {
constexpr int RESIGN_SCORE = -800;        // resign only this far behind
constexpr int GAME_PLY_LIMIT = 400;       // the game ends as a draw at this half-move
constexpr int FRITZ_DRAW_SCORE = 30;      // in fritz mode a draw is offered up to this score
}  // namespace

bool resignation_due(int side, int score) {
  if (!clock_in_use || iteration_depth <= 5 || score > RESIGN_SCORE) return false;
  if (piece_type_count[side][QUEEN] > 0 && iteration_depth <= 8) return false;
  const int32_t mine = clock_seconds[side];
  const int32_t theirs = clock_seconds[side ^ 1];
  if (fritz_mode) return mine > 5;
  return theirs > 40 || int64_t{theirs} - 15 > mine;
}

bool draw_offer_due(int side, int score) {
  const int32_t mine = clock_seconds[side];
  const int32_t theirs = clock_seconds[side ^ 1];
  if (fritz_mode) return score <= FRITZ_DRAW_SCORE && mine < 10;
  return total_material[WHITE] == total_material[BLACK] && pawn_count[WHITE] == 0 && pawn_count[BLACK] == 0 &&
         score == 0 && (theirs > 60 || mine < theirs);
}

void finish_think(int side, bool book_move) {
  if (background_search || analyze_mode) return;
  MoveEntry& m = *root_move;
  const int s = m.score;

  // classify the result
  if (s == MATE_SCORE - 2) {
    game_over = 1;
  } else if (s == 1 - MATE_SCORE) {
    if (!in_check(side)) m.flags |= ROOT_DRAW;  // stalemate
    else game_over = 1;
  } else if (game_ply == GAME_PLY_LIMIT) {
    m.flags |= ROOT_DRAW;
  }

  // the reply to ponder on
  if (!book_move) {
    ponder_move = pv[1] ? pv[2] : 0;
    if ((m.flags & FLAG_PROMOTION) || fritz_mode) ponder_move = 0;
  } else {
    poll_input(Poll::clock_only);
  }

  // a game record that is full refuses the move
  const bool played = (((s > 1 - MATE_SCORE || (m.flags & ROOT_DRAW)) && legal_count > 0) || legal_count == 1 ||
                       book_move) &&
                      game_record_has_room();
  ThinkResult result{};
  result.played = played;
  result.book_move = book_move;
  if (!played) {
    result.stalemate = (m.flags & ROOT_DRAW) != 0;
  } else {
    make_move(side, m);
    result.resigns = resignation_due(side, s);
    result.offers_draw = draw_offer_due(side, s);
    if (total_material[WHITE] == 0 && total_material[BLACK] == 0) m.flags |= ROOT_DRAW;  // bare kings
  }
  result.move = m;
  front_end.report_result(result);
  if (game_over) ponder_move = 0;
  game_record[game_ply].book_flag = book_move ? 1 : 0;
  keep_clocks(side);
  if ((m.flags & ROOT_DRAW) || game_ply == GAME_PLY_LIMIT) game_over = 1;
  // a played move passes the turn even when it draws: the interface may go
  // on, and the engine must then neither move the opponent's men on go nor
  // refuse the opponent's move
  if (played) side_to_move = static_cast<uint8_t>(side ^ 1);
}
