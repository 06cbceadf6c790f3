// Random Chess960 positions checked against chessops (an independent move
// generator, from npm): vornak in UCI mode with UCI_Chess960 on must give
// the same perft counts per root move for every position, whether its
// castling rights are written as X-FEN or as Shredder-FEN; castling moves
// after "position ... moves" must land where chessops puts them; every
// bestmove, ponder move and pv move must be legal; searchmoves must take a
// castling move. With the option off the engine must refuse the Chess960
// rights and castle e1g1 in the standard game.
//
// usage: node chess960_chessops.cjs ENGINE [POSITIONS [DEPTH [SEED]]]
// chessops is looked for in CHESSOPS_MODULES (a node_modules folder, else
// the first of NODE_PATH); exit status 77 without it.
'use strict';

const { pathToFileURL } = require('url');
// chessops is an ES module: imported from the node_modules folder named by
// CHESSOPS_MODULES (or the first of NODE_PATH)
const modules = process.env.CHESSOPS_MODULES || (process.env.NODE_PATH || '').split(':')[0];
let chess, fen, util, debug;
async function loadChessops() {
  const load = (name) => import(pathToFileURL(require('path').join(modules, 'chessops', 'dist', 'esm', name + '.js')).href);
  try {
    [chess, fen, util, debug] = await Promise.all([load('chess'), load('fen'), load('util'), load('debug')]);
  } catch (e) {
    console.log('skipped: the npm module chessops is not installed in ' + (modules || '(no folder given)'));
    process.exit(77);
  }
}
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const engine = require('path').resolve(process.argv[2]);
const positions = Number(process.argv[3] || 60);
const depth = Number(process.argv[4] || 3);
let seed = Number(process.argv[5] || 960) >>> 0;

// A small seeded generator: the same positions every run for a seed.
function random() {
  seed = (seed + 0x6d2b79f5) >>> 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const pick = (list) => list[Math.floor(random() * list.length)];

// One of the 960 arrays: bishops on squares of both colours, the king
// between the rooks.
function randomArray() {
  const rank = Array(8).fill('');
  rank[2 * Math.floor(random() * 4)] = 'b';
  rank[2 * Math.floor(random() * 4) + 1] = 'b';
  const free = () => rank.map((p, i) => (p ? -1 : i)).filter((i) => i >= 0);
  for (const piece of ['q', 'n', 'n']) rank[pick(free())] = piece;
  const [a, b, c] = free();
  rank[a] = 'r';
  rank[b] = 'k';
  rank[c] = 'r';
  return rank.join('');
}

function legalMoves(pos) {
  const moves = [];
  for (const [from, dests] of pos.allDests()) {
    for (const to of dests) {
      const promotes = pos.board.pawn.has(from) && (util.squareRank(to) === 0 || util.squareRank(to) === 7);
      if (promotes) for (const role of ['queen', 'knight', 'rook', 'bishop']) moves.push({ from, to, promotion: role });
      else moves.push({ from, to });
    }
  }
  // allDests also lists the king's target square of a castling: only the
  // king-takes-rook form is kept
  return moves.filter((m) => pos.isLegal(m) && !(chess.castlingSide(pos, m) && !pos.board.rook.has(m.to)));
}

function chessOf(text) {
  return chess.Chess.fromSetup(fen.parseFen(text).unwrap()).unwrap();
}

// The castling rights as Shredder-FEN writes them: a file letter per rook.
function shredder(text) {
  const fields = text.split(' ');
  const setup = fen.parseFen(text).unwrap();
  let rights = '';
  for (const colour of ['white', 'black']) {
    const squares = [...setup.castlingRights].filter((sq) => (colour === 'white' ? sq < 8 : sq >= 56));
    squares.sort((a, b) => b - a);  // the king side first
    for (const sq of squares) {
      const letter = 'abcdefgh'[sq & 7];
      rights += colour === 'white' ? letter.toUpperCase() : letter;
    }
  }
  fields[2] = rights || '-';
  return fields.join(' ');
}

function randomPosition() {
  for (;;) {
    const array = randomArray();
    let pos = chessOf(`${array}/pppppppp/8/8/8/8/PPPPPPPP/${array.toUpperCase()} w KQkq - 0 1`);
    const plies = Math.floor(random() * 40);
    for (let i = 0; i < plies && !pos.isEnd(); i++) {
      const moves = legalMoves(pos);
      // the minor pieces and the queen leave the home rank first, so that
      // castling is often possible; sometimes a side castles or moves its
      // king or a rook and loses a right
      const home = pos.turn === 'white' ? 0 : 7;
      const developing = moves.filter((m) => util.squareRank(m.from) === home &&
                                             !pos.board.king.has(m.from) && !pos.board.rook.has(m.from));
      const castlings = moves.filter((m) => chess.castlingSide(pos, m));
      if (castlings.length > 0 && random() < 0.1) pos.play(pick(castlings));
      else if (developing.length > 0 && random() < 0.6) pos.play(pick(developing));
      else pos.play(pick(moves));
    }
    if (!pos.isEnd()) return pos;
  }
}

// --- the engine over UCI ---
let work, child;
function startEngine() {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'vornak_chess960_'));
  child = spawn(engine, [], { cwd: work, env: { ...process.env, HOME: work }, stdio: ['pipe', 'pipe', 'inherit'] });
  child.stdout.on('data', (data) => {
    buffered += data.toString();
    let at;
    while ((at = buffered.indexOf('\n')) >= 0) {
      lines.push(buffered.slice(0, at));
      buffered = buffered.slice(at + 1);
    }
    if (waiter) waiter();
  });
}
let buffered = '';
let waiter = null;
const lines = [];
const send = (text) => child.stdin.write(text + '\n');
// The lines up to and including the first that starts with prefix (or with
// "info string", which tells why the answer does not come).
async function until(prefix, orReason = false) {
  const got = [];
  const deadline = Date.now() + 120000;
  for (;;) {
    while (lines.length > 0) {
      const line = lines.shift();
      got.push(line);
      if (line.startsWith(prefix) || (orReason && line.startsWith('info string'))) return got;
    }
    if (Date.now() > deadline) throw new Error('no "' + prefix + '" from the engine; it said: ' + got.join(' | '));
    await new Promise((resolve) => {
      waiter = resolve;
      setTimeout(resolve, 1000);
    });
    waiter = null;
  }
}

