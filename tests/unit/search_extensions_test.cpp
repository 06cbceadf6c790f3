// Search extensions, the perpetual-check draw, the threat probe and the
// singular tests, each examined at a node reached along a played path.
#include "search/extensions.h"

#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/game.h"
#include "search/time_control.h"
#include "search_test_fixture.h"

namespace search_test {
namespace {

// Builds nodes by hand instead of running a whole search: walk plays a path and fills the arrays
// kept per ply, enter prepares the node at its end, and the test then calls a single extension
// step on it.
class Extensions : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    // Long enough for the perpetual-check draw to apply; the table of that test shows that 8
    // switches it off.
    target_time = 10;
    long_think = 0;
  }
  void TearDown() override {
    // These are globals that tests change. Resetting them here also covers a test that a failed
    // ASSERT ended early.
    in_probe = 0;
    ply = 1;
    SearchTest::TearDown();
  }

  // The entry steps of a node at the current ply, as the search runs them.
  static Node enter(int depth, int alpha = -WINDOW_LIMIT, int beta = WINDOW_LIMIT) {
    Node n{};
    n.side = side_to_move;
    n.depth = depth;
    n.alpha = alpha;
    n.beta = beta;
    n.A0 = alpha;
    n.threat_state = ThreatState::UNTESTED;
    // The slots of this ply may still hold values from an earlier visit, so they are cleared; this
    // also lets a test enter the same ply twice.
    ext_count[ply] = 0;
    recapture_flag[ply] = 0;
    node_flags[ply] = 0;
    // Unlike the slots above, unspent credit and the count of checks pass down from the parent, so
    // both add up along the path.
    frac_ext[ply] = frac_ext[ply - 1];
    check_count[ply] = check_count[ply - 1];
    // Two plies up is the previous node of the same side. Ply 1 has none, and the index would be
    // negative.
    null_count[ply] = ply >= 2 ? null_count[ply - 2] : 0;
    // Must follow the inheritance above, since the check at this node is added to the parent's
    // count.
    if (in_check(n.side)) {
      n.in_check = true;
      node_flags[ply] |= NODE_IN_CHECK;
      ++check_count[ply];
    }
    // The bounds are narrowed to 16 bits and must fit; evaluate also fills n.X through the
    // pointer.
    n.E = evaluate(static_cast<int8_t>(n.side), static_cast<int8_t>(depth), static_cast<int16_t>(alpha),
                   static_cast<int16_t>(beta), &n.X);
    return n;
  }

  // Plays the moves as a search path from the root (ply 1): every node on it
  // is entered and given its extension credits, as the search would.
  static void walk(const std::string& moves, int horizon = 20) {
    prepare_direct_search(horizon);
    std::istringstream in(moves);
    std::string text;
    while (in >> text) {
      // The root is not entered as a node, so only its check state is set by hand below. For later
      // plies the Node is thrown away: what matters is what it leaves in the arrays kept per ply.
      if (ply >= 2) {
        Node n = enter(1);
        extension_credits(n);
      } else if (in_check(side_to_move)) {
        node_flags[1] = NODE_IN_CHECK;
        check_count[1] = 1;
      }
      generate_moves(side_to_move);
      bool found = false;
      for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1] && !found; ++i) {
        const MoveEntry m = move_stack[i];
        if (move_word(m.from, m.to) != word(text.c_str())) continue;
        // Stored as square + 1, so that 0 can mean no capture although a1 is square 0. A capture
        // on d5, square 35, is stored as 36.
        capture_square[ply] = (m.flags & FLAG_CAPTURE) ? static_cast<uint8_t>(m.to + 1) : 0;
        advance_flag[ply] = (m.flags & FLAG_ADVANCE) ? m.to : 0;
        make_move(side_to_move, m);
        found = true;
      }
      ASSERT_TRUE(found) << text;
      // After the last move ply points to a node that has not been entered yet; the test enters it
      // with its own depth and window.
      side_to_move ^= 1;
      ++ply;
    }
  }
};

