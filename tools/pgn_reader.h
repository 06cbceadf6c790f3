// Reading games in PGN export format and matching SAN moves against the
// engine's legal moves. Used by the book builder and the annotator.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "board/movegen.h"

// What stands around one point of the main line: its NAGs (the glyphs !, ?,
// !!, ??, !? and ?! as $1 to $6), its comments ({...} and ; comments,
// [%clk] and other commands included) and its variations as written.
struct PgnNotes {
  std::vector<int> nags;
  std::vector<std::string> comments;    // the text inside the braces, or after the ';'
  std::vector<std::string> variations;  // each "( ... )" with what it holds, as written
};

// One game as read from the file: its tags and the moves of the main line.
struct PgnGame {
  std::vector<std::pair<std::string, std::string>> tags;
  std::vector<std::string> moves;  // SAN tokens, annotation glyphs removed
  // [0]: before the first move; [i + 1]: after moves[i]
  std::vector<PgnNotes> notes = std::vector<PgnNotes>(1);
  std::string termination;         // "1-0", "0-1", "1/2-1/2", "*" or empty when missing
  std::string error;               // first syntax fault, empty when none
  size_t error_move = 0;           // moves read before the fault

  // The value of a tag, or null when the game has none of that name.
  const std::string* tag(const char* name) const;
};

// Splits a PGN text into games. Comments, variations and NAGs are kept in
// the notes of the move they follow, move numbers and escape lines are
// skipped; a game ends at its termination marker or where the next game's
// tags begin.
class PgnReader {
 public:
  // A leading UTF-8 byte-order mark is skipped.
  explicit PgnReader(std::string text);
  // Reads the next game; false at the end of the text.
  bool next(PgnGame* game);

 private:
  void skip_to_line_end();
  bool read_tag(PgnGame* game);
  bool read_comment(PgnGame* game);
  bool read_variation(PgnGame* game);
  std::string text_;
  size_t pos_ = 0;
};

enum class SanStatus { OK, UNREADABLE, ILLEGAL, AMBIGUOUS };

// Finds the one legal move of side that the SAN text names in the current
// position (English piece letters; x, +, #, = and annotation glyphs
// optional; O-O and 0-0 for castling). The move is not made.
SanStatus find_san_move(const std::string& san, int side, MoveEntry* move);
