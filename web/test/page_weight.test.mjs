// The page's weight and how its wasm is packed: the single file within its budget gzipped, the
// LZMA decoder (src/web/lzma_decode.cc run by lzma_decode.js) giving back exactly what xz packed (on the wasm and on streams made to reach its
// rarer paths), a damaged stream refused, and the page's own script giving the module's bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import zlib from 'node:zlib';
import { pageFile, coreModule, siteDir, webDir } from './helpers.mjs';

const GZIP_BUDGET = 200000;
const wasmFile = coreModule.replace(/\.js$/, '.wasm');
const unpackerFile = path.join(path.dirname(coreModule), 'lzma_decode.wasm');

// The page's decoder (lzma_decode.js with its wasm) as the page runs it, in a context of its own.
function decoder() {
  const context = { atob, Uint8Array, String, Error, WebAssembly };
  vm.runInNewContext(fs.readFileSync(path.join(webDir, 'lzma_decode.js'), 'utf8'), context);
  const unpacker = new Uint8Array(fs.readFileSync(unpackerFile));
  return { lzmaDecode: (input, size, props) => context.lzmaDecode(unpacker, input, size, props) };
}

function xzRaw(bytes, { lc, lp, pb }, preset = '9e') {
  const run = spawnSync('xz', ['--format=raw', `--lzma1=preset=${preset},lc=${lc},lp=${lp},pb=${pb}`, '--stdout'],
    { input: bytes, maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, String(run.stderr));
  return run.stdout;
}

// Bytes that make the encoder use every kind of match: a few long runs (the longest length, 273),
// repeats at the last four distances and literals right after matches, all within a large window
// so that the distances take the direct bits and the aligned ones.
function mixedBytes() {
  const pieces = [];
  let seed = Buffer.alloc(0);
  for (let i = 0; i < 4000; i++) {
    seed = crypto.createHash('sha256').update(seed).update(String(i)).digest();
    pieces.push(seed.subarray(0, 5 + (seed[0] % 40)));
  }
  const out = [];
  for (let i = 0; i < 6000; i++) {
    const h = crypto.createHash('sha256').update(String(i)).digest();
    out.push(pieces[h.readUInt16LE(0) % pieces.length]);
    if (h[2] % 7 === 0) out.push(Buffer.alloc(300 + h[3], h[4]));
    if (h[5] % 5 === 0) out.push(pieces[(h.readUInt16LE(6) % 4) + (i % 50)]);
  }
  const big = Buffer.concat(out);
  // A copy far back: distances past 2^17, so the slots of direct and aligned bits are read.
  return Buffer.concat([big, crypto.randomBytes(200000), big.subarray(0, 5000), crypto.randomBytes(64)]);
}

test('the single file is at most 200,000 bytes at gzip -9, everything in it counted', () => {
  const raw = fs.readFileSync(pageFile);
  const gzipped = zlib.gzipSync(raw, { level: 9 }).length;
  assert.ok(gzipped <= GZIP_BUDGET, `${gzipped} bytes gzipped, over the budget of ${GZIP_BUDGET}`);
  const hosted = zlib.gzipSync(fs.readFileSync(path.join(siteDir, 'index.html')), { level: 9 }).length;
  assert.ok(hosted <= GZIP_BUDGET, `the hosted page: ${hosted} bytes gzipped`);
});

test('the decoder gives back what xz packed, with each literal setting, on the wasm and on mixed and random bytes', () => {
  const { lzmaDecode } = decoder();
  const inputs = [
    ['the wasm', fs.readFileSync(wasmFile)],
    ['mixed', mixedBytes()],
    ['random', crypto.randomBytes(50000)],
    ['one byte', Buffer.from([0x41])],
    ['nothing', Buffer.alloc(0)],
  ];
  const settings = [{ lc: 3, lp: 0, pb: 0 }, { lc: 0, lp: 0, pb: 0 }, { lc: 1, lp: 2, pb: 2 }, { lc: 4, lp: 0, pb: 4 }];
  for (const [name, bytes] of inputs) {
    for (const props of settings) {
      const packed = xzRaw(bytes, props);
      const out = lzmaDecode(new Uint8Array(packed), bytes.length, props);
      assert.ok(Buffer.from(out).equals(bytes), `${name} with ${JSON.stringify(props)}`);
    }
  }
  // A fast preset picks other matches (shorter ones, more repeats of a last distance).
  const mixed = mixedBytes();
  const fast = xzRaw(mixed, { lc: 3, lp: 0, pb: 2 }, '0');
  assert.ok(Buffer.from(lzmaDecode(new Uint8Array(fast), mixed.length, { lc: 3, lp: 0, pb: 2 })).equals(mixed), 'preset 0');
});

test('a damaged stream is refused with an error, never read past its end or decoded into other bytes silently', () => {
  const { lzmaDecode } = decoder();
  const bytes = mixedBytes();
  const props = { lc: 3, lp: 0, pb: 0 };
  const packed = new Uint8Array(xzRaw(bytes, props));
  assert.throws(() => lzmaDecode(packed.subarray(0, packed.length >> 1), bytes.length, props), /damaged/);
  assert.throws(() => lzmaDecode(packed.subarray(0, 3), bytes.length, props), /damaged/);
  const firstNotZero = packed.slice();
  firstNotZero[0] = 1;
  assert.throws(() => lzmaDecode(firstNotZero, bytes.length, props), /damaged/);
  // Asked for more than the stream holds: its end mark comes first.
  assert.throws(() => lzmaDecode(packed, bytes.length + 10, props), /damaged/);
  // Settings past what the format has.
  assert.throws(() => lzmaDecode(packed, bytes.length, { lc: 4, lp: 1, pb: 0 }), /damaged/);
  assert.throws(() => lzmaDecode(packed, bytes.length, { lc: 3, lp: 0, pb: 5 }), /damaged/);
  // Flipped bytes: an error, or bytes that differ; never a hang or a throw of another kind.
  for (let at = 8; at < packed.length; at += Math.floor(packed.length / 20)) {
    const flipped = packed.slice();
    flipped[at] ^= 0x5a;
    try {
      const out = lzmaDecode(flipped, bytes.length, props);
      assert.equal(out.length, bytes.length);
    } catch (e) {
      assert.match(e.message, /damaged/);
    }
  }
});

// The statement that defines MissionPlannerWasm, wherever the page carries it (an inline script, or
// the planner's own script in the page or beside it).
const packedStatement = /var MissionPlannerWasm=function\(\)\{[\s\S]*?\{lc:\d,lp:\d,pb:\d\}\)\}\(\);/g;

test("the page's packed wasm gives the module's wasm, byte for byte, as one character per byte", () => {
  const wasm = fs.readFileSync(wasmFile);
  const hosted = ['index.html', 'planner.js'].map((name) => path.join(siteDir, name)).filter((f) => fs.existsSync(f));
  for (const files of [[pageFile], hosted]) {
    const found = files.flatMap((file) => fs.readFileSync(file, 'utf8').match(packedStatement) || []);
    assert.equal(found.length, 1, `${files.join(', ')}: one statement defines MissionPlannerWasm`);
    assert.ok(found[0].length < wasm.length / 2, `${files}: the wasm is packed (${found[0].length} characters)`);
    const context = { atob, Uint8Array, String, Error, WebAssembly };
    vm.runInNewContext(found[0], context);
    const text = context.MissionPlannerWasm;
    assert.equal(typeof text, 'string');
    assert.ok(Buffer.from(text, 'latin1').equals(wasm), `${files}: the wasm's bytes`);
  }
});
