#include "shell/protocol.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "board/bitboard.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
#include "search/search.h"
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
int32_t fixed_move_seconds;
int16_t depth_limit;

namespace {

const char DELIMITERS[] = " ;";

// One block of the position's state, for saving and restoring it whole.
struct StateBlock {
  void* at;
  size_t size;
};

// Everything setting up a FEN position writes: the boards, the lists and
// counts derived from them, the keys, the rights, the side and the record.
const StateBlock position_state[] = {
    {piece_board, sizeof piece_board},
    {color_board, sizeof color_board},
    {occupancy, sizeof occupancy},
    {kind_squares, sizeof kind_squares},
    {piece_list, sizeof piece_list},
    {piece_count, sizeof piece_count},
    {pawn_list, sizeof pawn_list},
    {pawn_count, sizeof pawn_count},
    {piece_index_board, sizeof piece_index_board},
    {total_material, sizeof total_material},
    {piece_material, sizeof piece_material},
    {piece_type_count, sizeof piece_type_count},
    {pawns_on_file, sizeof pawns_on_file},
    {pawn_rank_sum, sizeof pawn_rank_sum},
    {pawn_attacks, sizeof pawn_attacks},
    {&hash_lo, sizeof hash_lo},
    {&hash_hi, sizeof hash_hi},
    {&pawn_hash_key, sizeof pawn_hash_key},
    {&ep_square, sizeof ep_square},
    {moved_count, sizeof moved_count},
    {castled, sizeof castled},
    {&side_to_move, sizeof side_to_move},
    {&game_ply, sizeof game_ply},
    {&last_irreversible_ply, sizeof last_irreversible_ply},
    {&last_to_square, sizeof last_to_square},
};

std::vector<char> save_position() {
  std::vector<char> saved;
  for (const StateBlock& block : position_state) {
    const char* bytes = static_cast<const char*>(block.at);
    saved.insert(saved.end(), bytes, bytes + block.size);
  }
  return saved;
}

void restore_position(const std::vector<char>& saved) {
  size_t offset = 0;
  for (const StateBlock& block : position_state) {
    std::memcpy(block.at, saved.data() + offset, block.size);
    offset += block.size;
  }
}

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
