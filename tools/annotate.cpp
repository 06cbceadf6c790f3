// vornak-annotate: annotates games in PGN. Every position of each game's
// main line is searched (a fixed time, depth or node count each); each move
// gets the evaluation after it, a mark when it lowers its mover's winning
// chances (?!, ?, ??) and, after a mistake or a blunder, the better line.
// Writes PGN, and with --html one self-contained page with a board and the
// score graph.
//
//   vornak-annotate [options] GAMES.pgn...
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "annotation.h"
#include "board/makemove.h"
#include "board/position.h"
#include "book/book.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine_search.h"
#include "engine/move_names.h"
#include "pgn_reader.h"
#include "platform/platform.h"
#include "platform/version.h"
#include "report_html.h"
#include "search/search.h"
#include "search/threads.h"
#include "tool_io.h"

namespace {

const char PROGRAM[] = "vornak-annotate";
constexpr int64_t DEFAULT_TIME_MS = 1000;
constexpr size_t BETTER_LINE_MOVES = 8;  // moves of a better line written at most

const char USAGE[] =
    "usage: vornak-annotate [--time MS | --depth D | --nodes N] [--threads N] [--hash MB]\n"
    "                       [--side white|black|both] [--from MOVE] [--book] [-o FILE] [--html FILE]\n"
    "                       GAMES.pgn...\n";

struct Options {
  engine::SearchLimits limits;
  EngineChoices engine;
  int sides = 3;       // bit 1 White's moves, bit 2 Black's
  int from_move = 1;   // the first full move annotated
  bool book = false;   // moves of the opening book are left as they are
  std::string output;  // empty: standard output
  std::string html;
  std::vector<std::string> files;
};

void print_help() {
  std::printf(
      "%s"
      "Searches every position of the games and writes them as PGN with the evaluation\n"
      "after each move ([%%eval], in pawns from White's view), ?! ? ?? where a move lowers\n"
      "its mover's winning chances, and the better line after mistakes and blunders.\n"
      "  --time MS          search each position MS milliseconds (default %lld)\n"
      "  --depth D          search each position to iteration D instead\n"
      "  --nodes N          search each position N nodes instead\n"
      "  --threads N        search threads (default 1, at most %d)\n"
      "  --hash MB          hash tables of MB megabytes (default: vornak.ini's, at most %d)\n"
      "  --side SIDE        annotate white's, black's or both sides' moves (default both)\n"
      "  --from MOVE        annotate from move number MOVE on (default 1)\n"
      "  --book             leave the opening moves that Vornak's book holds unannotated\n"
      "  -o FILE            write the PGN to FILE (default: standard output)\n"
      "  --html FILE        also write one HTML page with the games, a board and the score graph\n"
      "  --help, --version\n"
      "A game with a move that cannot be read or played is named and left out.\n"
      "See man 6 vornak-annotate.\n",
      USAGE, static_cast<long long>(DEFAULT_TIME_MS), MAX_SEARCH_THREADS, MAX_HASH_MEGABYTES);
}

int read_options(int argc, char** argv, Options* o) {
  o->limits.move_time_ms = DEFAULT_TIME_MS;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      print_help();
      return 0;
    }
    if (a == "--version") {
      std::printf("%s %s\n", PROGRAM, VORNAK_VERSION);
      return 0;
    }
    if (a == "--book") {
      o->book = true;
      continue;
    }
    if (a.empty() || a[0] != '-' || a == "-") {
      o->files.push_back(a);
      continue;
    }
    bool bad = false;
    if (read_search_option(PROGRAM, argc, argv, &i, &o->limits, &o->engine, &bad)) {
      if (bad) return 2;
      continue;
    }
    if (a != "-o" && a != "--output" && a != "--html" && a != "--side" && a != "--from") {
      std::fprintf(stderr, "%s: unknown option %s\n%s", PROGRAM, a.c_str(), USAGE);
      return 2;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s: %s needs a value\n%s", PROGRAM, a.c_str(), USAGE);
      return 2;
    }
    const char* value_text = argv[++i];
    if (a == "-o" || a == "--output") {
      o->output = value_text;
      continue;
    }
    if (a == "--html") {
      o->html = value_text;
      continue;
    }
    if (a == "--side") {
      const std::string side = value_text;
      o->sides = side == "white" ? 1 : side == "black" ? 2 : side == "both" ? 3 : 0;
      if (o->sides == 0) {
        std::fprintf(stderr, "%s: --side takes white, black or both\n", PROGRAM);
        return 2;
      }
      continue;
    }
    int64_t value = 0;
    if (!read_number(value_text, 1, 10000, &value)) {
      std::fprintf(stderr, "%s: --from needs a move number from 1 to 10000\n", PROGRAM);
      return 2;
    }
    o->from_move = static_cast<int>(value);
  }
  if (o->files.empty()) {
    std::fprintf(stderr, "%s: no games named\n%s", PROGRAM, USAGE);
    return 2;
  }
  return -1;
}

