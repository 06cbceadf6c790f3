// Protocol-2 additions to the command loop: the handshake, ping, setboard,
// the fixed time per move and depth limit, and after the handshake the
// settings, the game's end and the answers to lines the engine refuses. An
// interface that never sends "protover 2" sees the engine exactly as before.
#pragma once
#include <cstdint>

#include "engine/engine.h"

// The first feature line of the answer to "protover N" with N >= 2; one
// line per setting and "feature done=1" follow it.
extern const char FEATURE_LINE[];

extern int32_t protocol_version;    // 1 until "protover N" with N >= 2 arrived, then N

// Handles line when it is one of the protocol-2 commands: "protover N"
// (N >= 2), "accepted X", "rejected X", "ping N", "setboard FEN", "st N",
// "sd N", and after the handshake "memory N", "option NAME[=VALUE]",
// "result R", "name X", "rating A B", "computer", "variant V", ".",
// "exclude MOVE|all" and "include MOVE|all".
// False for any other line, which the command loop handles as before.
bool handle_protocol_command(const char* line);
// Prints the answer to "protover 2": FEATURE_LINE, one "feature option"
// line per setting, "feature done=1".
void print_features();
// After the handshake, says why the command loop took no line: "Illegal
// move: LINE" for a text written as a move, "Error (unknown command): LINE"
// for any other; before it, nothing, as the original protocol has it.
void refuse_line(const char* line);
// After the handshake, true for a command that changes nothing a running
// search uses (name, rating, computer, accepted, rejected, post, nopost,
// "."): taken in place, with the rest of its line, while the engine ponders
// or analyses.
bool is_passive_command(const char* word);
// ping N: prints "pong N" at once.
void answer_ping(const char* number);
// setboard FEN: sets up the position of a six-field FEN as edit mode's end
// does (new game record, hash tables emptied, no book); 1 when accepted,
// else prints "Error (invalid FEN): FEN" and returns 0, position unchanged.
int set_board_from_fen(const char* fen);
// The moves exclude and include left to the search of the position on the
// board (all of them once the position changed) into the limits.
void choose_root_moves(engine::SearchLimits& limits);
// Drops the st and sd limits (new game, level).
void clear_search_limits();
