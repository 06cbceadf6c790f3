// Analysis over pipes, as analysis interfaces drive an engine: several lines
// (UCI MultiPV, the xboard option after the handshake), chosen root moves
// (searchmoves, exclude and include), the mate search and the information
// lines of UCI.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"
#include "uci_session.h"

namespace {

// The words of a line.
std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The word after key in the line ("" when the key is missing).
std::string after(const std::string& line, const std::string& key) {
  const std::vector<std::string> words = words_of(line);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == key) return words[i + 1];
  return "";
}

// The moves after "pv".
std::vector<std::string> pv_of(const std::string& line) {
  const std::vector<std::string> words = words_of(line);
  std::vector<std::string> moves;
  bool in_pv = false;
  for (const std::string& word : words) {
    if (in_pv) moves.push_back(word);
    in_pv = in_pv || word == "pv";
  }
  return moves;
}

// A score as a number that orders like the scores: mates far above centipawns.
int ordered_score(const std::string& line) {
  const std::vector<std::string> words = words_of(line);
  for (size_t i = 0; i + 2 < words.size(); ++i) {
    if (words[i] != "score") continue;
    const int value = std::stoi(words[i + 2]);
    if (words[i + 1] == "cp") return value;
    return value > 0 ? 100000 - value : -100000 - value;
  }
  ADD_FAILURE() << "no score: " << line;
  return 0;
}

// An engine in UCI mode, past the handshake; searches may take 20 s.
class UciAnalysis : public UciSession {
 protected:
  UciAnalysis() : UciSession("OFF", 60000) {}  // depth 6 with three lines takes 20 s and more under asan on two busy cores
  void TearDown() override {
    engine_.send("quit");
    EXPECT_EQ(engine_.wait_exit(), 0);
  }

  // Sends go and returns the move of its bestmove; the search's lines are in seen_.
  std::string search(const std::string& go) {
    seen_.clear();
    engine_.send(go);
    const std::optional<std::string> line = read_until("bestmove ");
    if (!line) return "(none)";
    return words_of(*line)[1];
  }
  // The info lines with a score and a pv, in order.
  std::vector<std::string> scored_lines() const {
    std::vector<std::string> out;
    for (const std::string& line : seen_)
      if (line.rfind("info ", 0) == 0 && line.find(" score ") != std::string::npos) out.push_back(line);
    return out;
  }
  // Checks that the moves of the line can be played from the position.
  void expect_legal_pv(const std::string& position, const std::string& line) {
    std::string moves;
    for (const std::string& move : pv_of(line)) moves += " " + move;
    EngineProcess checker;
    checker.write_config();
    checker.start();
    checker.send("uci");
    checker.send(position + " moves" + moves);
    checker.send("isready");
    checker.send("quit");
    checker.wait_exit();
    EXPECT_EQ(checker.output().find("illegal move"), std::string::npos) << line;
  }
};

const char MIDDLE_GAME[] = "position fen r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7";
// White wins a queen with Rxd8; the other moves leave White a rook down.
const char QUEEN_FOR_THE_TAKING[] = "position fen 3q2k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

TEST_F(UciAnalysis, MultiPvThreeGivesThreeDistinctLegalLinesPerDepthBestFirst) {
  engine_.send("setoption name MultiPV value 3");
  engine_.send(MIDDLE_GAME);
  const std::string best = search("go depth 6");
  std::map<std::string, std::map<int, std::string>> by_depth;  // depth -> multipv -> line
  for (const std::string& line : scored_lines()) {
    const std::string multipv = after(line, "multipv");
    ASSERT_FALSE(multipv.empty()) << line;
    by_depth[after(line, "depth")][std::stoi(multipv)] = line;
  }
  ASSERT_EQ(by_depth.size(), 6u);
  for (const auto& [depth, lines] : by_depth) {
    ASSERT_EQ(lines.size(), 3u) << "depth " << depth;
    std::set<std::string> first_moves;
    for (const auto& [number, line] : lines) {
      ASSERT_FALSE(pv_of(line).empty()) << line;
      first_moves.insert(pv_of(line)[0]);
      if (number > 1) {
        EXPECT_LE(ordered_score(line), ordered_score(lines.at(number - 1))) << line;
      }
    }
    EXPECT_EQ(first_moves.size(), 3u) << "depth " << depth;
  }
  for (const auto& [number, line] : by_depth["6"]) expect_legal_pv(MIDDLE_GAME, line);
  EXPECT_EQ(pv_of(by_depth["6"][1])[0], best) << "the move played is the first line's";
}