// --- the games, checked and planned before any search ---

struct PlannedGame {
  std::string file;
  int number = 0;                       // the game's number in its file
  PgnGame pgn;
  std::string start_fen;                // empty: the initial position
  std::vector<std::string> coordinates;  // the moves as the engine plays them
  std::vector<bool> annotate;           // [ply]: the move is annotated
  std::vector<bool> search;             // [position 0..plies]: the position is searched
  std::vector<bool> mated;              // [position]: the side to move is checkmated
  std::vector<bool> stalemate;          // [position]: ... stalemated
  AnnotatedGame annotated;
};

// "games.pgn, game 3 (Anand - Kramnik, Wijk aan Zee 2000.01.20)"
std::string game_label(const PlannedGame& g) {
  std::string label = g.file + ", game " + std::to_string(g.number);
  const std::string* white = g.pgn.tag("White");
  const std::string* black = g.pgn.tag("Black");
  std::string details;
  if (white != nullptr || black != nullptr)
    details = (white != nullptr ? *white : "?") + " - " + (black != nullptr ? *black : "?");
  for (const char* name : {"Event", "Date"}) {
    const std::string* tag = g.pgn.tag(name);
    if (tag != nullptr && !tag->empty() && *tag != "?" && *tag != "????.??.??")
      details += (details.empty() ? "" : ", ") + *tag;
  }
  return details.empty() ? label : label + " (" + details + ")";
}

// The board as 64 characters, a8 first.
std::string board_placement() {
  static const char LETTERS[] = ".PNBRQK";
  std::string placement;
  for (int rank = 7; rank >= 0; --rank)
    for (int file = 0; file < 8; ++file) {
      const int square = rank * 8 + file;
      char letter = LETTERS[piece_board[square] <= KING ? piece_board[square] : 0];
      if (color_board[square] == BLACK) letter = static_cast<char>(letter - 'A' + 'a');
      placement += color_board[square] == NO_COLOR ? '.' : letter;
    }
  return placement;
}

// Sets up the game's start on the board: false with *why when its FEN cannot be.
bool set_up_start(const PlannedGame& g, std::string* why) {
  if (g.start_fen.empty()) {
    engine::set_start_position();
    return true;
  }
  const char* reason = "";
  if (engine::set_position(g.start_fen.c_str(), &reason)) return true;
  *why = std::string("its FEN tag is not a position that can be played") + (reason[0] != '\0' ? ": " : "") + reason;
  return false;
}

// The full-move number of a FEN (its sixth field), 1 when it has none.
int fen_move_number(const std::string& fen) {
  size_t pos = 0;
  for (int field = 0; field < 5 && pos != std::string::npos; ++field) {
    pos = fen.find(' ', pos);
    if (pos != std::string::npos) pos = fen.find_first_not_of(' ', pos);
  }
  if (pos == std::string::npos) return 1;
  const int number = std::atoi(fen.c_str() + pos);
  return number > 0 ? number : 1;
}

