#include "report_html.h"

#include <cstdio>

namespace {

// A JSON string; '<' escaped so that no text can end the script.
std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '<' || c < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string json_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// HTML text: the few characters that mean markup escaped.
std::string html_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

std::string tag_or(const PgnGame& game, const char* name, const char* fallback) {
  const std::string* tag = game.tag(name);
  return tag != nullptr && !tag->empty() ? *tag : fallback;
}

// One game as the page's script reads it.
std::string game_json(const ReportGame& game) {
  const PgnGame& pgn = *game.pgn;
  const AnnotatedGame& a = *game.annotated;
  std::string title = tag_or(pgn, "White", "?") + " - " + tag_or(pgn, "Black", "?");
  std::string details;
  for (const char* name : {"Event", "Site", "Date", "Result"}) {
    const std::string value = tag_or(pgn, name, "?");
    if (value != "?" && value != "????.??.??") details += (details.empty() ? "" : ", ") + value;
  }
  std::string out = "{\"title\":" + json_string(title) + ",\"details\":" + json_string(details) +
                    ",\"start\":" + json_string(a.start_placement) + ",\"startChances\":" +
                    (a.has_start_evaluation ? json_number(winning_chances(a.start_evaluation)) : "null") +
                    ",\"startEval\":" + (a.has_start_evaluation ? json_string(evaluation_text(a.start_evaluation)) : "null") +
                    ",\"moves\":[";
  for (size_t i = 0; i < a.moves.size(); ++i) {
    const AnnotatedMove& m = a.moves[i];
    const PgnNotes& notes = pgn.notes[i + 1];
    std::string comments;
    for (const std::string& c : notes.comments) comments += (comments.empty() ? "" : ",") + json_string(c);
    std::string variations;
    for (const std::string& v : notes.variations) variations += (variations.empty() ? "" : ",") + json_string(v);
    const std::string line = better_line_text(m);
    const bool scored = m.annotated && m.has_evaluation;
    // a mate ends the graph at the winner's side
    const bool mates = !m.san.empty() && m.san.back() == '#';
    const std::string chances = scored  ? json_number(winning_chances(m.evaluation))
                                : mates ? std::string(m.mover == 0 ? "1" : "-1")
                                        : std::string("null");
    out += std::string(i > 0 ? "," : "") + "{\"san\":" + json_string(m.san) + ",\"number\":" + std::to_string(m.number) +
           ",\"black\":" + (m.mover == 1 ? "true" : "false") + ",\"board\":" + json_string(m.placement) +
           ",\"move\":" + json_string(m.coordinate) +
           ",\"eval\":" + (scored ? json_string(evaluation_text(m.evaluation)) : "null") +
           ",\"chances\":" + chances +
           ",\"nag\":" + std::to_string(m.annotated ? judgement_nag(m.judgement) : 0) +
           ",\"judgement\":" + json_string(m.annotated ? judgement_name(m.judgement) : "") +
           ",\"best\":" + json_string(m.annotated && m.judgement != Judgement::none && m.best != m.san ? m.best : "") +
           ",\"line\":" + json_string(line) + ",\"comments\":[" + comments + "],\"variations\":[" + variations + "]}";
  }
  return out + "]}";
}

const char PAGE_HEAD[] = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)PAGE";

