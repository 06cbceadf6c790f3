// vornak-book: builds the opening book files book.dat and book.ind from
// games in PGN.
//
//   vornak-book [options] OUT_DIR GAMES.pgn...
//
// The old book in OUT_DIR is replaced only by a complete new one: both files
// are written beside it under temporary names and renamed over it at the
// end; a run that fails or finds no position leaves it as it was.
//
// Every game is replayed with the engine's own move generator. Each
// position reached within the first plies of a game counts that game once,
// with its result and the ratings of its players, and is written as one
// record keyed by hash_hi, as the engine looks it up.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/rays.h"
#include "book/book.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "book_builder.h"
#include "pgn_reader.h"
#include "platform/version.h"
#include "search/game.h"
#include "search/search.h"

namespace {

constexpr int DEFAULT_PLY_LIMIT = 40;
constexpr int MAX_PLY_LIMIT = 400;  // the game record holds a game of 400 plies
constexpr long DEFAULT_MIN_GAMES = 1;
constexpr long DEFAULT_RATING = 2000;
// The averages are stored in 16 bits, and 65535 is the largest value these hold, so ratings within
// this bound average to a number that still fits.
constexpr long MAX_RATING = 65535;
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct Options {
  int ply_limit = DEFAULT_PLY_LIMIT;
  long min_games = DEFAULT_MIN_GAMES;
  long default_rating = DEFAULT_RATING;
  std::string out_dir;
  std::vector<std::string> inputs;
};

// A position: both key words and the side to move.
struct PositionKey {
  // Only hi goes into the book, as the record's key. lo and side keep positions apart while games
  // are counted, so two positions that share hi have separate statistics until write picks one of
  // them.
  uint32_t hi, lo;
  uint8_t side;
  bool operator==(const PositionKey& o) const { return hi == o.hi && lo == o.lo && side == o.side; }
};
// The multiplication spreads the key words over the upper bits, and the shift brings those down to
// the low ones.
struct PositionKeyHash {
  size_t operator()(const PositionKey& k) const {
    uint64_t v = (uint64_t(k.hi) << 32 | k.lo) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(v ^ (v >> 29) ^ k.side);
  }
};

// The ratings are kept as sums and divided by games() only when the record is written, so no
// rounding builds up from game to game.
struct PositionStats {
  uint32_t white_wins = 0, black_wins = 0, draws = 0;
  uint64_t white_rating_sum = 0, black_rating_sum = 0;
  uint64_t games() const { return uint64_t(white_wins) + black_wins + draws; }
};

enum class Result { WHITE_WINS, BLACK_WINS, DRAW, NONE };

// unfinished is a part of skipped, not an addition to it: with 100 games, 7 skipped and 3
// unfinished, 93 were counted and 4 were refused with a warning.
struct Totals {
  size_t games = 0, skipped = 0, unfinished = 0;
};

void usage(FILE* out) {
  std::fprintf(out,
               "usage: vornak-book [options] OUT_DIR GAMES.pgn...\n"
               "Builds the opening book files book.dat and book.ind in OUT_DIR.\n"
               "  -p, --plies N           use the positions of the first N plies of each game"
               " (default %d, at most %d)\n"
               "  -m, --min-games N       keep only positions played in at least N games (default %ld)\n"
               "  -r, --default-rating N  rating of a player whose WhiteElo/BlackElo tag is missing\n"
               "                          or not a number from 1 to %ld (default %ld)\n"
               "  -h, --help              show this text\n"
               "      --version           show the version\n",
               DEFAULT_PLY_LIMIT, MAX_PLY_LIMIT, DEFAULT_MIN_GAMES, MAX_RATING, DEFAULT_RATING);
}

// A whole decimal number within [low, high], else false.
bool parse_number(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  // strtol sets errno on overflow but does not reset it on success, hence the 0 above. A character
  // left at end is trailing text: "40x" stops at the x and is refused.
  if (end == text || *end != '\0' || errno != 0 || v < low || v > high) return false;
  *out = v;
  return true;
}

// What the command line asks for.
enum class Parsed { build, done, refused };  // done: --help or --version printed

Parsed parse_options(int argc, char** argv, Options* o) {
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
    std::string a = argv[i];
    if (a == "--") {
      i++;
      break;
    }
    if (a == "-h" || a == "--help") {
      usage(stdout);
      return Parsed::done;
    }
    if (a == "--version") {
      std::printf("vornak-book %s\n", VORNAK_VERSION);
      return Parsed::done;
    }
    bool plies = a == "-p" || a == "--plies", min = a == "-m" || a == "--min-games",
         rating = a == "-r" || a == "--default-rating";
    if (!plies && !min && !rating) {
      std::fprintf(stderr, "vornak-book: unknown option %s\n"
                   "usage: vornak-book [options] OUT_DIR GAMES.pgn... (--help: the options)\n", a.c_str());
      return Parsed::refused;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "vornak-book: %s needs a number\n", a.c_str());
      return Parsed::refused;
    }
    long v;
    const char* text = argv[++i];
    if (plies && parse_number(text, 1, MAX_PLY_LIMIT, &v)) {
      o->ply_limit = static_cast<int>(v);
    } else if (min && parse_number(text, 1, UINT32_MAX, &v)) {
      o->min_games = v;
    } else if (rating && parse_number(text, 1, MAX_RATING, &v)) {
      o->default_rating = v;
    } else {
      std::fprintf(stderr, "vornak-book: %s %s: not a number in range\n", a.c_str(), text);
      return Parsed::refused;
    }
  }
  if (argc - i < 2) {
    usage(stderr);
    return Parsed::refused;
  }
  o->out_dir = argv[i++];
  if (o->out_dir.empty()) {
    std::fprintf(stderr, "vornak-book: the output folder is an empty name\n");
    return Parsed::refused;
  }
  for (; i < argc; i++) o->inputs.push_back(argv[i]);
  return Parsed::build;
}