// Sixteen units of credit make one ply. The check gives 16, and the conversion turns them into
// depth 2 + 1 = 3, counts one extension and leaves 0.
TEST_F(Extensions, ACheckEarnsOnePlyAtAnyPlyUnlessThePlyHasTwoExtensionsAlready) {
  set_up("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  for (int horizon : {20, 2}) {  // inside and beyond the horizon
    walk("a1a8", horizon);
    Node n = enter(2);
    extension_credits(n);
    EXPECT_EQ(frac_ext[ply], 16) << horizon;
    fractional_conversion(n);
    EXPECT_EQ(n.depth, 3) << horizon;
    EXPECT_EQ(ext_count[ply], 1) << horizon;
    EXPECT_EQ(frac_ext[ply], 0) << horizon;
    // Back to the start for the next walk, including the one after the loop.
    new_game();
    set_up("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  }
  walk("a1a8");
  Node n = enter(2);
  extension_credits(n);
  // Set after the credit is earned: with two extensions on the ply neither step below may deepen
  // the node, and the credit is kept.
  ext_count[ply] = 2;
  fractional_conversion(n);
  single_reply_extension(n);
  EXPECT_EQ(n.depth, 2);
  EXPECT_EQ(frac_ext[ply], 16);  // the credit passes on to the child
}

TEST_F(Extensions, EvenRecapturesExtendAndTheThirdInARowIsDamped) {
  set_up("4k3/8/2p1p3/3p4/2P1P3/8/8/4K3 w - - 0 1");
  // A ply's slots describe the move that led to it: ply 2 follows e4d5, ply 3 the first recapture
  // and ply 4 the second. The walk leaves ply 5, after the third recapture, to be entered here.
  walk("e4d5 e6d5 c4d5 c6d5");
  EXPECT_EQ(recapture_flag[2], 0) << "the first capture is no recapture";
  EXPECT_EQ(ext_count[3], 1);
  EXPECT_EQ(ext_count[4], 1);
  EXPECT_EQ(recapture_flag[4], 1);
  Node n = enter(1);
  extension_credits(n);
  EXPECT_EQ(recapture_flag[5], 1);
  EXPECT_EQ(ext_count[5], 0) << "damped";
  EXPECT_EQ(n.depth, 1);
}

// Once the knight is gone only kings and a pawn remain. This extension goes straight into the
// depth, 1 to 2, without passing through fractional_conversion.
TEST_F(Extensions, TheCaptureOfTheLastPieceExtendsOnce) {
  set_up("4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1");
  walk("e4d5");
  Node n = enter(1);
  extension_credits(n);
  EXPECT_EQ(ext_count[ply], 1);
  EXPECT_EQ(n.depth, 2);
  new_game();
  set_up("4k3/8/8/3n4/4P3/8/8/2B1K3 w - - 0 1");  // a bishop stays on the board
  walk("e4d5");
  Node m = enter(1);
  extension_credits(m);
  EXPECT_EQ(m.depth, 1);
}

// Ranks count from the mover's side, so f3 is a sixth rank for Black. None of these moves captures
// or gives check, so a credit of 16 can only come from the advance.
TEST_F(Extensions, PawnAdvancesEarnTheirCreditByRankAndPawnSupport) {
  struct Case {
    const char* what;
    const char* fen;
    const char* move;
    bool credit;
  };
  const Case cases[] = {
      {"to the seventh rank", "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1", "b6b7", true},
      {"to the sixth rank, free", "4k3/8/8/1P6/8/8/8/4K3 w - - 0 1", "b5b6", true},
      {"to the sixth rank, blocked", "4k3/1p6/8/1P6/8/8/8/4K3 w - - 0 1", "b5b6", false},
      {"to the sixth rank, outnumbered", "r1bqkbnr/p1p5/8/1P6/8/8/8/RNBQKBNR w - - 0 1", "b5b6", false},
      {"to the sixth rank, outnumbered in an ending", "4k3/p1p5/8/1P6/8/8/8/4K3 w - - 0 1", "b5b6", true},
      {"to the sixth rank, supported", "4k3/p7/8/1P6/P7/8/8/4K3 w - - 0 1", "b5b6", true},
      {"black to its third rank", "4k3/8/8/8/5p2/8/8/4K3 b - - 0 1", "f4f3", true},
  };
  for (const Case& c : cases) {
    new_game();
    set_up(c.fen);
    walk(c.move);
    Node n = enter(1);
    extension_credits(n);
    EXPECT_EQ(frac_ext[ply] == 16, c.credit) << c.what;
    EXPECT_EQ((node_flags[ply] & NODE_ADVANCE) != 0, c.credit) << c.what;
  }
}

// White, a rook behind, checks with its queen from e8 and e4 again and again.
constexpr const char* PERPETUAL = "6k1/5pp1/rr5p/8/8/8/8/4Q2K w - - 0 1";
// Each check is followed by the king's reply, so both paths end with White to move: ply 13 after
// twelve half-moves, ply 11 after ten.
constexpr const char* SIX_CHECKS = "e1e8 g8h7 e8e4 h7g8 e4e8 g8h7 e8e4 h7g8 e4e8 g8h7 e8e4 h7g8";
constexpr const char* FIVE_CHECKS = "e1e8 g8h7 e8e4 h7g8 e4e8 g8h7 e8e4 h7g8 e4e8 g8h7";

// The first case meets all the conditions; each of the others changes just one of them, so a wrong
// answer points to that condition.
TEST_F(Extensions, APerpetualCheckByTheSideBehindIsADrawOnlyUnderItsConditions) {
  struct Case {
    const char* what;
    const char* moves;
    int alpha;
    int32_t target;
    bool drawn;
  };
  const Case cases[] = {
      {"six checks by one piece", SIX_CHECKS, -50, 10, true},
      {"only five checks", FIVE_CHECKS, -50, 10, false},
      {"alpha above 0", SIX_CHECKS, 1, 10, false},
      {"8 s of target time", SIX_CHECKS, -50, 8, false},
  };
  for (const Case& c : cases) {
    new_game();
    set_up(PERPETUAL);
    walk(c.moves);
    target_time = c.target;
    Node n = enter(2, c.alpha, 200);
    EXPECT_EQ(perpetual_check_draw(n), c.drawn) << c.what;
  }
}

// One leaf is tried three ways: the root side's own outside a probe, the same inside a probe, and
// then one of the other side.
TEST_F(Extensions, TheHorizonExtensionDeepensOnlyTheEnginesOwnLeaves) {
  set_up("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1");
  walk("e1d1 e8d8");  // ply 3: white, the root side, to move
  Node n = enter(0, -100, 100);
  horizon_extension(n);
  EXPECT_EQ(n.depth, 1);
  EXPECT_EQ(ext_count[ply], 1);
  in_probe = 1;
  Node probed = enter(0, -100, 100);
  horizon_extension(probed);
  EXPECT_EQ(probed.depth, 0);
  // Back to 0 before the third try, or the probe rather than the side to move could be what stops
  // the extension.
  in_probe = 0;
  ASSERT_TRUE(play_move("d1e1"));
  // play_move changes the position and the side to move but not the search ply, which is advanced
  // by hand.
  ++ply;  // ply 4: the opponent's leaf
  Node theirs = enter(0, -2000, 2000);
  horizon_extension(theirs);
  EXPECT_EQ(theirs.depth, 0);
}

// Calls examine_good_move directly on a generated list. The test writes the good move's score
// itself, so the verdict can be checked without a search leading up to it.
class Singular : public Extensions {
 protected:
  // A node at ply 2 whose list is generated; every move scores about 0.
  static Node bare_kings_node(int depth, int alpha, int beta) {
    set_up("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    prepare_direct_search(8);
    // Set before generate_moves, which fills the list of the current ply; first and last read the
    // bounds of ply 2.
    ply = 2;
    Node n = enter(depth, alpha, beta);
    generate_moves(WHITE);
    // No move has been accepted at this node yet.
    n.B = NO_SCORE;
    return n;
  }
  static int first() { return ply_first_move[2]; }
  // Inclusive: ply_first_move[3] is one past the end of the list of ply 2.
  static int last() { return ply_first_move[3] - 1; }
};

// A score of 10 in the window 0 to 50 raises alpha without failing high. The other moves score
// about 0, close enough for the next entry to be a rival, so its index comes back and no singular
// extension is made.
TEST_F(Singular, AMoveWithARivalIsAcceptedAndTheLoopGoesOnAtTheRival) {
  Node n = bare_kings_node(2, 0, 50);
  pick_best(first(), last());
  // Written after pick_best, which may swap another entry into the first place.
  move_stack[first()].score = 10;
  const GoodMove verdict = examine_good_move(n, first(), last(), 10);
  EXPECT_EQ(verdict.outcome, GoodMoveOutcome::RIVAL_AT);
  EXPECT_EQ(verdict.next, first() + 1);
  EXPECT_EQ(n.alpha, 10);
  EXPECT_EQ(n.B, 10);
  EXPECT_EQ(n.best, first());
}

// Passing the last index as the current move leaves nothing that could rival it. The growing node
// count proves the re-search, and its score replaces the 10 in both the verdict and the list.
TEST_F(Singular, TheLastMoveOfAListIsSingularAndSearchedOnePlyDeeper) {
  Node n = bare_kings_node(2, 0, 50);
  move_stack[last()].score = 10;
  const uint64_t before = node_count;
  const GoodMove verdict = examine_good_move(n, last(), last(), 10);
  EXPECT_EQ(verdict.outcome, GoodMoveOutcome::ACCEPT);
  EXPECT_GT(node_count, before);
  EXPECT_EQ(verdict.score, move_stack[last()].score);
  EXPECT_EQ(ext_count[2], 0);  // the extension is undone after the re-search
}

// The same last move as in the test before, at a greater depth, but inside a probe: the score
// stays 10 and no node is searched. The threat state still leaves UNTESTED, so the question counts
// as settled.
TEST_F(Singular, NoTestOrProbeStartsInsideAProbe) {
  Node n = bare_kings_node(5, 0, 50);
  in_probe = 1;
  move_stack[last()].score = 10;
  const uint64_t before = node_count;
  const GoodMove verdict = examine_good_move(n, last(), last(), 10);
  EXPECT_EQ(verdict.outcome, GoodMoveOutcome::ACCEPT);
  EXPECT_EQ(verdict.score, 10);
  EXPECT_EQ(node_count, before);
  EXPECT_EQ(n.threat_state, ThreatState::NONE);
}

// With beta at 5 the score of 10 fails high. Both depths accept the move; only the node count
// tells whether a verification search ran.
TEST_F(Singular, AFailHighIsVerifiedOnlyAboveDepthThree) {
  for (int depth : {3, 4}) {
    Node n = bare_kings_node(depth, 0, 5);
    move_stack[first()].score = 10;
    const uint64_t before = node_count;
    const GoodMove verdict = examine_good_move(n, first(), last(), 10);
    EXPECT_EQ(verdict.outcome, GoodMoveOutcome::ACCEPT) << depth;
    if (depth == 3) EXPECT_EQ(node_count, before) << "no verification at depth 3";
    else EXPECT_GT(node_count, before) << "verified at depth 4";
  }
}

// A good move at a node where passing loses a piece, or is mated: the probe
// marks the node and the move is searched one ply deeper; the moves after it,
// not searched yet, are as they were.
TEST_F(Singular, TheThreatProbeMarksTheNodeAndTheThreatExtendsTheGoodMove) {
  struct Case {
    const char* what;
    const char* fen;
    uint16_t mark;
  };
  const Case cases[] = {
      {"passing loses the knight to the pawn", "4k3/8/8/4p3/3N4/8/8/4K3 w - - 0 1", NODE_THREAT},
      {"passing is mated on the back rank", "4r2k/R5pp/8/8/8/8/5PPP/6K1 w - - 0 1", NODE_MATE_THREAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_up(c.fen);
    prepare_direct_search(8);
    ply = 2;
    // the window lies about the knight's worth above the balance
    Node n = enter(4, 200, 400);
    generate_moves(WHITE);
    n.B = NO_SCORE;
    const int i = first(), end = last();
    // At least one move must follow, or this would be the last-move case and the comparison at the
    // end would check nothing.
    ASSERT_LT(i, end);
    // Between alpha 200 and beta 400, so the move is good but does not fail high.
    move_stack[i].score = 210;
    // Copies entries i + 1 to end; the upper pointer is one past the end because end is inclusive.
    const std::vector<MoveEntry> later(move_stack + i + 1, move_stack + end + 1);
    const uint64_t before = node_count;
    const GoodMove verdict = examine_good_move(n, i, end, 210);
    EXPECT_EQ(verdict.outcome, GoodMoveOutcome::ACCEPT);
    EXPECT_EQ(n.threat_state, ThreatState::THREAT);
    // Masked because the node may carry other flags; just one of the two threat marks is expected.
    EXPECT_EQ(node_flags[2] & (NODE_THREAT | NODE_MATE_THREAT), c.mark);
    EXPECT_GT(node_count, before);
    EXPECT_EQ(verdict.score, move_stack[i].score) << "the re-search's score";
    EXPECT_EQ(ext_count[2], 0) << "the extension is undone after the re-search";
    for (size_t k = 0; k < later.size(); ++k) {
      const MoveEntry& now = move_stack[i + 1 + k];
      EXPECT_TRUE(now.from == later[k].from && now.to == later[k].to && now.score == later[k].score &&
                  now.flags == later[k].flags)
          << "entry " << k;
    }
  }
}

}  // namespace
}  // namespace search_test
