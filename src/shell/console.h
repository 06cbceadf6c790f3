// The console for a person: when standard input and standard output are both
// terminals, the shell greets, explains, shows the board, reads English
// moves, says how a game ended and lets Ctrl-C stop a search. Over pipes
// (every interface) none of this happens and the shell answers as it always
// did.
#pragma once

extern bool person_at_console;  // standard input and output are terminals (set at the start)

// Decides person_at_console from the standard streams; on a terminal, catches
// Ctrl-C for stopping searches (an interface never sends it there).
void detect_console();
// The one-line greeting: the version and how to get help.
void greet_person();
// True when the console speaks to a person in words: on a terminal, until
// an interface's protocol-2 handshake.
bool console_in_words();
// help, d and board: true when line was one of them (and was answered).
bool handle_console_command(const char* line);
// Plays line as an English move (Nf3, exd5, e8=Q, O-O) when the original
// notation refused it: true when it named one legal move, now played.
bool play_english_move(const char* line, bool forced);
// Says in one line why line was neither a command nor a move played.
void explain_refusal(const char* line);
// After a move of the player that the engine does not answer (force mode,
// analysis): says so when it ended the game.
void tell_game_end_after_player_move();
// The end of a think in words: how the game ended when the engine has no
// move (in place of the empty move line), or when its move ended it.
struct ThinkResult;
void tell_think_result(const ThinkResult& result);
// Ctrl-C was pressed since the last call (the search then stops).
bool take_console_interrupt();
