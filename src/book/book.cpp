#include "book/book.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/version.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/search.h"

BookMove book_moves[BOOK_MOVES_SIZE + 1];
const char version_text[] = VORNAK_EDITION " v" VORNAK_VERSION;
uint8_t book_enabled;
uint8_t book_allowed = 1;
FILE* book_data_file;
FILE* book_index_file;
uint32_t book_index_entries;
int16_t rating_difference_table[101];
int16_t book_move_count;

namespace {

// Check window and weighting constants.
constexpr int16_t CHECK_WINDOW = 150;        // half width of the check search window around the root score
constexpr int16_t CHECK_FLOOR_MARGIN = 75;   // floors of the check search below the root score
constexpr int16_t SOUND_CHECK = -20;         // a candidate at least this good makes the set sound
constexpr int16_t BAD_CHECK = -55;           // below this a sound set drops c2c4
constexpr int16_t WEIGHT_BASE = 100;         // weight of a move at the average performance
constexpr int16_t WEIGHT_MAX = 200;
constexpr int16_t GOOD_CHECK = 20;           // checks above this earn a bonus
constexpr int16_t VERY_GOOD_CHECK = 40;
constexpr int16_t GOOD_CHECK_BONUS = 10;     // granted while the weight is below 90
constexpr int16_t VERY_GOOD_CHECK_BONUS = 20;  // granted while the weight is below 80
constexpr int RARE_MOVE_SHARE = 100;         // a move in fewer than 1/100 of the games gets no weight

// Marks of the current root.
struct BookRoot {
  bool sound;  // some candidate checked at SOUND_CHECK or better
};
BookRoot root;

uint32_t read_u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void write_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void write_u16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Reads n bytes at offset; false when the file is missing or too short.
bool read_at(FILE* file, uint64_t offset, uint8_t* out, size_t n) {
  if (file == nullptr || offset > static_cast<uint64_t>(LONG_MAX)) return false;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(out, 1, n, file) == n;
}

// Wins and losses of the side that made the candidate move.
void mover_results(const BookMove& c, int side, uint32_t* wins, uint32_t* losses) {
  *wins = side == WHITE ? c.white_wins : c.black_wins;
  *losses = side == WHITE ? c.black_wins : c.white_wins;
}

// Score percentage of the mover, 0..100 (games is never below wins + draws).
unsigned score_percentage(uint64_t wins, uint64_t draws, uint64_t games) {
  return static_cast<unsigned>(((wins * 2 + draws) * 50) / games);
}

uint64_t total_games() {
  uint64_t g = 0;
  for (int i = 1; i <= book_move_count; i++) g += book_moves[i].games;
  return g == 0 ? 1 : g;
}

void swap_moves(int i, int j) {
  BookMove t = book_moves[i];
  book_moves[i] = book_moves[j];
  book_moves[j] = t;
}

}  // namespace

void encode_book_index(uint8_t out[BOOK_INDEX_RECORD_SIZE], uint32_t key, uint32_t number) {
  write_u32(out, key);
  write_u32(out + 4, number);
}

void encode_book_record(uint8_t out[BOOK_DATA_RECORD_SIZE], const BookRecord& record) {
  write_u32(out, record.key);
  write_u32(out + 4, record.white_wins);
  write_u32(out + 8, record.black_wins);
  write_u32(out + 12, record.draws);
  write_u16(out + 16, record.white_rating);
  write_u16(out + 18, record.black_rating);
  write_u16(out + 20, record.side_to_move);
  write_u16(out + 22, 0);
}

BookRecord decode_book_record(const uint8_t in[BOOK_DATA_RECORD_SIZE]) {
  BookRecord r;
  r.key = read_u32(in);
  r.white_wins = read_u32(in + 4);
  r.black_wins = read_u32(in + 8);
  r.draws = read_u32(in + 12);
  r.white_rating = read_u16(in + 16);
  r.black_rating = read_u16(in + 18);
  r.side_to_move = read_u16(in + 20);
  return r;
}