const char PAGE_STYLE[] = R"PAGE(</title>
<style>
body { font-family: sans-serif; margin: 1em; color: #222; background: #fafafa; }
h1 { font-size: 1.3em; margin: 0.2em 0; }
.details { color: #555; margin-bottom: 0.8em; }
.layout { display: flex; flex-wrap: wrap; gap: 1.5em; align-items: flex-start; }
#board { width: 360px; height: 360px; display: block; }
.buttons { margin-top: 0.4em; display: flex; gap: 0.3em; }
.buttons button { font-size: 1.1em; min-width: 3em; }
#status { margin-top: 0.4em; min-height: 1.4em; }
#graph { width: 600px; height: 200px; display: block; background: #fff; border: 1px solid #ccc; cursor: pointer; }
#moves { max-width: 600px; max-height: 340px; overflow-y: auto; line-height: 1.7; margin-top: 0.8em;
         background: #fff; border: 1px solid #ccc; padding: 0.5em; }
.move { cursor: pointer; padding: 0 0.2em; border-radius: 3px; }
.move.current { background: #3b6fb6; color: #fff; }
.number { color: #777; margin-left: 0.3em; }
.eval { color: #777; font-size: 0.85em; }
.comment { color: #2a6b2a; font-size: 0.9em; }
.line { color: #555; font-size: 0.9em; font-style: italic; }
.nag6 { color: #56b4e9; font-weight: bold; }
.nag2 { color: #e69f00; font-weight: bold; }
.nag4 { color: #d55e00; font-weight: bold; }
select { margin-bottom: 0.6em; }
</style>
</head>
<body>
)PAGE";

const char PAGE_BODY[] = R"PAGE(<select id="game" aria-label="game"></select>
<h1 id="title"></h1>
<div class="details" id="details"></div>
<div class="layout">
<div>
<svg id="board" viewBox="0 0 8 8" xmlns="http://www.w3.org/2000/svg" role="img" aria-label="board"></svg>
<div class="buttons">
<button id="first" title="first position (Home)">&laquo;</button>
<button id="back" title="back (left arrow)">&#x25C0;</button>
<button id="forward" title="forward (right arrow)">&#x25B6;</button>
<button id="last" title="last position (End)">&raquo;</button>
</div>
<div id="status"></div>
</div>
<div>
<svg id="graph" viewBox="0 0 600 200" preserveAspectRatio="none" xmlns="http://www.w3.org/2000/svg"
     role="img" aria-label="White's winning chances after each move"></svg>
<div id="moves"></div>
</div>
</div>
<script>
"use strict";
)PAGE";

const char PAGE_SCRIPT[] = R"PAGE(
const SVG = "http://www.w3.org/2000/svg";
const GLYPHS = { k: "\u265A", q: "\u265B", r: "\u265C", b: "\u265D", n: "\u265E", p: "\u265F" };
const MARKS = { 6: "?!", 2: "?", 4: "??" };
const MARK_COLOURS = { 6: "#56b4e9", 2: "#e69f00", 4: "#d55e00" };
let game = 0, ply = 0;

function element(name, attributes, parent) {
  const e = document.createElementNS(SVG, name);
  for (const key in attributes) e.setAttribute(key, attributes[key]);
  if (parent) parent.appendChild(e);
  return e;
}

function squareOf(text) { return { file: text.charCodeAt(0) - 97, row: 8 - Number(text[1]) }; }

function drawBoard() {
  const g = GAMES[game];
  const board = document.getElementById("board");
  while (board.firstChild) board.removeChild(board.firstChild);
  const placement = ply === 0 ? g.start : g.moves[ply - 1].board;
  const marked = {};
  if (ply > 0) {
    const m = g.moves[ply - 1].move;
    for (const s of [m.slice(0, 2), m.slice(2, 4)]) { const q = squareOf(s); marked[q.row * 8 + q.file] = true; }
  }
  for (let row = 0; row < 8; row++) {
    for (let file = 0; file < 8; file++) {
      const light = (row + file) % 2 === 0;
      let colour = light ? "#f0d9b5" : "#b58863";
      if (marked[row * 8 + file]) colour = light ? "#f6f669" : "#baca2b";
      element("rect", { x: file, y: row, width: 1, height: 1, fill: colour, "class": "square" }, board);
      const piece = placement[row * 8 + file];
      if (piece === ".") continue;
      const white = piece === piece.toUpperCase();
      const t = element("text", { x: file + 0.5, y: row + 0.8, "font-size": 0.85, "text-anchor": "middle",
                                  fill: white ? "#fff" : "#111", stroke: white ? "#111" : "#fff",
                                  "stroke-width": 0.03, "class": "piece",
                                  "font-family": "DejaVu Sans, Segoe UI Symbol, Noto Sans Symbols2, sans-serif" }, board);
      t.textContent = GLYPHS[piece.toLowerCase()];
    }
  }
  for (let file = 0; file < 8; file++) {
    const t = element("text", { x: file + 0.93, y: 7.95, "font-size": 0.2, "text-anchor": "end",
                                fill: file % 2 === 0 ? "#f0d9b5" : "#b58863" }, board);
    t.textContent = String.fromCharCode(97 + file);
  }
  for (let row = 0; row < 8; row++) {
    const t = element("text", { x: 0.05, y: row + 0.22, "font-size": 0.2, fill: row % 2 === 0 ? "#b58863" : "#f0d9b5" }, board);
    t.textContent = String(8 - row);
  }
}

function chancesAt(g, i) { return i === 0 ? g.startChances : g.moves[i - 1].chances; }

function drawGraph() {
  const g = GAMES[game];
  const graph = document.getElementById("graph");
  while (graph.firstChild) graph.removeChild(graph.firstChild);
  const n = g.moves.length;
  const x = i => n === 0 ? 300 : 10 + i * 580 / n;
  const y = c => 100 - c * 90;
  element("rect", { x: 0, y: 0, width: 600, height: 100, fill: "#f4f4f4" }, graph);
  element("rect", { x: 0, y: 100, width: 600, height: 100, fill: "#d8d8d8" }, graph);
  element("line", { x1: 0, y1: 100, x2: 600, y2: 100, stroke: "#999", "stroke-width": 1 }, graph);
  const points = [];
  for (let i = 0; i <= n; i++) {
    const c = chancesAt(g, i);
    if (c !== null && c !== undefined) points.push([x(i), y(c)]);
  }
  if (points.length > 0) {
    const area = "M" + points[0][0] + ",100 " + points.map(p => "L" + p[0] + "," + p[1]).join(" ") +
                 " L" + points[points.length - 1][0] + ",100 Z";
    element("path", { d: area, fill: "rgba(255,255,255,0.85)", stroke: "none" }, graph);
    element("polyline", { points: points.map(p => p.join(",")).join(" "), fill: "none", stroke: "#3b6fb6",
                          "stroke-width": 2, "class": "score" }, graph);
  }
  for (let i = 1; i <= n; i++) {
    const m = g.moves[i - 1];
    if (!MARKS[m.nag] || m.chances === null) continue;
    const dot = element("circle", { cx: x(i), cy: y(m.chances), r: 5, fill: MARK_COLOURS[m.nag], stroke: "#222",
                                    "stroke-width": 1, "class": "mark" }, graph);
    const title = element("title", {}, dot);
    title.textContent = m.number + (m.black ? "... " : ". ") + m.san + MARKS[m.nag];
  }
  element("line", { x1: x(ply), y1: 0, x2: x(ply), y2: 200, stroke: "#d55e00", "stroke-width": 1.5,
                    "class": "cursor" }, graph);
  graph.onclick = event => {
    const box = graph.getBoundingClientRect();
    const at = (event.clientX - box.left) * 600 / box.width;
    go(n === 0 ? 0 : Math.round((at - 10) * n / 580));
  };
}

function drawMoves() {
  const g = GAMES[game];
  const list = document.getElementById("moves");
  while (list.firstChild) list.removeChild(list.firstChild);
  const add = (tag, cls, text, parent) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    e.textContent = text;
    (parent || list).appendChild(e);
    return e;
  };
  g.moves.forEach((m, i) => {
    if (!m.black || i === 0) add("span", "number", m.number + (m.black ? "..." : "."));
    const span = add("span", "move", m.san);
    span.dataset.ply = String(i + 1);
    span.onclick = () => go(i + 1);
    if (MARKS[m.nag]) add("span", "nag" + m.nag, MARKS[m.nag], span);
    if (m.eval !== null) add("span", "eval", " " + m.eval + " ");
    if (m.judgement) add("span", "comment", " " + m.judgement + "." + (m.best ? " " + m.best + " was best." : "") + " ");
    for (const c of m.comments) add("span", "comment", " " + c + " ");
    for (const v of m.variations) add("span", "line", " " + v + " ");
    if (m.line) add("span", "line", " (" + m.line + ") ");
  });
}

function showStatus() {
  const g = GAMES[game];
  const status = document.getElementById("status");
  if (ply === 0) {
    status.textContent = "Start" + (g.startEval !== null ? ", " + g.startEval : "");
  } else {
    const m = g.moves[ply - 1];
    status.textContent = m.number + (m.black ? "... " : ". ") + m.san + (MARKS[m.nag] || "") +
                         (m.eval !== null ? ", " + m.eval : "");
  }
  for (const e of document.querySelectorAll(".move")) {
    const current = Number(e.dataset.ply) === ply;
    e.classList.toggle("current", current);
    if (current && e.scrollIntoView) e.scrollIntoView({ block: "nearest" });
  }
}

function go(target) {
  const n = GAMES[game].moves.length;
  ply = Math.max(0, Math.min(n, target));
  drawBoard();
  drawGraph();
  showStatus();
}

function showGame(index) {
  game = index;
  const g = GAMES[game];
  document.getElementById("title").textContent = g.title;
  document.getElementById("details").textContent = g.details;
  document.title = g.title;
  drawMoves();
  go(0);
}

document.addEventListener("keydown", event => {
  const n = GAMES[game].moves.length;
  const steps = { ArrowLeft: ply - 1, ArrowRight: ply + 1, Home: 0, End: n, ArrowUp: 0, ArrowDown: n };
  if (!(event.key in steps) || event.target.tagName === "SELECT") return;
  event.preventDefault();
  go(steps[event.key]);
});
document.getElementById("first").onclick = () => go(0);
document.getElementById("back").onclick = () => go(ply - 1);
document.getElementById("forward").onclick = () => go(ply + 1);
document.getElementById("last").onclick = () => go(GAMES[game].moves.length);
const chooser = document.getElementById("game");
GAMES.forEach((g, i) => {
  const option = document.createElement("option");
  option.value = String(i);
  option.textContent = (i + 1) + ". " + g.title;
  chooser.appendChild(option);
});
chooser.style.display = GAMES.length > 1 ? "" : "none";
chooser.onchange = () => showGame(Number(chooser.value));
showGame(0);
</script>
</body>
</html>
)PAGE";

}  // namespace

std::string report_html(const std::vector<ReportGame>& games, const std::string& annotator) {
  std::string data = "const GAMES = [";
  for (size_t i = 0; i < games.size(); ++i) data += (i > 0 ? ",\n" : "\n") + game_json(games[i]);
  data += "];\nconst ANNOTATOR = " + json_string(annotator) + ";\n";
  const std::string title = games.empty() ? std::string("Games") : tag_or(*games[0].pgn, "White", "?") + " - " +
                                                                      tag_or(*games[0].pgn, "Black", "?");
  return std::string(PAGE_HEAD) + html_text(title + " (" + annotator + ")") + PAGE_STYLE + PAGE_BODY + data +
         PAGE_SCRIPT;
}