// Replays the game and plans its searches: false with *why when a move
// cannot be read or played.
bool plan_game(PlannedGame* g, const Options& options, std::string* why) {
  if (!g->pgn.error.empty()) {
    *why = g->pgn.error + " after " + std::to_string(g->pgn.error_move) + " moves";
    return false;
  }
  const std::string* fen = g->pgn.tag("FEN");
  if (fen != nullptr) g->start_fen = *fen;
  if (!set_up_start(*g, why)) return false;
  const size_t plies = g->pgn.moves.size();
  g->annotated.start_placement = board_placement();
  g->annotate.assign(plies, false);
  g->search.assign(plies + 1, false);
  g->mated.assign(plies + 1, false);
  g->stalemate.assign(plies + 1, false);
  int number = fen_move_number(g->start_fen);
  bool in_book = options.book;
  for (size_t i = 0; i <= plies; ++i) {
    const engine::GameEnd end = engine::game_end();
    g->mated[i] = end == engine::GameEnd::checkmate;
    g->stalemate[i] = end == engine::GameEnd::stalemate;
    if (i == plies) break;
    const int side = side_to_move;
    const std::string& text = g->pgn.moves[i];
    const engine::MoveLookup lookup = engine::find_english_move(text.c_str());
    const std::string where = "move " + std::to_string(number) + (side == WHITE ? ". " : "... ") + text;
    if (lookup.match != engine::MoveMatch::one) {
      *why = where + (lookup.match == engine::MoveMatch::none        ? " is no legal move"
                      : lookup.match == engine::MoveMatch::ambiguous ? " is ambiguous"
                                                                     : " is illegal: it leaves the king attacked");
      return false;
    }
    const MoveEntry move = lookup.moves[0];
    AnnotatedMove annotated;
    annotated.san = move_name(move);
    annotated.mover = side;
    annotated.number = number;
    annotated.coordinate = coordinate_text(move);
    compact_game_record();
    if (!engine::play_move(annotated.coordinate.c_str())) {
      *why = where + " cannot be played";
      return false;
    }
    annotated.placement = board_placement();
    if (in_book) in_book = book_probe(move.from, move.to, 0, side) != 0;
    const bool wanted = (options.sides & (side == WHITE ? 1 : 2)) != 0 && number >= options.from_move && !in_book;
    g->annotate[i] = wanted;
    if (wanted) g->search[i] = g->search[i + 1] = true;
    g->annotated.moves.push_back(annotated);
    if (side == BLACK) number++;
  }
  for (size_t i = 0; i <= plies; ++i)
    if (g->mated[i] || g->stalemate[i]) g->search[i] = false;
  return true;
}

// --- progress on standard error ---

struct Progress {
  bool terminal = false;
  size_t games = 0, searches = 0;   // in all
  size_t game = 0, searched = 0;    // done
  int64_t start_ms = 0;
};
Progress progress;

void show_progress(size_t move, size_t moves) {
  if (!progress.terminal) return;
  constexpr int WIDTH = 30;
  const double done = progress.searches > 0 ? static_cast<double>(progress.searched) / progress.searches : 1;
  const int filled = static_cast<int>(done * WIDTH);
  const int64_t elapsed = clock_ms() - progress.start_ms;
  const int64_t left_ms = progress.searched > 0
                              ? static_cast<int64_t>(elapsed * static_cast<double>(progress.searches - progress.searched) /
                                                     static_cast<double>(progress.searched))
                              : 0;
  const long left = static_cast<long>(left_ms / 1000);
  std::fprintf(stderr, "\r[%.*s%*s] game %zu of %zu, move %zu of %zu, %ld:%02ld left ", filled,
               "##############################", WIDTH - filled, "", progress.game, progress.games, move, moves,
               left / 60, left % 60);
  std::fflush(stderr);
}

void end_progress_line() {
  if (progress.terminal) std::fprintf(stderr, "\r%*s\r", 90, "");
}

// --- the searches ---

Evaluation white_evaluation(int score, int side) {
  Evaluation e;
  const int mate = mate_moves(score);
  if (mate != 0) {
    e.is_mate = true;
    e.mate = side == WHITE ? mate : -mate;
  } else {
    e.centipawns = side == WHITE ? score : -score;
  }
  return e;
}

// "1 mistake", "2 mistakes"
std::string counted(int n, const char* one, const char* more) { return std::to_string(n) + " " + (n == 1 ? one : more); }

struct GameCounts {
  int judged[4] = {0, 0, 0, 0};  // by Judgement
  int searched = 0;
};