TEST_F(UciAnalysis, MultiPvAboveTheLegalMovesReportsEachMove) {
  engine_.send("setoption name MultiPV value 10");
  engine_.send("position fen k7/8/8/8/8/8/8/K6R b - - 0 1");  // a7, b7 and b8
  search("go depth 4");
  std::set<std::string> moves;
  for (const std::string& line : scored_lines())
    if (after(line, "depth") == "4") moves.insert(pv_of(line)[0]);
  EXPECT_EQ(moves, (std::set<std::string>{"a8a7", "a8b7", "a8b8"}));
}

TEST_F(UciAnalysis, SearchmovesRestrictsTheAnswer) {
  engine_.send(QUEEN_FOR_THE_TAKING);
  EXPECT_EQ(search("go depth 5"), "d1d8");
  engine_.send(QUEEN_FOR_THE_TAKING);
  const std::string chosen = search("go depth 5 searchmoves g2g3 h2h4");
  EXPECT_TRUE(chosen == "g2g3" || chosen == "h2h4") << chosen;
  for (const std::string& line : scored_lines()) {
    const std::string first = pv_of(line)[0];
    EXPECT_TRUE(first == "g2g3" || first == "h2h4") << line;
  }
  // the limits may follow the moves
  engine_.send(QUEEN_FOR_THE_TAKING);
  EXPECT_EQ(search("go searchmoves f2f4 depth 3"), "f2f4");
  EXPECT_FALSE(scored_lines().empty());
  EXPECT_EQ(after(scored_lines().back(), "depth"), "3");
}

TEST_F(UciAnalysis, GoMateThreeStopsOnTheMateInThree) {
  engine_.send("position fen r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1");
  const auto sent = std::chrono::steady_clock::now();
  EXPECT_EQ(search("go mate 3"), "f6a6");
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10)) << "it stopped by itself";
  const std::vector<std::string> scored = scored_lines();
  ASSERT_FALSE(scored.empty());
  EXPECT_NE(scored.back().find(" score mate 3 "), std::string::npos) << scored.back();
}

TEST_F(UciAnalysis, DepthOneReportsAScoreAndAFinalLineComesBeforeBestmove) {
  engine_.send(QUEEN_FOR_THE_TAKING);
  search("go depth 1");
  const std::vector<std::string> scored = scored_lines();
  ASSERT_FALSE(scored.empty());
  EXPECT_EQ(after(scored.back(), "depth"), "1");
  EXPECT_GT(ordered_score(scored.back()), 300);
  EXPECT_EQ(pv_of(scored.back())[0], "d1d8");
  // the last line before bestmove has the score
  ASSERT_GE(seen_.size(), 2u);
  EXPECT_EQ(seen_[seen_.size() - 2], scored.back());
}

TEST_F(UciAnalysis, InfoLinesCarrySeldepthHashfullAndASpeedFromTime) {
  engine_.send(MIDDLE_GAME);
  search("go depth 6");
  for (const std::string& line : scored_lines()) {
    EXPECT_GE(std::stoi(after(line, "seldepth")), std::stoi(after(line, "depth"))) << line;
    const int hashfull = std::stoi(after(line, "hashfull"));
    EXPECT_TRUE(hashfull >= 0 && hashfull <= 1000) << line;
    const long long ms = std::stoll(after(line, "time"));
    const std::string nps = after(line, "nps");
    if (ms == 0) {
      EXPECT_EQ(nps, "") << "no speed before the first millisecond: " << line;
    } else {
      EXPECT_EQ(std::stoll(nps), std::stoll(after(line, "nodes")) * 1000 / ms) << line;
    }
  }
  // no line follows an identical one (depth, score, line), but the final one
  const std::vector<std::string> scored = scored_lines();
  for (size_t i = 1; i + 1 < scored.size(); ++i) {
    const auto key = [](const std::string& line) {
      return after(line, "depth") + " " + after(line, "score") + " " + line.substr(line.find(" pv "));
    };
    EXPECT_NE(key(scored[i]), key(scored[i - 1])) << scored[i];
  }
}