let failures = 0;
let checks = 0;
function expect(ok, what) {
  checks++;
  if (!ok) {
    failures++;
    console.log('FAILED: ' + what);
  }
}

async function enginePerft(text) {
  send('position fen ' + text);
  send('go perft ' + depth);
  const got = await until('Nodes searched:', true);
  const divide = new Map();
  for (const line of got) {
    const m = /^([a-h][1-8][a-h][1-8][qrbn]?): (\d+)$/.exec(line);
    if (m) divide.set(m[1], Number(m[2]));
  }
  const last = got[got.length - 1];
  return { total: last.startsWith('Nodes searched:') ? Number(last.split(':')[1]) : -1, divide, said: got };
}

function chessopsDivide(pos) {
  const divide = new Map();
  for (const m of legalMoves(pos)) {
    const after = pos.clone();
    after.play(m);
    divide.set(util.makeUci(m), depth > 1 ? debug.perft(after, depth - 1, false) : 1);
  }
  return divide;
}

function sameDivide(a, b) {
  if (a.size !== b.size) return false;
  for (const [move, count] of a) if (b.get(move) !== count) return false;
  return true;
}

// Plays a list of moves in chessops; false at the first illegal one.
function playsLegally(pos, moves) {
  const p = pos.clone();
  for (const text of moves) {
    const m = util.parseUci(text);
    if (!m || !p.isLegal(m) || (chess.castlingSide(p, m) && !p.board.rook.has(m.to))) return false;
    p.play(m);
  }
  return true;
}

async function main() {
  await loadChessops();
  startEngine();
  send('uci');
  await until('uciok');
  send('setoption name UCI_Chess960 value true');
  let castlingPositions = 0;
  for (let n = 0; n < positions; n++) {
    const pos = randomPosition();
    const xfen = fen.makeFen(pos.toSetup());
    const expected = chessopsDivide(pos);
    const total = [...expected.values()].reduce((a, b) => a + b, 0);
    for (const text of [xfen, shredder(xfen)]) {
      const got = await enginePerft(text);
      expect(got.total === total && sameDivide(got.divide, expected),
             `perft ${depth} of ${text}: ${got.total}, chessops ${total}` +
             (got.total === total ? ' (the moves differ)' : '') + '\n  ' + got.said.join('\n  '));
    }
    // every castling of the position, made through position ... moves
    for (const m of legalMoves(pos).filter((m) => chess.castlingSide(pos, m))) {
      castlingPositions++;
      const after = pos.clone();
      after.play(m);
      send(`position fen ${xfen} moves ${util.makeUci(m)}`);
      send('d');
      const board = await until('Fen: ');
      const fenLine = board[board.length - 1].slice(5);
      const engineRights = fenLine.split(' ').slice(0, 3).join(' ');
      const chessopsRights = shredder(fen.makeFen(after.toSetup())).split(' ').slice(0, 3).join(' ');
      expect(engineRights === chessopsRights, `castling ${util.makeUci(m)} in ${xfen}: ${fenLine}, chessops ${chessopsRights}`);
      send(`position fen ${xfen}`);
      send(`go depth 2 searchmoves ${util.makeUci(m)}`);
      const search = await until('bestmove');
      expect(search[search.length - 1].split(' ')[1] === util.makeUci(m),
             `searchmoves ${util.makeUci(m)} in ${xfen}: ${search[search.length - 1]}`);
    }
    // a short search: bestmove, ponder and every pv legal
    send('position fen ' + xfen);
    send('go nodes 20000');
    const search = await until('bestmove');
    const words = search[search.length - 1].split(' ');
    expect(playsLegally(pos, words[3] === 'ponder' ? [words[1], words[4]] : [words[1]]),
           `bestmove in ${xfen}: ${search[search.length - 1]}`);
    for (const line of search) {
      const at = line.indexOf(' pv ');
      if (line.startsWith('info') && at >= 0) {
        const pv = line.slice(at + 4).trim().split(/\s+/);
        expect(playsLegally(pos, pv), `pv in ${xfen}: ${line}`);
      }
    }
  }
  expect(castlingPositions > 0, 'some position allowed a castling');

  // the option off: the Chess960 rights are refused, castling is e1g1
  send('setoption name UCI_Chess960 value false');
  send('position fen 4k3/8/8/8/8/8/8/RK4R1 w GA - 0 1');
  send('isready');
  const refused = await until('readyok');
  expect(refused.some((line) => line.includes('Chess960 is off')), 'Chess960 rights refused with the option off: ' + refused.join(' | '));
  send('position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1');
  send('go perft 1');
  const standard = await until('Nodes searched:');
  expect(standard.includes('e1g1: 1') && standard.includes('e1c1: 1') && standard.includes('Nodes searched: 26'),
         'standard castling with the option off: ' + standard.join(' | '));

  send('quit');
  console.log(`${positions} positions, ${castlingPositions} castlings made, ${checks} checks, ${failures} failures`);
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log('FAILED: ' + error.message);
  if (child) child.kill();
  process.exit(1);
});
