// The four piece terms together: a position and its colour-flipped mirror
// must give every piece the same value and the same side effects, seen from
// the other colour.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "eval/bishop.h"
#include "eval/knight.h"
#include "eval/queen.h"
#include "eval/rook.h"
#include "piece_term_fixture.h"

namespace {

// The FEN of the position with the board turned upside down and the colours
// exchanged.
std::string mirror_fen(const std::string& fen) {
  const size_t board_end = fen.find(' ');
  std::vector<std::string> ranks;
  for (size_t start = 0; start < board_end;) {
    const size_t slash = std::min(fen.find('/', start), board_end);
    ranks.push_back(fen.substr(start, slash - start));
    start = slash + 1;
  }
  std::string out;
  for (auto rank = ranks.rbegin(); rank != ranks.rend(); ++rank) {
    if (!out.empty()) out += '/';
    for (char c : *rank)
      out += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                         : static_cast<char>(std::toupper(c));
  }
  std::string rest = fen.substr(board_end);
  for (char& c : rest) {
    if (c == 'w')
      c = 'b';
    else if (c == 'b')
      c = 'w';
    else if (c == 'K' || c == 'Q')
      c = static_cast<char>(std::tolower(c));
    else if (c == 'k' || c == 'q')
      c = static_cast<char>(std::toupper(c));
  }
  return out + rest;
}

struct PieceRun {
  std::vector<int> values;
  int mobility[2], safety[2], king[2];
};

// Runs the middle-game term of every piece, white then black, each from its
// last list entry down, as the driver does. When mirrored, the pieces are
// visited in the order of the original position, on the mirrored squares.
PieceRun run_pieces(const std::vector<int>& order, bool mirrored) {
  PieceRun run{};
  for (int index : order) {
    const int square = mirrored ? index ^ 56 : index;
    int16_t (*term)(int) = nullptr;
    switch (piece_board[square]) {
      case KNIGHT:
        term = knight_term;
        break;
      case BISHOP:
        term = bishop_term;
        break;
      case ROOK:
        term = rook_term;
        break;
      case QUEEN:
        term = queen_term;
        break;
    }
    const TermEffects effects = run_term(term, square);
    run.values.push_back(effects.value);
    for (int colour = 0; colour < 2; ++colour) {
      const int seen = mirrored ? colour ^ 1 : colour;
      run.mobility[seen] += effects.mobility[colour];
      run.safety[seen] += effects.safety[colour];
      run.king[seen] += effects.king[colour];
    }
  }
  return run;
}

TEST(PieceTerms, ColourMirrorGivesTheSameValues) {
  // The bad-bishop squares of black are white's turned by 180 degrees; as
  // the mirror also turns dark squares into light ones, that is still a
  // mirror image (white's dark-bishop rule is black's light-bishop rule).
  const char* const positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "2r2rk1/pp1q1ppp/2n1pn2/3p4/3P4/2NBPN2/PPQ2PPP/2R2RK1 w - - 0 15",
      "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPPQ1PPP/R4RK1 w - - 0 12",
      "6k1/1R3ppp/8/3N4/8/1q6/5PPP/3r2K1 w - - 0 30",
      "2kr3r/ppp2ppp/2n5/2bqN3/3P4/2P5/PP1Q1PPP/R3R1K1 b - - 0 16",
      "r3k2r/1RQ5/4n3/8/8/2N5/4q1r1/R3K3 w Qkq - 0 1",
      "k7/8/8/4P3/3P4/8/8/2B4K w - - 0 1",
      "k3b3/8/2p5/8/2BP4/4P3/1B6/7K w - - 0 1",
      "rn1qkbnr/pb1p1ppp/1p6/2p1p3/4P3/3P1N2/PPP2PPP/RNBQKB1R w KQkq - 0 5",
  };
  for (const char* fen : positions) {
    prepare_piece_terms(fen);
    std::vector<int> order;
    for (int colour = 0; colour < 2; ++colour)
      for (int index = piece_count[colour]; index >= 1; --index) order.push_back(piece_list[colour][index]);
    const PieceRun original = run_pieces(order, false);
    const std::string mirror = mirror_fen(fen);
    prepare_piece_terms(mirror.c_str());
    const PieceRun flipped = run_pieces(order, true);
    EXPECT_EQ(original.values, flipped.values) << fen << " | " << mirror;
    for (int colour = 0; colour < 2; ++colour) {
      EXPECT_EQ(original.mobility[colour], flipped.mobility[colour]) << fen;
      EXPECT_EQ(original.safety[colour], flipped.safety[colour]) << fen;
      EXPECT_EQ(original.king[colour], flipped.king[colour]) << fen;
    }
  }
}

}  // namespace