// Searches the planned positions and fills the annotations.
GameCounts annotate_game(PlannedGame* g, const Options& options) {
  GameCounts counts;
  std::string why;
  set_up_start(*g, &why);
  const size_t plies = g->pgn.moves.size();
  std::vector<bool> has(plies + 1, false);
  std::vector<Evaluation> evaluation(plies + 1);
  std::vector<std::string> best(plies + 1);
  std::vector<std::vector<std::string>> better(plies + 1);
  for (size_t p = 0; p <= plies; ++p) {
    if (g->search[p]) {
      const int side = side_to_move;
      show_progress(p + 1, plies + 1);
      const SearchOutcome outcome = search_position(options.limits);
      progress.searched++;
      counts.searched++;
      show_progress(p + 1, plies + 1);
      if (outcome.searched && outcome.has_score) {
        has[p] = true;
        evaluation[p] = white_evaluation(outcome.score, side);
      }
      if (outcome.has_move) best[p] = move_name(outcome.move);
      better[p] = line_names(outcome, BETTER_LINE_MOVES);
    } else if (g->stalemate[p]) {
      has[p] = true;  // a draw: 0.00
    }
    if (p == plies) break;
    compact_game_record();
    engine::play_move(g->coordinates[p].c_str());
  }
  g->annotated.has_start_evaluation = has[0];
  g->annotated.start_evaluation = evaluation[0];
  for (size_t i = 0; i < plies; ++i) {
    AnnotatedMove& move = g->annotated.moves[i];
    if (!g->annotate[i]) continue;
    move.annotated = true;
    move.has_evaluation = has[i + 1];
    move.evaluation = evaluation[i + 1];
    move.best = best[i];
    // a mating move is never a mistake; a position without a score is not judged
    if (has[i] && has[i + 1] && !g->mated[i + 1]) move.judgement = judge_move(evaluation[i], evaluation[i + 1], move.mover);
    // the better line after a mistake or a blunder
    if ((move.judgement == Judgement::mistake || move.judgement == Judgement::blunder) && !better[i].empty() &&
        better[i][0] != move.san)
      move.better_line = better[i];
    counts.judged[static_cast<int>(move.judgement)]++;
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = read_options(argc, argv, &options); status >= 0) return status;
  std::vector<std::string> texts(options.files.size());
  for (size_t f = 0; f < options.files.size(); ++f)
    if (!read_input_file(PROGRAM, options.files[f], &texts[f])) return 1;
  if (!start_engine(PROGRAM, options.engine)) return 1;
  if (options.book && (book_index_file == nullptr || book_index_entries == 0))
    std::fprintf(stderr, "%s: --book: no opening book found (book.dat and book.ind, where vornak finds them): "
                 "every move is annotated\n", PROGRAM);

  // every game read and checked first, so that the progress knows the work
  std::vector<PlannedGame> games;
  for (size_t f = 0; f < options.files.size(); ++f) {
    PgnReader reader(texts[f]);
    PlannedGame g;
    g.file = options.files[f];
    int number = 0;
    while (reader.next(&g.pgn)) {
      g.number = ++number;
      std::string why;
      if (plan_game(&g, options, &why)) {
        for (const AnnotatedMove& m : g.annotated.moves) g.coordinates.push_back(m.coordinate);
        games.push_back(g);
      } else {
        std::fprintf(stderr, "%s: %s: %s: the game is left out\n", PROGRAM, game_label(g).c_str(), why.c_str());
      }
      g = PlannedGame{};
      g.file = options.files[f];
    }
    if (number == 0) std::fprintf(stderr, "%s: %s: no games in the file\n", PROGRAM, options.files[f].c_str());
  }
  if (games.empty()) {
    std::fprintf(stderr, "%s: no game to annotate\n", PROGRAM);
    engine::shut_down();
    return 1;
  }

  progress.terminal = standard_error_is_terminal();
  progress.games = games.size();
  for (const PlannedGame& g : games) progress.searches += static_cast<size_t>(std::count(g.search.begin(), g.search.end(), true));
  progress.start_ms = clock_ms();
  const std::string annotator = std::string(engine::ENGINE_NAME);
  std::string pgn;
  for (PlannedGame& g : games) {
    progress.game++;
    const int64_t start = clock_ms();
    const GameCounts counts = annotate_game(&g, options);
    pgn += annotated_pgn(g.pgn, g.annotated, annotator);
    end_progress_line();
    if (!progress.terminal || progress.game == progress.games)
      std::fprintf(stderr, "%s: %s: %d positions searched, %s, %s, %s, %.1f s\n", PROGRAM, game_label(g).c_str(),
                   counts.searched, counted(counts.judged[1], "inaccuracy", "inaccuracies").c_str(),
                   counted(counts.judged[2], "mistake", "mistakes").c_str(),
                   counted(counts.judged[3], "blunder", "blunders").c_str(),
                   static_cast<double>(clock_ms() - start) / 1000);
  }
  engine::shut_down();

  bool written = true;
  if (options.output.empty()) {
    written = std::fwrite(pgn.data(), 1, pgn.size(), stdout) == pgn.size() && std::fflush(stdout) == 0;
    if (!written) std::fprintf(stderr, "%s: standard output cannot be written\n", PROGRAM);
  } else {
    written = write_output_file(PROGRAM, options.output, pgn);
  }
  if (!options.html.empty()) {
    std::vector<ReportGame> report;
    for (const PlannedGame& g : games) report.push_back(ReportGame{&g.pgn, &g.annotated});
    written = write_output_file(PROGRAM, options.html, report_html(report, annotator)) && written;
  }
  // games left out were named: the others are written, as the book builder
  // writes the book of the games it could read
  return written ? 0 : 1;
}
