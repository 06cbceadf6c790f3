#include "annotation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/position.h"

namespace {

// The model and the thresholds of lichess's computer analysis, so that the
// marks read as its readers know them (lila: modules/analyse Advice.scala,
// WinPercent.scala): winning chances 2 / (1 + e^(-0.00368208 cp)) - 1 of a
// score clamped to +-1000 centipawns; a drop of the mover's chances by 0.3
// is a blunder, 0.2 a mistake, 0.1 an inaccuracy. Mates are judged apart:
// a move that lets a mate in, or loses a mate of its own, is a blunder
// unless the other score was beyond 7 pawns (a mistake) or 10 (an inaccuracy).
constexpr int CEILING_CENTIPAWNS = 1000;
constexpr double WINNING_CHANCES_SLOPE = -0.00368208;
constexpr double BLUNDER_DROP = 0.3, MISTAKE_DROP = 0.2, INACCURACY_DROP = 0.1;
constexpr int MATE_INACCURACY_CENTIPAWNS = 999, MATE_MISTAKE_CENTIPAWNS = 700;

double chances_of_centipawns(int centipawns) {
  const int cp = std::clamp(centipawns, -CEILING_CENTIPAWNS, CEILING_CENTIPAWNS);
  return 2 / (1 + std::exp(WINNING_CHANCES_SLOPE * cp)) - 1;
}

// The judgement of a mate that came or went, by the score on the other side.
Judgement mate_judgement(int centipawns_of_mover) {
  if (centipawns_of_mover > MATE_INACCURACY_CENTIPAWNS) return Judgement::inaccuracy;
  if (centipawns_of_mover > MATE_MISTAKE_CENTIPAWNS) return Judgement::mistake;
  return Judgement::blunder;
}

// --- writing movetext in lines ---
class MoveText {
 public:
  void add(const std::string& token) {
    if (token.empty()) return;
    const size_t line_start = text_.rfind('\n') == std::string::npos ? 0 : text_.rfind('\n') + 1;
    const size_t column = text_.size() - line_start;
    if (column > 0 && column + 1 + first_line_length(token) > 79) text_ += '\n';
    else if (column > 0) text_ += ' ';
    text_ += token;
  }
  std::string text() const { return text_ + "\n"; }