TEST_F(UciAnalysis, ALongSearchReportsEverySecondAndNamesItsCurrentMove) {
  engine_.send("position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  engine_.send("go infinite");
  const auto sent = std::chrono::steady_clock::now();
  std::vector<std::pair<long long, std::string>> received;  // ms after go, line
  // at least three seconds, until a move after the first is begun
  bool current_move_seen = false;
  while (std::chrono::steady_clock::now() - sent < std::chrono::milliseconds(current_move_seen ? 3000 : 20000)) {
    const std::optional<std::string> line = engine_.read_line(200);
    if (!line) continue;
    received.emplace_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count(), *line);
    current_move_seen = current_move_seen || line->find(" currmove ") != std::string::npos;
  }
  engine_.send("stop");
  seen_.clear();
  ASSERT_TRUE(read_until("bestmove ").has_value());
  ASSERT_GE(received.size(), 2u);
  int current_moves = 0;
  for (size_t i = 1; i < received.size(); ++i) {
    // a second, and the time a busy machine takes between two polls
    EXPECT_LT(received[i].first - received[i - 1].first, 1700) << received[i].second;
    if (received[i].second.find(" currmove ") != std::string::npos) {
      ++current_moves;
      EXPECT_FALSE(after(received[i].second, "currmovenumber").empty());
    }
  }
  EXPECT_GT(current_moves, 0);
  // the final line before bestmove has a score
  ASSERT_GE(seen_.size(), 2u);
  EXPECT_NE(seen_[seen_.size() - 2].find(" score "), std::string::npos) << seen_[seen_.size() - 2];
}

// xboard after the handshake: the MultiPV option, exclude and include.
class XboardAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.write_config("1", "OFF", "ON", "OFF", "OFF");
    engine_.start();
    engine_.send("xboard");
    engine_.send("protover 2");
    for (;;) {
      const std::optional<std::string> line = engine_.read_line(5000);
      ASSERT_TRUE(line.has_value());
      if (*line == "feature done=1") break;
      features_ += *line + "\n";
    }
  }
  void TearDown() override {
    engine_.send("quit");
    EXPECT_EQ(engine_.wait_exit(), 0);
  }
  // Thinking lines of an analysis to depth: "depth score time nodes moves".
  std::vector<std::vector<std::string>> analyse(int depth) {
    engine_.send("sd " + std::to_string(depth));
    engine_.send("analyze");
    engine_.send("ping 1");  // answered at once
    std::vector<std::vector<std::string>> lines;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      const std::optional<std::string> line = engine_.read_line(1000);
      if (!line) {
        if (!lines.empty()) break;  // quiet after the last depth
        continue;
      }
      const std::vector<std::string> words = words_of(*line);
      if (words.size() >= 5 && std::isdigit(static_cast<unsigned char>(words[0][0]))) lines.push_back(words);
    }
    engine_.send("exit");
    return lines;
  }

  EngineProcess engine_;
  std::string features_;
};

TEST_F(XboardAnalysis, TheOptionAndTheExcludeFeatureAreOffered) {
  EXPECT_NE(features_.find("exclude=1"), std::string::npos) << features_;
  EXPECT_NE(features_.find("feature option=\"MultiPV -spin 1 1 64\""), std::string::npos) << features_;
}

TEST_F(XboardAnalysis, MultiPvShowsSeveralThinkingLinesPerDepth) {
  engine_.send("option MultiPV=3");
  engine_.send("setboard r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7");
  const std::vector<std::vector<std::string>> lines = analyse(5);
  std::map<std::string, std::set<std::string>> first_moves;  // depth -> first moves
  for (const std::vector<std::string>& words : lines) first_moves[words[0]].insert(words[4]);
  ASSERT_FALSE(first_moves.empty());
  EXPECT_EQ(first_moves.rbegin()->second.size(), 3u);
}

TEST_F(XboardAnalysis, ExcludeAndIncludeRestrictTheAnalysis) {
  engine_.send("setboard 3q2k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  engine_.send("exclude d1d8");
  std::vector<std::vector<std::string>> lines = analyse(5);
  ASSERT_FALSE(lines.empty());
  for (const std::vector<std::string>& words : lines) EXPECT_NE(words[4], "d1d8");
  engine_.send("include all");
  lines = analyse(5);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()[4], "d1d8");
  engine_.send("exclude all");
  engine_.send("include h2h3");
  lines = analyse(5);
  ASSERT_FALSE(lines.empty());
  for (const std::vector<std::string>& words : lines) EXPECT_EQ(words[4], "h2h3");
}

}  // namespace