bool read_file(const std::string& name, std::string* text) {
  FILE* f = open_file(name.c_str(), READ_BINARY);
  if (f == nullptr) return false;
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

Result result_of(const PgnGame& game) {
  const std::string* tag = game.tag("Result");
  // The Result tag goes before the marker at the end of the moves, which is used only when the tag
  // is missing, empty or "*".
  const std::string& r = tag != nullptr && *tag != "*" && !tag->empty() ? *tag : game.termination;
  if (r == "1-0") return Result::WHITE_WINS;
  if (r == "0-1") return Result::BLACK_WINS;
  if (r == "1/2-1/2") return Result::DRAW;
  return Result::NONE;
}

// The rating in a WhiteElo/BlackElo tag, or the default.
uint64_t rating_of(const PgnGame& game, const char* name, long fallback) {
  const std::string* tag = game.tag(name);
  long v;
  if (tag == nullptr) return static_cast<uint64_t>(fallback);
  // Spaces around the number are removed: " 2450 " gives 2450. A tag of spaces alone becomes
  // empty, which parse_number refuses, so the default is used.
  std::string text = *tag;
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return parse_number(text.c_str(), 1, MAX_RATING, &v) ? static_cast<uint64_t>(v)
                                                        : static_cast<uint64_t>(fallback);
}

// "12.Nf3" or "12...Nf3" for the move at index i of a game whose first
// move was made by first_side.
std::string move_label(const PgnGame& game, size_t i, int first_side) {
  // half counts plies from White's first move, so a game that Black starts is shifted by one: its
  // index 0 gives half 1 and "1...", its index 1 gives half 2 and "2.". The numbers start at 1
  // whatever move number a FEN tag holds.
  size_t half = i + (first_side == BLACK ? 1 : 0);
  std::string label = std::to_string(half / 2 + 1) + (half % 2 == 0 ? "." : "...");
  return label + game.moves[i];
}

class BookBuilder {
 public:
  explicit BookBuilder(const Options& o) : options_(o) {}

  // Replays the games of one PGN text and adds their positions.
  void add_games(const std::string& file, const std::string& text) {
    PgnReader reader(text);
    PgnGame game;
    size_t number = 0;
    while (reader.next(&game)) {
      number++;
      totals_.games++;
      add_game(file, number, game);
    }
  }

  // Writes book.dat and book.ind: both beside their old files under
  // temporary names, and renamed over them only when both are complete.
  // False (with a message, the old book left as it was) when there is no
  // position to write or a file cannot be written.
  bool write(size_t* written, size_t* dropped) {
    std::vector<std::pair<PositionKey, PositionStats>> kept;
    for (const auto& p : positions_)
      if (p.second.games() >= static_cast<uint64_t>(options_.min_games)) kept.push_back(p);
    // One record per key: the position with the most games wins.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
      if (a.first.hi != b.first.hi) return a.first.hi < b.first.hi;
      if (a.second.games() != b.second.games()) return a.second.games() > b.second.games();
      if (a.first.side != b.first.side) return a.first.side < b.first.side;
      return a.first.lo < b.first.lo;
    });
    std::vector<uint8_t> data, index;
    *dropped = 0;
    uint32_t count = 0;
    for (size_t i = 0; i < kept.size(); i++) {
      if (i > 0 && kept[i].first.hi == kept[i - 1].first.hi) {
        ++*dropped;
        continue;
      }
      const PositionStats& s = kept[i].second;
      uint64_t g = s.games();
      BookRecord r;
      r.key = kept[i].first.hi;
      r.white_wins = s.white_wins;
      r.black_wins = s.black_wins;
      r.draws = s.draws;
      r.white_rating = static_cast<uint16_t>((s.white_rating_sum + g / 2) / g);
      r.black_rating = static_cast<uint16_t>((s.black_rating_sum + g / 2) / g);
      r.side_to_move = kept[i].first.side;
      uint8_t record[BOOK_DATA_RECORD_SIZE], entry[BOOK_INDEX_RECORD_SIZE];
      encode_book_record(record, r);
      encode_book_index(entry, r.key, count++);
      data.insert(data.end(), record, record + sizeof record);
      index.insert(index.end(), entry, entry + sizeof entry);
    }
    *written = count;
    if (count == 0) {
      std::fprintf(stderr, "vornak-book: no position to write; the book in %s is left as it was\n",
                   options_.out_dir.c_str());
      return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.out_dir, ec);
    const std::string data_name = options_.out_dir + "/book.dat", index_name = options_.out_dir + "/book.ind";
    NewFile data_file, index_file;
    const bool complete = write_whole(&data_file, data_name, data) && write_whole(&index_file, index_name, index);
    // The two renames cannot be one step: the old files get second names
    // first, so that a kill between the renames still leaves the old book
    // whole (under those names); they go once both new files are in place.
    std::string data_kept, index_kept;
    const bool old_kept = complete && keep_old_file(data_name, &data_kept) && keep_old_file(index_name, &index_kept);
    const bool data_placed = old_kept && put_new_file_in_place(&data_file, true);
    const bool placed = data_placed && put_new_file_in_place(&index_file, true);
    if (placed) {
      for (const std::string& name : {data_kept, index_kept})
        if (!name.empty() && !remove_file(name.c_str()))
          std::fprintf(stderr, "vornak-book: warning: the old %s cannot be removed: %s\n", name.c_str(),
                       file_error_text());
    } else {
      restore_old_file(data_name, data_kept, data_placed);
      restore_old_file(index_name, index_kept, false);
      std::fprintf(stderr, "vornak-book: cannot write the book in %s: %s; the old book is left as it was\n",
                   options_.out_dir.c_str(), file_error_text());
      discard_new_file(&data_file);
      discard_new_file(&index_file);
    }
    return placed;
  }

  const Totals& totals() const { return totals_; }

 private:
  // Gives the old file of that name a second name, name.old (or the first
  // free name.old.N), in *kept; "" when there is no old file. False when it
  // cannot be done.
  bool keep_old_file(const std::string& name, std::string* kept) {
    kept->clear();
    if (!path_exists(name.c_str())) return true;
    for (int n = 0; n < 100; ++n) {
      const std::string backup = name + ".old" + (n == 0 ? "" : "." + std::to_string(n));
      bool still_at_name = false;
      const KeepResult result = keep_file_as(name.c_str(), backup.c_str(), &still_at_name);
      if (result == KeepResult::backup_exists) continue;
      if (result == KeepResult::failed) return false;
      *kept = backup;
      still_at_name_ = still_at_name;
      return true;
    }
    return false;
  }

  // After a failure: the old file back under its name alone (its second
  // name gone; a new file put in its place taken out again).
  void restore_old_file(const std::string& name, const std::string& kept, bool replaced) const {
    if (kept.empty()) {
      if (replaced) remove_file(name.c_str());
    } else if (replaced || !still_at_name_) {
      replace_file(kept.c_str(), name.c_str());
    } else {
      remove_file(kept.c_str());
    }
  }

  // The bytes written to a new file beside name, flushed and closed (not yet renamed).
  static bool write_whole(NewFile* file, const std::string& name, const std::vector<uint8_t>& bytes) {
    return begin_new_file(file, name.c_str(), false) && write_new_file(file, bytes.data(), bytes.size()) &&
           finish_new_file(file);
  }

  void skip(const std::string& file, size_t number, const std::string& why) {
    std::fprintf(stderr, "vornak-book: warning: %s: game %zu: %s; game skipped\n", file.c_str(),
                 number, why.c_str());
    totals_.skipped++;
  }

  // Collects the positions first and changes positions_ only after the last move has been
  // replayed, so a game refused halfway adds nothing to the statistics.
  void add_game(const std::string& file, size_t number, const PgnGame& game) {
    const std::string* fen = game.tag("FEN");
    if (!set_position_from_fen(fen != nullptr ? fen->c_str() : START_FEN)) {
      skip(file, number, "unreadable FEN tag");
      return;
    }
    // the side to move could take the king: no game starts there
    if (in_check(side_to_move ^ 1)) {
      skip(file, number, "FEN tag with the side not to move in check");
      return;
    }
    int side = side_to_move, first_side = side;
    // Checked only after the position is set up, because the label of the move needs the side that
    // moved first.
    if (!game.error.empty()) {
      std::string where = game.error_move == 0
                              ? "before the first move"
                              : "after move " + move_label(game, game.error_move - 1, first_side);
      skip(file, number, game.error + " " + where);
      return;
    }
    Result result = result_of(game);
    if (result == Result::NONE) {
      totals_.skipped++;
      totals_.unfinished++;
      return;
    }

    // replay, collecting each position once per game
    std::vector<PositionKey> seen;
    // Moves beyond the limit are not looked up, so an illegal move there does not cost the game.
    size_t plies = std::min(game.moves.size(), static_cast<size_t>(options_.ply_limit));
    for (size_t i = 0; i < plies; i++) {
      MoveEntry move;
      SanStatus status = find_san_move(game.moves[i], side, &move);
      if (status != SanStatus::OK) {
        const char* why = status == SanStatus::UNREADABLE  ? "is unreadable"
                          : status == SanStatus::AMBIGUOUS ? "is ambiguous"
                                                           : "is illegal";
        skip(file, number, "move " + move_label(game, i, first_side) + " " + why);
        return;
      }
      make_move(side, move);
      side ^= 1;
      // The key is taken after the move, with the side now to move; the position a game starts
      // from is not recorded unless the play returns to it.
      PositionKey key{hash_hi, hash_lo, static_cast<uint8_t>(side)};
      if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    }

    uint64_t white_rating = rating_of(game, "WhiteElo", options_.default_rating);
    uint64_t black_rating = rating_of(game, "BlackElo", options_.default_rating);
    for (const PositionKey& key : seen) {
      PositionStats& s = positions_[key];
      if (result == Result::WHITE_WINS) s.white_wins++;
      if (result == Result::BLACK_WINS) s.black_wins++;
      if (result == Result::DRAW) s.draws++;
      s.white_rating_sum += white_rating;
      s.black_rating_sum += black_rating;
    }
  }

  Options options_;
  Totals totals_;
  bool still_at_name_ = true;  // the old files kept stay under their names too (hard links)
  std::unordered_map<PositionKey, PositionStats, PositionKeyHash> positions_;
};

}  // namespace