 private:
  static size_t first_line_length(const std::string& token) {
    const size_t end = token.find('\n');
    return end == std::string::npos ? token.size() : end;
  }
  std::string text_;
};

std::string escaped_tag_value(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string move_number_text(const AnnotatedMove& move, bool black_needs_number) {
  if (move.mover == WHITE) return std::to_string(move.number) + ".";
  return black_needs_number ? std::to_string(move.number) + "..." : "";
}

// A comment's text as a PGN comment: no closing brace inside.
std::string comment_token(const std::string& text) {
  std::string body = text;
  std::replace(body.begin(), body.end(), '}', ')');
  return "{ " + body + " }";
}

}  // namespace

double winning_chances(const Evaluation& e) {
  if (e.is_mate) return e.mate > 0 ? 1 : -1;
  return chances_of_centipawns(e.centipawns);
}

Judgement judge_move(const Evaluation& before, const Evaluation& after, int mover) {
  const int sign = mover == WHITE ? 1 : -1;
  if (!before.is_mate && !after.is_mate) {
    const double drop = sign * (chances_of_centipawns(before.centipawns) - chances_of_centipawns(after.centipawns));
    if (drop >= BLUNDER_DROP) return Judgement::blunder;
    if (drop >= MISTAKE_DROP) return Judgement::mistake;
    if (drop >= INACCURACY_DROP) return Judgement::inaccuracy;
    return Judgement::none;
  }
  // in the mover's view: a mate created against it, or its own mate lost
  const int mate_before = before.is_mate ? sign * before.mate : 0;
  const int mate_after = after.is_mate ? sign * after.mate : 0;
  if (!before.is_mate && mate_after < 0) return mate_judgement(-sign * before.centipawns);
  if (mate_before > 0 && mate_after <= 0) return mate_judgement(after.is_mate ? 0 : sign * after.centipawns);
  return Judgement::none;
}

int judgement_nag(Judgement j) {
  switch (j) {
    case Judgement::inaccuracy: return NAG_INACCURACY;
    case Judgement::mistake: return NAG_MISTAKE;
    case Judgement::blunder: return NAG_BLUNDER;
    default: return 0;
  }
}

const char* judgement_name(Judgement j) {
  switch (j) {
    case Judgement::inaccuracy: return "Inaccuracy";
    case Judgement::mistake: return "Mistake";
    case Judgement::blunder: return "Blunder";
    default: return "";
  }
}

std::string evaluation_text(const Evaluation& e) {
  if (e.is_mate) return "#" + std::to_string(e.mate);
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", e.centipawns / 100.0);
  return text;
}

std::string better_line_text(const AnnotatedMove& move) {
  std::string line;
  int number = move.number, mover = move.mover;
  for (size_t k = 0; k < move.better_line.size(); ++k) {
    if (mover == WHITE) line += std::to_string(number) + ". ";
    else if (k == 0) line += std::to_string(number) + "... ";
    line += move.better_line[k] + (k + 1 < move.better_line.size() ? " " : "");
    if (mover == BLACK) number++;
    mover ^= 1;
  }
  return line;
}

std::string annotated_pgn(const PgnGame& game, const AnnotatedGame& annotated, const std::string& annotator) {
  std::string out;
  bool annotator_written = false;
  for (const auto& tag : game.tags) {
    if (tag.first == "Annotator") {
      if (annotator_written) continue;
      annotator_written = true;
      out += "[Annotator \"" + escaped_tag_value(annotator) + "\"]\n";
      continue;
    }
    out += "[" + tag.first + " \"" + escaped_tag_value(tag.second) + "\"]\n";
  }
  if (!annotator_written) out += "[Annotator \"" + escaped_tag_value(annotator) + "\"]\n";
  out += "\n";

  // At each point the NAGs, one comment (several in a row are not read by
  // every program), the variations.
  MoveText text;
  const auto add_notes = [&](const PgnNotes& notes, int own_nag, const std::string& own_comment) {
    for (int nag : notes.nags)
      if (own_nag == 0 || nag < 1 || nag > 6) text.add("$" + std::to_string(nag));
    std::string comment = own_comment;
    for (const std::string& c : notes.comments)
      if (!c.empty()) comment += (comment.empty() ? "" : " ") + c;
    if (!comment.empty()) text.add(comment_token(comment));
    for (const std::string& variation : notes.variations) text.add(variation);
  };
  add_notes(game.notes[0], 0, "");
  bool black_needs_number = true;
  for (size_t i = 0; i < annotated.moves.size(); ++i) {
    const AnnotatedMove& move = annotated.moves[i];
    const PgnNotes& notes = game.notes[i + 1];
    text.add(move_number_text(move, black_needs_number));
    text.add(move.san);
    // the annotator's judgement replaces the move's own ?!, ?, ?? and the like
    const int nag = move.annotated ? judgement_nag(move.judgement) : 0;
    if (nag != 0) text.add("$" + std::to_string(nag));
    std::string own_comment;
    if (move.annotated && move.has_evaluation) own_comment = "[%eval " + evaluation_text(move.evaluation) + "]";
    if (nag != 0) {
      own_comment += std::string(own_comment.empty() ? "" : " ") + judgement_name(move.judgement) + ".";
      if (!move.best.empty() && move.best != move.san) own_comment += " " + move.best + " was best.";
    }
    const bool interrupted = nag != 0 || !own_comment.empty() || !notes.nags.empty() || !notes.comments.empty() ||
                             !notes.variations.empty() || !move.better_line.empty();
    add_notes(notes, nag, own_comment);
    if (move.annotated && !move.better_line.empty()) {
      const std::string line = "(" + better_line_text(move) + ")";
      for (size_t at = 0; at < line.size();) {
        const size_t blank = std::min(line.find(' ', at), line.size());
        text.add(line.substr(at, blank - at));
        at = blank + 1;
      }
    }
    black_needs_number = interrupted;
  }
  const std::string* result = game.tag("Result");
  std::string termination = game.termination;
  if (termination.empty()) termination = result != nullptr && !result->empty() ? *result : "*";
  text.add(termination);
  return out + text.text() + "\n";
}
