// Protocol-2 additions to the command loop: the handshake, ping, setboard,
// and the fixed time per move and depth limit. An interface that never sends
// these commands sees the engine exactly as before.
#pragma once
#include <cstdint>

// The one feature line that answers "protover N" with N >= 2.
extern const char FEATURE_LINE[];

extern int32_t protocol_version;    // 1 until "protover N" with N >= 2 arrived, then N

// Handles line when it is one of the protocol-2 commands: "protover N"
// (N >= 2), "accepted X", "rejected X", "ping N", "setboard FEN", "st N",
// "sd N". False for any other line, which the command loop handles as before.
bool handle_protocol_command(const char* line);
// ping N: prints "pong N" at once.
void answer_ping(const char* number);
// setboard FEN: sets up the position of a six-field FEN as edit mode's end
// does (new game record, hash tables emptied, no book); 1 when accepted,
// else prints "Error (invalid FEN): FEN" and returns 0, position unchanged.
int set_board_from_fen(const char* fen);
// Drops the st and sd limits (new game, level).
void clear_search_limits();
