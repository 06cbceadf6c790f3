#include "shell/protocol.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "shell/commands.h"
#include "shell/edit.h"

// draw=0: the engine has no draw command and offers draws by itself;
// sigint=0: it ignores the interrupt signal; usermove=0 and san=0: moves in
// coordinates without a prefix, as in the original protocol.
const char FEATURE_LINE[] =
    "feature myname=\"Vornak ONYX 1.0\" ping=1 setboard=1 usermove=0 san=0 time=1 draw=0 "
    "sigint=0 sigterm=1 analyze=1 colors=1 reuse=1 done=1";

int32_t protocol_version = 1;

namespace {

const char DELIMITERS[] = " ;";

// The text after the keyword and the blanks that follow it.
const char* argument_text(const char* line) {
  const char* text = line + std::strcspn(line, DELIMITERS);
  return text + std::strspn(text, DELIMITERS);
}

}  // namespace

void answer_ping(const char* number) {
  std::printf(number[0] != '\0' ? "pong %s\n" : "pong\n", number);
  std::fflush(stdout);
}

int set_board_from_fen(const char* fen) {
  const std::vector<char> saved = save_position();
  // the reader checks the text; the position must also be one the search
  // can take (kings, pawns, men that a game can have, no capture of a king)
  if (!set_position_from_fen(fen) || !position_is_playable(side_to_move)) {
    restore_position(saved);
    std::printf("Error (invalid FEN): %s\n", fen);
    std::fflush(stdout);
    return 0;
  }
  // as at the end of edit mode: a new game record, no book, empty tables
  iteration_depth = 0;
  ponder_move = 0;
  book_allowed = 0;
  clear_tt_tables();
  clear_pawn_table();
  clear_score_table();
  return 1;
}

void clear_search_limits() {
  fixed_move_seconds = 0;
  depth_limit = 0;
}

bool handle_protocol_command(const char* line) {
  tokenise(line, tokens, DELIMITERS);
  const char* keyword = tokens[0];

  if (!std::strcmp(keyword, "protover")) {  // protover N: the interface's protocol version
    const long version = read_number(tokens[1]);
    if (version < 2) return false;  // the original protocol knows no such command
    protocol_version = static_cast<int32_t>(version);
    std::printf("%s\n", FEATURE_LINE);
    std::fflush(stdout);
  } else if (!std::strcmp(keyword, "accepted") || !std::strcmp(keyword, "rejected")) {
    // the interface's answers to the features: nothing depends on them
  } else if (!std::strcmp(keyword, "ping")) {  // ping N
    answer_ping(tokens[1]);
  } else if (!std::strcmp(keyword, "setboard")) {  // setboard FEN
    set_board_from_fen(argument_text(line));
  } else if (!std::strcmp(keyword, "st")) {  // st N: N seconds for every move
    const long seconds = read_number(tokens[1]);
    fixed_move_seconds = seconds > 0 ? static_cast<int32_t>(seconds) : 0;
  } else if (!std::strcmp(keyword, "sd")) {  // sd N: iterations up to N
    const long depth = read_number(tokens[1]);
    depth_limit = static_cast<int16_t>(depth < 1 ? 0 : depth > INT16_MAX ? INT16_MAX : depth);
  } else {
    return false;
  }
  return true;
}