bool check_book_files(FILE* data, FILE* index, uint32_t* entries, char* reason, size_t reason_size) {
  *entries = 0;
  const int64_t data_length = open_file_length(data), index_length = open_file_length(index);
  if (data_length < 0 || index_length < 0) {
    std::snprintf(reason, reason_size, "its length cannot be read");
    return false;
  }
  if (data_length % BOOK_DATA_RECORD_SIZE != 0) {
    std::snprintf(reason, reason_size, "book.dat is %lld bytes long, not a whole number of %d-byte records",
                  static_cast<long long>(data_length), BOOK_DATA_RECORD_SIZE);
    return false;
  }
  if (index_length % BOOK_INDEX_RECORD_SIZE != 0) {
    std::snprintf(reason, reason_size, "book.ind is %lld bytes long, not a whole number of %d-byte entries",
                  static_cast<long long>(index_length), BOOK_INDEX_RECORD_SIZE);
    return false;
  }
  const int64_t count = index_length / BOOK_INDEX_RECORD_SIZE, records = data_length / BOOK_DATA_RECORD_SIZE;
  if (count > static_cast<int64_t>(UINT32_MAX)) {
    std::snprintf(reason, reason_size, "book.ind has more than %u entries", UINT32_MAX);
    return false;
  }
  // the index in order: every entry when it is short enough, else pairs of
  // neighbours at spread places
  const bool whole = count <= BOOK_FULL_CHECK_ENTRIES;
  const int64_t pairs = whole ? count - 1 : BOOK_CHECKED_PLACES;
  constexpr int CHUNK = 4096;
  static uint8_t chunk[(CHUNK + 1) * BOOK_INDEX_RECORD_SIZE];
  for (int64_t done = 0; done < pairs;) {
    const int64_t at = whole ? done : done * (count - 2) / (pairs - 1);
    const int64_t run = whole ? std::min<int64_t>(CHUNK, pairs - done) : 1;
    if (!read_at(index, static_cast<uint64_t>(at) * BOOK_INDEX_RECORD_SIZE, chunk,
                 static_cast<size_t>(run + 1) * BOOK_INDEX_RECORD_SIZE)) {
      std::snprintf(reason, reason_size, "book.ind cannot be read");
      return false;
    }
    for (int64_t i = 0; i < run; ++i)
      if (read_u32(chunk + (i + 1) * BOOK_INDEX_RECORD_SIZE) < read_u32(chunk + i * BOOK_INDEX_RECORD_SIZE)) {
        std::snprintf(reason, reason_size, "book.ind is not sorted (entry %lld)", static_cast<long long>(at + i + 1));
        return false;
      }
    done += run;
  }
  // record numbers inside book.dat, and the records' keys those of their entries
  const int64_t samples = count < BOOK_CHECKED_PLACES ? count : BOOK_CHECKED_PLACES;
  for (int64_t p = 0; p < samples; ++p) {
    const int64_t at = samples == count ? p : p * (count - 1) / (samples - 1);
    uint8_t entry[BOOK_INDEX_RECORD_SIZE], record[BOOK_DATA_RECORD_SIZE];
    if (!read_at(index, static_cast<uint64_t>(at) * BOOK_INDEX_RECORD_SIZE, entry, sizeof entry)) {
      std::snprintf(reason, reason_size, "book.ind cannot be read");
      return false;
    }
    const uint32_t number = read_u32(entry + 4);
    if (number >= records) {
      std::snprintf(reason, reason_size, "book.ind entry %lld names record %u, book.dat has %lld",
                    static_cast<long long>(at), number, static_cast<long long>(records));
      return false;
    }
    if (!read_at(data, static_cast<uint64_t>(number) * BOOK_DATA_RECORD_SIZE, record, sizeof record)) {
      std::snprintf(reason, reason_size, "book.dat cannot be read");
      return false;
    }
    if (read_u32(record) != read_u32(entry)) {
      std::snprintf(reason, reason_size, "book.ind entry %lld and its record %u have different keys",
                    static_cast<long long>(at), number);
      return false;
    }
  }
  *entries = static_cast<uint32_t>(count);
  return true;
}

void clear_book_moves() {
  for (BookMove& c : book_moves) {
    c = BookMove{};
    c.check = BOOK_NO_CHECK;
  }
  book_move_count = 0;
  root.sound = false;
}

