#include "pgn_reader.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/search.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// Characters that may continue a symbol token (move, move number, result).
bool is_symbol_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("_+#=:-/!?", c) != nullptr;
}
bool at_line_start(const std::string& text, size_t pos) { return pos == 0 || text[pos - 1] == '\n'; }

void note_error(PgnGame* game, const char* what) {
  if (!game->error.empty()) return;
  game->error = what;
  game->error_move = game->moves.size();
}

// PieceType of an English piece letter, 0 for anything else.
int piece_of_letter(char c) {
  switch (c) {
    case 'N': return KNIGHT;
    case 'B': return BISHOP;
    case 'R': return ROOK;
    case 'Q': return QUEEN;
    case 'K': return KING;
    default: return NO_PIECE;
  }
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The annotation glyphs written after a move, as their NAGs.
void add_glyph(PgnGame* game, const std::string& glyph) {
  static const char* const GLYPHS[] = {"!", "?", "!!", "??", "!?", "?!"};  // $1 to $6
  for (int i = 0; i < 6; ++i)
    if (glyph == GLYPHS[i]) game->notes.back().nags.push_back(i + 1);
}

}  // namespace

PgnReader::PgnReader(std::string text) : text_(std::move(text)) {
  if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) text_.erase(0, 3);
}

const std::string* PgnGame::tag(const char* name) const {
  for (const auto& t : tags)
    if (t.first == name) return &t.second;
  return nullptr;
}

void PgnReader::skip_to_line_end() {
  while (pos_ < text_.size() && text_[pos_] != '\n') pos_++;
}

// [Name "value"], with \" and \\ escapes in the value.
bool PgnReader::read_tag(PgnGame* game) {
  size_t n = text_.size();
  pos_++;
  while (pos_ < n && is_space(text_[pos_])) pos_++;
  size_t start = pos_;
  while (pos_ < n && is_symbol_char(text_[pos_])) pos_++;
  std::string name = text_.substr(start, pos_ - start);
  while (pos_ < n && is_space(text_[pos_])) pos_++;
  if (name.empty() || pos_ >= n || text_[pos_] != '"') return false;
  pos_++;
  std::string value;
  while (pos_ < n && text_[pos_] != '"' && text_[pos_] != '\n') {
    if (text_[pos_] == '\\' && pos_ + 1 < n) pos_++;
    value += text_[pos_++];
  }
  if (pos_ >= n || text_[pos_] != '"') return false;
  pos_++;
  while (pos_ < n && is_space(text_[pos_]) && text_[pos_] != '\n') pos_++;
  if (pos_ >= n || text_[pos_] != ']') return false;
  pos_++;
  game->tags.emplace_back(name, value);
  return true;
}

// A {comment}: its text goes to the notes of the last move.
bool PgnReader::read_comment(PgnGame* game) {
  size_t end = text_.find('}', pos_);
  if (end == std::string::npos) {
    pos_ = text_.size();
    return false;
  }
  if (game != nullptr) game->notes.back().comments.push_back(trimmed(text_.substr(pos_ + 1, end - pos_ - 1)));
  pos_ = end + 1;
  return true;
}

// Reads a variation with the variations and comments nested in it, kept
// as written in the notes of the last move. A tag at the start of a line
// means the variation was never closed: the reader stops there so that the
// next game is not lost.
bool PgnReader::read_variation(PgnGame* game) {
  const size_t start = pos_;
  int depth = 0;
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if ((c == '[' || c == '%') && at_line_start(text_, pos_)) {
      if (c == '[') return false;
      skip_to_line_end();
    } else if (c == '{') {
      if (!read_comment(nullptr)) return false;
    } else if (c == ';') {
      skip_to_line_end();
    } else {
      pos_++;
      if (c == '(') depth++;
      if (c == ')' && --depth == 0) {
        game->notes.back().variations.push_back(text_.substr(start, pos_ - start));
        return true;
      }
    }
  }
  return false;
}

