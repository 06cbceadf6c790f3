#include "search/extensions.h"

#include "eval/evaluate.h"
#include "search/search.h"

int full_eval(Node& n) {
  if (!n.X)
    n.E = evaluate(static_cast<int8_t>(n.side), 0, static_cast<int16_t>(n.alpha), static_cast<int16_t>(n.beta), &n.X);
  return n.E;
}

void extension_credits(Node&) {}
bool perpetual_check_draw(Node&) { return false; }
void fractional_conversion(Node&) {}
void check_sequence_extension(Node&) {}
void horizon_extension(Node&) {}
void single_reply_extension(Node&) {}

GoodMove examine_good_move(Node&, int, int, int s) { return {GoodMoveOutcome::ACCEPT, s, 0}; }