bool book_may_be_asked(int mode) {
  if (iteration_depth != 0 || game_ply >= BOOK_PLY_LIMIT) return false;
  // the book holds standard games: a Chess960 game never asks it
  if (!book_allowed || !book_enabled || chess960) return false;
  if (analyze_mode && mode != 3) return false;
  // Past the first two plies only while the game is still in the book.
  if (game_ply < 3) return true;
  return game_record[game_ply - 1].book_flag != 0 || game_record[game_ply - 2].book_flag != 0;
}

int book_probe(int from, int to, int k, int side) {
  if (k < 0 || k >= BOOK_MOVES_SIZE) return 0;

  // binary search of the index
  int64_t lo = 0, hi = static_cast<int64_t>(book_index_entries) - 1;
  bool found = false;
  uint32_t number = 0;
  while (lo <= hi) {
    int64_t mid = (lo + hi) / 2;
    uint8_t entry[BOOK_INDEX_RECORD_SIZE];
    if (!read_at(book_index_file, static_cast<uint64_t>(mid) * BOOK_INDEX_RECORD_SIZE, entry,
                 sizeof entry))
      return 0;
    uint32_t key = read_u32(entry);
    if (key == hash_hi) {
      number = read_u32(entry + 4);
      found = true;
      break;
    }
    if (hash_hi > key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (!found) return 0;

  // the record, which must describe this position with the other side to move
  uint8_t bytes[BOOK_DATA_RECORD_SIZE];
  if (!read_at(book_data_file, static_cast<uint64_t>(number) * BOOK_DATA_RECORD_SIZE, bytes,
               sizeof bytes))
    return 0;
  BookRecord r = decode_book_record(bytes);
  if (r.key != hash_hi || r.side_to_move != (side ^ 1)) return 0;

  // A sum that does not fit the games field only comes from a damaged file.
  uint64_t games = uint64_t(r.white_wins) + r.black_wins + r.draws;
  if (games == 0 || games > UINT32_MAX) return 0;

  BookMove& c = book_moves[k + 1];
  c = BookMove{};
  c.move = move_word(from, to);
  c.white_wins = r.white_wins;
  c.black_wins = r.black_wins;
  c.draws = r.draws;
  c.games = static_cast<uint32_t>(games);
  c.player_rating = side == WHITE ? r.white_rating : r.black_rating;
  c.opponent_rating = side == WHITE ? r.black_rating : r.white_rating;
  uint32_t wins, losses;
  mover_results(c, side, &wins, &losses);
  unsigned p = score_percentage(wins, c.draws, games);
  // computed signed and floored at 0: kept in 16 bits, a low result against
  // opponents rated below 874 would wrap to about 65000 and make a move that
  // lost every game the favourite
  const int performance = rating_difference_table[p] + c.opponent_rating;
  c.performance = static_cast<uint16_t>(performance < 0 ? 0 : performance);
  c.chosen = 0;
  c.check = BOOK_NO_CHECK;
  c.weight = 0;
  return 1;
}

void note_book_check(int16_t check) {
  if (book_move_count >= BOOK_MOVES_SIZE) return;
  book_move_count++;
  book_moves[book_move_count].check = check;
  if (check >= SOUND_CHECK) root.sound = true;
}

int ask_book(MoveEntry& entry, int side, int mode, int16_t root_eval, int horizon) {
  if (!book_may_be_asked(mode)) return 0;
  if (!book_probe(entry.from, entry.to, book_move_count, side)) return 0;

  // check: a quiescence-level search of the move in a window around the root score
  floor_odd = static_cast<int16_t>(root_eval - CHECK_FLOOR_MARGIN);
  floor_even = static_cast<int16_t>(-CHECK_FLOOR_MARGIN - root_eval);
  null_reduction = selectivity == 2 ? 3 : 2;
  extension_horizon = static_cast<int8_t>(horizon);  // iteration 0 plus the horizon increment
  root_move = &entry;
  ply = 2;
  int16_t v = static_cast<int16_t>(-search(side ^ 1, 0, static_cast<int16_t>(-(root_eval + CHECK_WINDOW)),
                                           static_cast<int16_t>(-(root_eval - CHECK_WINDOW)), 0));
  ply = 1;
  note_book_check(static_cast<int16_t>(v - root_eval));
  return 1;
}

int32_t weigh_book_moves() {
  uint64_t g = total_games();
  uint64_t weighted = 0;
  for (int i = 1; i <= book_move_count; i++)
    weighted += uint64_t(book_moves[i].games) * book_moves[i].performance;
  int64_t average = static_cast<int64_t>(weighted / g);

  int32_t total = 0;
  for (int i = 1; i <= book_move_count; i++) {
    BookMove& c = book_moves[i];
    if (c.games < g / RARE_MOVE_SHARE) {
      c.weight = 0;
      continue;
    }
    int64_t w;
    if (c.check < BAD_CHECK && c.move == move_word(10, 26) && root.sound) {
      w = 0;
    } else {
      int64_t x = (c.check < 0 ? c.check : 0) - average + WEIGHT_BASE + c.performance;
      if (x < 0) x = 0;
      if (x > WEIGHT_MAX) x = WEIGHT_MAX;
      w = x * c.games / static_cast<int64_t>(g);
    }
    if (c.check < SOUND_CHECK && root.sound)
      w /= 2;
    else if (c.check > VERY_GOOD_CHECK && w < 80)
      w += VERY_GOOD_CHECK_BONUS;
    else if (c.check > GOOD_CHECK && w < 90)
      w += GOOD_CHECK_BONUS;
    c.weight = static_cast<int16_t>(w);
    total += c.weight;
  }

  for (int i = 1; i <= book_move_count; i++)
    for (int j = i + 1; j <= book_move_count; j++)
      if (book_moves[i].weight < book_moves[j].weight) swap_moves(i, j);
  return total < 1 ? 1 : total;
}

void draw_book_move(int32_t r) {
  int32_t sum = 0;
  for (int i = 1; i <= book_move_count; i++) {
    sum += book_moves[i].weight;
    if (sum >= r) {
      book_moves[i].chosen = 1;
      return;
    }
  }
}

void print_book_statistics(int side) {
  const BookMove& c = book_moves[1];
  uint32_t wins, losses;
  mover_results(c, side, &wins, &losses);
  unsigned p = score_percentage(wins, c.draws, c.games == 0 ? 1 : c.games);
  move_to_text(c.move >> 6, c.move & 63, 0);
  std::printf(
      "\tThis position was found in %5llu games.\n"
      "\tSuggested move ( %s ) was played in %5u games by players\n"
      "\twith an average rating of %4d ELO (opponents: %4d ELO).\n"
      "\t%s scores %4u+ %4u= %4u- (= %2d%%, performance %4d ELO).\n"
      "\tVornak (version %s) would play the move with a probability of %2d%%.\n\n",
      static_cast<unsigned long long>(total_games()), move_texts.coordinate, c.games, c.player_rating,
      c.opponent_rating, side == WHITE ? "White" : "Black", wins, c.draws, losses,
      static_cast<int>(p), c.performance, version_text, c.weight);
  std::fflush(stdout);
}

int choose_book_move(int side, int mode) {
  std::srand(static_cast<unsigned>(wall_clock_seconds()));
  int32_t total = weigh_book_moves();
  draw_book_move((std::rand() & 0x7FFF) % total + 1);
  if (mode == 3) {
    print_book_statistics(side);
    return 0;
  }

  // the chosen move first (the heaviest when none was chosen)
  for (int i = 1; i <= book_move_count; i++)
    for (int j = i + 1; j <= book_move_count; j++)
      if (book_moves[i].chosen < book_moves[j].chosen) swap_moves(i, j);

  Move m = book_moves[1].move;
  int first = ply_first_move[1], last = ply_first_move[2] - 1;
  for (int i = first; i <= last; i++)
    move_stack[i].score = move_word(move_stack[i].from, move_stack[i].to) == m ? 1 : -1;
  pick_best(first, last);
  abort_search = 1;
  return m;
}

void mark_book_move() { game_record[game_ply].book_flag = 1; }