bool PgnReader::next(PgnGame* game) {
  *game = PgnGame{};
  bool started = false, in_moves = false;
  size_t n = text_.size();
  while (pos_ < n) {
    char c = text_[pos_];
    if (is_space(c)) {
      pos_++;
    } else if (c == '%' && at_line_start(text_, pos_)) {
      skip_to_line_end();
    } else if (c == '[') {
      if (in_moves) return true;  // the next game's tags: this one had no termination marker
      started = true;
      if (!read_tag(game)) {
        note_error(game, "an unreadable tag");
        skip_to_line_end();
      }
    } else {
      started = in_moves = true;
      if (c == '{') {
        if (!read_comment(game)) note_error(game, "an unterminated comment");
      } else if (c == ';') {
        const size_t start = pos_ + 1;
        skip_to_line_end();
        game->notes.back().comments.push_back(trimmed(text_.substr(start, pos_ - start)));
      } else if (c == '(') {
        if (!read_variation(game)) note_error(game, "an unterminated variation");
      } else if (c == '$') {
        const size_t start = ++pos_;
        while (pos_ < n && is_digit(text_[pos_])) pos_++;
        if (pos_ > start && pos_ - start < 4) game->notes.back().nags.push_back(std::atoi(text_.c_str() + start));
      } else if (c == '!' || c == '?') {
        const size_t start = pos_;
        while (pos_ < n && (text_[pos_] == '!' || text_[pos_] == '?')) pos_++;
        add_glyph(game, text_.substr(start, pos_ - start));
      } else if (c == '.') {
        pos_++;
      } else if (c == '*') {
        pos_++;
        game->termination = "*";
        return true;
      } else if (std::isalnum(static_cast<unsigned char>(c))) {
        size_t start = pos_;
        while (pos_ < n && is_symbol_char(text_[pos_])) pos_++;
        std::string token = text_.substr(start, pos_ - start);
        if (token == "1-0" || token == "0-1" || token == "1/2-1/2") {
          game->termination = token;
          return true;
        }
        bool number = true;
        for (char d : token) number = number && is_digit(d);
        if (number) continue;  // a move number; its periods are skipped on their own
        size_t glyph = token.size();
        while (glyph > 0 && (token[glyph - 1] == '!' || token[glyph - 1] == '?')) glyph--;
        game->moves.push_back(token.substr(0, glyph));
        game->notes.emplace_back();
        add_glyph(game, token.substr(glyph));
      } else {
        note_error(game, c == ')' ? "an unmatched ')'" : "an unexpected character");
        pos_++;
      }
    }
  }
  return started;
}

SanStatus find_san_move(const std::string& text, int side, MoveEntry* move) {
  std::string s = text;
  while (!s.empty() && std::strchr("+#!?", s.back()) != nullptr) s.pop_back();

  // parse: castling, or piece, origin hints, destination and promotion
  int castling = 0;  // 1 king side, 2 queen side
  if (s == "O-O" || s == "0-0") castling = 1;
  if (s == "O-O-O" || s == "0-0-0") castling = 2;
  int type = PAWN, promotion = 0, from_file = -1, from_rank = -1, to = -1;
  if (castling == 0) {
    size_t first = 0, end = s.size();
    if (end > 0 && piece_of_letter(s[0]) != NO_PIECE) {
      type = piece_of_letter(s[0]);
      first = 1;
    }
    if (type == PAWN && end >= 3) {
      char p = s[end - 1], before = s[end - 2];
      int piece = before == '=' ? piece_of_letter(static_cast<char>(std::toupper(p))) : piece_of_letter(p);
      if (piece != NO_PIECE && piece != KING && (before == '=' || (before >= '1' && before <= '8'))) {
        promotion = piece;
        end -= before == '=' ? 2 : 1;
      }
    }
    if (end < first + 2) return SanStatus::UNREADABLE;
    char f = s[end - 2], r = s[end - 1];
    if (f < 'a' || f > 'h' || r < '1' || r > '8') return SanStatus::UNREADABLE;
    to = (r - '1') * 8 + (f - 'a');
    for (size_t i = first; i < end - 2; i++) {
      char c = s[i];
      if (c >= 'a' && c <= 'h' && from_file < 0 && from_rank < 0)
        from_file = c - 'a';
      else if (c >= '1' && c <= '8' && from_rank < 0)
        from_rank = c - '1';
      else if (c != 'x' && c != ':' && c != '-')
        return SanStatus::UNREADABLE;
    }
  }

  // match against the generated moves, keeping the legal ones
  generate_moves(side);
  int matches = 0;
  for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; i++) {
    const MoveEntry& m = move_stack[i];
    bool castle_move = (m.flags & FLAG_CASTLE) != 0;
    if (castling != 0) {
      if (!castle_move || (castling == 1) != (m.to > m.from)) continue;
    } else {
      if (castle_move || piece_board[m.from] != type || m.to != to) continue;
      if (from_file >= 0 && file_of(m.from) != from_file) continue;
      if (from_rank >= 0 && rank_of(m.from) != from_rank) continue;
      // a pawn move written without an origin file is a push
      if (type == PAWN && from_file < 0 && file_of(m.from) != file_of(m.to)) continue;
      if (is_promotion(m.flags) != (promotion != 0)) continue;
      if (promotion != 0 && static_cast<int>(m.flags & 7) != promotion) continue;
    }
    if (move_leaves_king_attacked(m.from, m.to, m.flags)) continue;
    if (++matches == 1) *move = m;
  }
  if (matches == 0) return SanStatus::ILLEGAL;
  return matches == 1 ? SanStatus::OK : SanStatus::AMBIGUOUS;
}
