#include "shell/input.h"

#include <cstring>

#include "board/notation.h"
#include "board/position.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "search/log.h"
#include "search/root.h"
#include "shell/commands.h"
#include "shell/output.h"
#include "shell/protocol.h"

static char poll_line[LINE_SIZE];

// True when one of the whole lines waiting is quit or ? (move now), which
// stop a search at once; the lines stay waiting for the command loop.
static bool stop_line_waiting() {
  if (!whole_line_waiting()) return false;
  for (const char* line = pending_input; *line != '\0';) {
    const char* line_feed = std::strchr(line, '\n');
    if (line_feed == nullptr) return false;
    const char* start = line + std::strspn(line, " \t");
    size_t length = static_cast<size_t>(line_feed - start);
    while (length > 0 && std::strchr(" \t\r", start[length - 1]) != nullptr) --length;
    if ((length == 4 && std::strncmp(start, "quit", 4) == 0) || (length == 1 && start[0] == '?')) return true;
    line = line_feed + 1;
  }
  return false;
}

void look_at_input() {
  if (!input_waiting()) return;
  if (background_search && !abort_search && !stop_requested) handle_background_input();
  else if (!abort_search && stop_line_waiting()) engine::stop();
  else if (!abort_search) engine::interrupt();
}

// Puts text back as a line of its own in front of everything waiting, in
// both protocols: the line it came from was sent before every line read
// after it, and commands run in the order they were sent (a remove handed
// back behind a move sent after it would take back the wrong moves).
static void hand_back(const char* text) {
  finish_cut_line();
  put_line_first(text);
}

// The line from its k-th word on: protocol 2 sends commands whose arguments
// matter (setboard, ping), so the whole rest of the line goes back.
static const char* words_from(const char* line, int k) {
  const char* rest = line;
  for (int i = 0; i <= k; ++i) {
    rest += std::strspn(rest, " ;");
    if (i < k) rest += std::strcspn(rest, " ;");
  }
  return rest;
}

// A command that leaves the guessed position arrived while the engine
// ponders (force, analyze, easy): the ponder search ends, the expected move
// is taken back, and the command runs in the command loop on the position
// the interface has. Pondering on would go on searching a position the
// interface has left, and print its lines into an analysis of another one.
static void leave_pondering(const char* text) {
  engine::stop();
  hand_back(text);
}

void handle_background_input() {
  for (;;) {
    if (read_line(poll_line, sizeof poll_line) < 0) {
      // the end of input: stop, so that the command loop meets it and ends
      engine::stop();
      return;
    }
    const int count = tokenise(poll_line, tokens, " ;");
    if (count == 0) return;
    if (!std::strcmp(tokens[0], "analyze")) {
      if (!analyze_mode) {  // pondering: analysis of the position on the board
        leave_pondering(poll_line);
        return;
      }
      write_log("BEREITS IM ANALYSE-MODUS!! DENNOCH KOMMANDO  %s  EMPFANGEN\n", poll_line);
      return;
    }
    if (!std::strcmp(tokens[0], "exit")) {
      engine::set_analysing(false);
      engine::stop();
      write_log("%s\n", poll_line);
      return;
    }
    if (!std::strcmp(tokens[0], "?")) {
      engine::stop();
      write_log("%s\n", poll_line);
      return;
    }

    for (int k = 0; k < count; ++k) {
      const char* word = tokens[k];
      if ((!std::strcmp(word, "force") || !std::strcmp(word, "easy")) && !analyze_mode) {
        leave_pondering(protocol_version >= 2 ? words_from(poll_line, k) : word);
        return;
      }
      if (!std::strcmp(word, ".") && protocol_version >= 2 && analyze_mode) {
        print_analysis_status();
        continue;
      }
      if (!std::strcmp(word, "black") || !std::strcmp(word, "hard") || !std::strcmp(word, "easy") ||
          !std::strcmp(word, "white") || !std::strcmp(word, ".") || !std::strcmp(word, "post"))
        continue;
      if (!std::strcmp(word, "force")) {
        force_mode = 1;
        continue;
      }
      if (!std::strcmp(word, "time") || !std::strcmp(word, "otim")) {
        set_clock_from_command(word[0] == 't', k + 1 < count ? tokens[k + 1] : "");
        ++k;
        continue;
      }
      if (!std::strcmp(word, "ping")) {  // answered without disturbing the search
        answer_ping(k + 1 < count ? tokens[k + 1] : "");
        ++k;
        continue;
      }
      if (is_passive_command(word)) break;  // the rest of the line is its argument
      // any other word is taken as a move
      const char* mover = side_to_move == WHITE ? "White" : "Black";
      if (ponder_move != 0 && parse_move_word(word, WHITE) == ponder_move) {
        ponder_hit = 1;
        engine::ponder_hit();
        write_log("Move entered during PONDERING: %s: %s\n", mover, word);
        write_log("CBuf: %s\n", pending_input);
        // the search goes on as the move's own, stopped as input stops one
        if (!fritz_mode || std::strchr(pending_input, '?') != nullptr) engine::interrupt();
        return;
      }
      write_log("Unexpected move entered during PONDERING: %s: %s\n", mover, word);
      engine::stop();
      hand_back(protocol_version >= 2 ? words_from(poll_line, k) : word);
      return;
    }
    write_log("I: %s\n", poll_line);
    if (fritz_mode || std::strchr(pending_input, '\n') == nullptr) return;
  }
}
