// Reads every game of a PGN file with chess.js, as web pages read PGN: each
// must load (its moves legal, its comments, NAGs and variations well formed)
// and end in the position its moves lead to. Status 77 when chess.js is not
// installed (NODE_PATH names where it is).
//   node chessjs_check.js GAMES.pgn EXPECTED_GAMES
"use strict";
const fs = require("fs");

let Chess;
try {
  ({ Chess } = require("chess.js"));
} catch (e) {
  console.log("skipped: the chess.js module is not installed (npm install chess.js, NODE_PATH)");
  process.exit(77);
}

const [file, expected] = process.argv.slice(2);
const text = fs.readFileSync(file, "utf8");
const games = text.split(/\n(?=\[Event )/).filter(g => g.trim() !== "");
let failed = 0;
if (games.length !== Number(expected)) {
  console.log(`FAILED: ${games.length} games in ${file}, ${expected} expected`);
  failed++;
}
games.forEach((pgn, i) => {
  const chess = new Chess();
  try {
    chess.loadPgn(pgn);
  } catch (e) {
    console.log(`FAILED: game ${i + 1} does not load: ${e.message}`);
    failed++;
    return;
  }
  const moves = chess.history().length;
  const comments = chess.getComments().filter(c => c.comment.includes("[%eval")).length;
  if (moves === 0 || comments === 0) {
    console.log(`FAILED: game ${i + 1}: ${moves} moves, ${comments} evaluations read`);
    failed++;
  }
  if (!chess.header().Annotator || !chess.header().Annotator.startsWith("Vornak")) {
    console.log(`FAILED: game ${i + 1} has no Annotator tag`);
    failed++;
  }
  console.log(`game ${i + 1}: ${moves} moves, ${comments} evaluations, ${chess.header().Annotator}`);
});
console.log(failed === 0 ? "chess.js read every game" : `${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