// The ray tables for one run: made unless a caller (a test, a fuzz target)
// has them already, and then released again.
struct RayTables {
  bool own = next_square_empty == nullptr;
  bool ready = !own || init_ray_tables();
  ~RayTables() {
    if (own && ready) free_ray_tables();
  }
};

int run_book_builder(int argc, char** argv) {
  Options options;
  const Parsed parsed = parse_options(argc, argv, &options);
  if (parsed != Parsed::build) return parsed == Parsed::done ? 0 : 2;

  init_position_tables();
  const RayTables rays;
  if (!rays.ready) {
    std::fprintf(stderr, "vornak-book: out of memory\n");
    return 1;
  }
  new_game();
  ply = 1;
  ply_first_move[1] = 0;
  BookBuilder builder(options);
  for (const std::string& file : options.inputs) {
    std::string text;
    if (!read_file(file, &text)) {
      std::fprintf(stderr, "vornak-book: cannot read %s: %s; the book is left as it was\n", file.c_str(),
                   std::strerror(errno));
      return 1;
    }
    builder.add_games(file, text);
  }
  size_t written = 0, dropped = 0;
  if (!builder.write(&written, &dropped)) return 1;
  const Totals& t = builder.totals();
  std::printf(
      "vornak-book: %zu games read, %zu skipped (%zu without a result), %zu positions written, "
      "%zu dropped for a shared key\n",
      t.games, t.skipped, t.unfinished, written, dropped);
  return 0;
}

#ifndef VORNAK_BOOK_BUILDER_NO_MAIN
int main(int argc, char** argv) { return run_book_builder(argc, argv); }
#endif
