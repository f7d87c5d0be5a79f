// The module on its own, in Node: the same bytes as the program for a roster,
// the tables the page builds its labels from, what it refuses (with a Korean
// Error, the heap as it was after thousands of refusals), and running out of
// room gives a Korean message instead of an abort, after which the same
// module still plans.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import {
  coreModule, tempDir, writeRoster, rosterFileText, runNative, nativeDay, nativeLines,
  readmeRoster, groupNames,
} from './helpers.mjs';

const require = createRequire(import.meta.url);
const groups = readmeRoster;
const fieldsOf = (roster) => roster.map((names) => names.join(' '));

let shared;
async function loadCore() {
  const factory = require(coreModule);
  assert.equal(typeof factory, 'function', 'the module file exports its factory');
  return factory();
}
// One instance for the tests that do not fill its memory.
const sharedCore = () => (shared ??= loadCore());

function assertSameAsNative(core, result, rosterPath) {
  assert.equal(result.planned, true);
  // Made on request only.
  assert.equal(result.report_text, undefined);
  assert.equal(result.csv, undefined);
  assert.equal(core.report_text(result.fields, false), runNative([], rosterPath).stdout.toString('utf8'));
  assert.ok(Buffer.from(core.csv_bytes(result.fields, false)).equals(runNative(['--csv'], rosterPath).stdout), 'csv bytes');

  const byCharacter = nativeLines(['--by-character'], rosterPath);
  assert.deepEqual(result.by_character.rows.map((row) => row.name + row.text), byCharacter.slice(0, -1));
  assert.deepEqual(result.by_character.rows.map((row) => row.name), result.fields.flatMap((f) => (f ? f.split('\n') : [])));
  assert.deepEqual(result.by_character.rows.map((row) => groupNames[row.group]),
    byCharacter.slice(0, -1).map((line) => /\((.+?)\):/.exec(line)[1]));
  assert.equal(result.by_character.summary, byCharacter.at(-1));

  const advice = nativeLines(['--advice'], rosterPath);
  assert.equal(result.advice.total_text, advice[0]);
  assert.deepEqual(result.advice.gains.map((g) => g.text), advice.slice(1, -1));
  for (const g of result.advice.gains) {
    assert.ok(g.text.startsWith(groupNames[g.group]), g.text);
    assert.equal(g.gain, g.total - result.table.total);
  }
  const { unused } = result.advice;
  assert.equal(result.advice.unused_text + unused.map((u) => u.name + u.text).join(result.advice.unused_separator),
    advice.at(-1));
  assert.equal(unused.length === 0, result.advice.unused_text === advice.at(-1), 'the whole line only when none is unused');
  assert.deepEqual(unused.map((u) => u.name), result.by_character.rows.filter((row) => row.text.endsWith('미션 없음')).map((row) => row.name));

  assert.deepEqual(result.days.map((d) => d.day), Array.from({ length: 14 }, (_, i) => 7 + i));
  for (const d of result.days) assert.equal(d.text, nativeDay(d.day, rosterPath).text, `day ${d.day}`);
}

test('the module in Node answers as the program for fields and for a file', async () => {
  const core = await sharedCore();
  const dir = tempDir();
  try {
    const roster = [...groups.slice(0, 5), []];  // no 제논: 신궁 and others take nothing some days
    for (const r of [groups, roster, [['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'], [], [], [], [], []]]) {
      const rosterPath = writeRoster(dir, 'roster.txt', rosterFileText(r));
      assert.equal(core.version(), runNative(['--version'], rosterPath).stdout.toString('utf8').trim());
      assertSameAsNative(core, core.plan_fields(fieldsOf(r), false), rosterPath);
      const fromFile = core.plan_file(new Uint8Array(fs.readFileSync(rosterPath)), false);
      assertSameAsNative(core, fromFile, rosterPath);
      assert.equal(fromFile.roster_text, rosterFileText(r));
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('marks at a token\'s start in a field are dropped as the program drops them, a 0 after them too', async () => {
  const core = await sharedCore();
  const dir = tempDir();
  try {
    // In a field a 0 closes nothing (the field does), with marks before it too.
    const typed = ['\ufeff\ufeffA \ufeff \ufeff0 B\ufeffC', '\ufeffD', '', '', '', ''];
    const read = [['A', 'B\ufeffC'], ['D'], [], [], [], []];
    const r = core.plan_fields(typed, false);
    assert.deepEqual(r.fields, read.map((names) => names.join('\n')));
    assertSameAsNative(core, r, writeRoster(dir, 'roster.txt', rosterFileText(read)));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('tables(): the groups, the missions, the period and its days as the program names them', async () => {
  const core = await sharedCore();
  const dir = tempDir();
  try {
    const rosterPath = writeRoster(dir, 'roster.txt', rosterFileText(groups));
    const tables = core.tables();
    assert.deepEqual(tables.groups, groupNames);
    assert.deepEqual(tables.missions, core.plan_fields(fieldsOf(groups), false).missions);
    assert.equal(tables.missions.length, 9);
    assert.deepEqual(tables.period, { month: 11, first_day: 7, last_day: 20, label: '11월 7일~20일' });
    assert.deepEqual(tables.days.map((d) => d.day), Array.from({ length: 14 }, (_, i) => 7 + i));
    for (const d of tables.days) {
      assert.equal(d.heading, nativeDay(d.day, rosterPath).heading, `day ${d.day}`);
      assert.equal(d.label, `11월 ${d.day}일`);
    }
    assert.equal(core.days_until_text(3), '오늘은 미션 기간(11월 7일~20일)이 아닙니다. 다음 11월 7일까지 3일 남았습니다.');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// Each refused with an Error whose message is Korean, before any planning.
const sixFields = ['a', '', '', '', '', ''];
const throwingArray = () => {
  const a = [...sixFields];
  Object.defineProperty(a, 2, { get() { throw new Error('getter'); } });
  return a;
};
const lyingLength = () => {
  const bytes = new Uint8Array([0x61, 0x62, 0x63]);
  Object.defineProperty(bytes, 'length', { value: 60 });
  return bytes;
};
const hostile = [
  ['plan_fields a string', (c) => c.plan_fields('abc', false)],
  ['plan_fields five strings', (c) => c.plan_fields(['a', 'b', 'c', 'd', 'e'], false)],
  ['plan_fields seven strings', (c) => c.plan_fields([...sixFields, 'g'], false)],
  ['plan_fields numbers', (c) => c.plan_fields([1, 2, 3, 4, 5, 6], false)],
  ['plan_fields a String object', (c) => c.plan_fields([new String('a'), '', '', '', '', ''], false)],
  ['plan_fields an array-like', (c) => c.plan_fields({ length: 6, 0: 'a', 1: '', 2: '', 3: '', 4: '', 5: '' }, false)],
  ['plan_fields a getter that throws', (c) => c.plan_fields(throwingArray(), false)],
  ['plan_fields a proxy that throws', (c) => c.plan_fields(new Proxy([...sixFields], { get() { throw new Error('trap'); } }), false)],
  ['plan_fields windows not a boolean', (c) => c.plan_fields(sixFields, 'yes')],
  ['plan_fields no windows', (c) => c.plan_fields(sixFields)],
  ['plan_file an object with subarray', (c) => c.plan_file({ length: 60, subarray() { return new Uint8Array(0); } }, false)],
  ['plan_file a subarray that throws', (c) => c.plan_file({ length: 60, subarray() { throw new Error('read'); } }, false)],
  ['plan_file a Uint8Array prototype', (c) => c.plan_file(Object.create(Uint8Array.prototype), false)],
  ['plan_file a Uint16Array', (c) => c.plan_file(new Uint16Array(4), false)],
  ['plan_file an ArrayBuffer', (c) => c.plan_file(new ArrayBuffer(4), false)],
  ['plan_file a string', (c) => c.plan_file('a 0\n', false)],
  ['plan_file windows not a boolean', (c) => c.plan_file(new Uint8Array(1), 1)],
  ['report_text a string', (c) => c.report_text('abc', false)],
  ['csv_bytes null', (c) => c.csv_bytes(null, false)],
  ['days_until_period 13/40', (c) => c.days_until_period(2026, 13, 40)],
  ['days_until_period February 30', (c) => c.days_until_period(2026, 2, 30)],
  ['days_until_period February 29 of 2100', (c) => c.days_until_period(2100, 2, 29)],
  ['days_until_period day 0', (c) => c.days_until_period(2026, 11, 0)],
  ['days_until_period a fraction', (c) => c.days_until_period(2026.5, 11, 7)],
  ['days_until_period past int', (c) => c.days_until_period(2 ** 31, 11, 7)],
  ['days_until_period NaN', (c) => c.days_until_period(NaN, 11, 7)],
  ['days_until_period strings', (c) => c.days_until_period('2026', '11', '7')],
];

function assertRefused(core, name, call) {
  assert.throws(() => call(core), (e) => {
    assert.ok(e instanceof Error, `${name}: an Error, not ${typeof e} ${String(e).slice(0, 80)}`);
    assert.match(e.message, /^오류: [^\n]*[가-힣]/, `${name}: ${e.message}`);
    return true;
  }, name);
}

test('what is not six strings, a Uint8Array or a date is refused with a Korean Error', async () => {
  const core = await sharedCore();
  for (const [name, call] of hostile) assertRefused(core, name, call);
  // A Uint8Array's own bytes are read, whatever its own properties say.
  const read = core.plan_file(lyingLength(), false);
  assert.equal(read.planned, true);
  assert.deepEqual(read.fields, ['abc', '', '', '', '', '']);
});

test('days_until_period: no overflow for any int year, 0 inside the period', async () => {
  const core = await sharedCore();
  const cases = [
    [[2026, 11, 7], 0], [[2026, 11, 20], 0], [[2026, 11, 21], 351], [[2028, 2, 29], 252],
    [[2147483647, 12, 31], 312], [[2147483647, 11, 20], 0], [[-2147483648, 1, 1], 311],
  ];
  for (const [date, days] of cases) assert.equal(core.days_until_period(...date), days, date.join('-'));
});

// The page gives the fields as typed; a lone surrogate is not text, and
// must neither join what follows it nor become another character.
test('a lone surrogate in a field is refused with a message naming its group', async () => {
  const core = await sharedCore();
  const cases = [
    { fields: ['a\uD800 b 0', '', '', '', '', ''], group: '궁수' },
    { fields: ['a', 'b\uDBFF', '', '', '', ''], group: '도적' },
    { fields: ['a', '', '', '', '', '\uDC00x'], group: '제논' },
    { fields: ['a 😀', '', '\uDFFF\uD800', '', '', ''], group: '해적' },
  ];
  for (const { fields, group } of cases) {
    for (const windows of [false, true]) {
      const r = core.plan_fields(fields, windows);
      assert.equal(r.planned, false, JSON.stringify(fields));
      assert.equal(r.fields, undefined, 'no names given back');
      assert.match(r.error, new RegExp(`^오류: ${group} 칸에`), r.error);
      assert.match(r.error, /<U\+D[89A-F][0-9A-F]{2}>/, r.error);
      for (const call of [core.report_text, core.csv_bytes]) {
        assert.throws(() => call(fields, windows), (e) => e instanceof Error && e.message === r.error);
      }
    }
  }
  // A pair is a character: planned as typed.
  const paired = core.plan_fields(['a\uD83D\uDE00 b', '', '', '', '', ''], false);
  assert.equal(paired.planned, true);
  assert.deepEqual(paired.fields[0].split('\n'), ['a😀', 'b']);
});

// A JavaScript exception thrown inside the read once kept what the C++ held
// (about 220 KB a call) until every call said memory ran out.
test('5,000 failing calls leave the module\'s heap as it was', { timeout: 120000 }, async () => {
  const core = await loadCore();
  const names = Array.from({ length: 2000 }, (_, i) => `이름${i}`).join(' ');
  const failing = hostile.slice(0, 17);
  const lone = [names, names, names, names, names, 'x\uD800'];
  const round = () => {
    for (const [name, call] of failing) assertRefused(core, name, call);
    assert.match(core.plan_fields(lone, false).error, /^오류: 제논 칸에/);
    assertRefused(core, 'report_text of a lone surrogate', (c) => c.report_text(lone, false));
  };
  const perRound = failing.length + 2;
  for (let i = 0; i < 20; i++) round();  // the heap's own growth first
  const before = core.HEAPU8.buffer.byteLength;
  const rounds = Math.ceil(5000 / perRound);
  for (let i = 0; i < rounds; i++) round();
  assert.equal(core.HEAPU8.buffer.byteLength, before, `${rounds * perRound} failing calls grew the heap`);
  // And the module still plans.
  assert.equal(core.plan_fields(fieldsOf(groups), false).planned, true);
});

// Planning no longer makes the copy text and the CSV, where a long name is
// many times over: a name the module holds is planned, and they are made
// when asked for, the program's bytes.
test('a 3,000,000-character name is planned, its copy text and CSV made on request as the program\'s', { timeout: 120000 }, async () => {
  const core = await loadCore();
  const dir = tempDir();
  try {
    const name = '가'.repeat(3_000_000);
    const rosterPath = writeRoster(dir, 'long.txt', rosterFileText([[name], ['b'], [], [], [], []]));
    const r = core.plan_fields([name, 'b', '', '', '', ''], false);
    assert.equal(r.planned, true, r.error);
    assert.equal(r.report_text, undefined);
    assert.equal(r.by_character.rows[0].name, name);
    assert.ok(r.days.some((d) => d.slots.includes(name)));
    assert.equal(core.report_text(r.fields, false), runNative([], rosterPath).stdout.toString('utf8'));
    assert.ok(Buffer.from(core.csv_bytes(r.fields, false)).equals(runNative(['--csv'], rosterPath).stdout), 'csv bytes');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a 100,000,000-character field gives the Korean message, and the module goes on', { timeout: 120000 }, async () => {
  const core = await loadCore();
  let result;
  try {
    result = core.plan_fields(['a'.repeat(100_000_000), '', '', '', '', ''], false);
  } catch (thrown) {
    assert.fail(`plan_fields threw instead of returning the message: ${String(thrown).slice(0, 200)}`);
  }
  assert.equal(result.planned, false);
  assert.match(result.error, /^오류: 이름 하나가 너무 길어서/, result.error);
  assert.equal(core.plan_fields(fieldsOf(groups), false).planned, true);
});

test('a 700 MB name is refused with a Korean message, and the module goes on', { timeout: 120000 }, async () => {
  const core = await loadCore();
  const dir = tempDir();
  try {
    const huge = new Uint8Array(700 * 1024 * 1024).fill(0x61);
    let result;
    try {
      result = core.plan_file(huge, false);
    } catch (thrown) {
      assert.fail(`plan_file threw instead of returning the message: ${String(thrown).slice(0, 200)}`);
    }
    assert.equal(result.planned, false);
    assert.match(result.error, /^오류/);
    assert.match(result.error, /메모리|너무 길/, result.error);
    // Not aborted: the same instance plans a normal roster.
    const rosterPath = writeRoster(dir, 'after.txt', rosterFileText(groups));
    assertSameAsNative(core, core.plan_fields(fieldsOf(groups), false), rosterPath);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// A name that fits when read but not in the plan's texts (each name is in the report many times
// over) ran out for that name: told as one name too long, as the program tells it, not as too many
// names.
test('memory that runs out after reading, for one long name, is told as that name', { timeout: 120000 }, async () => {
  const core = await loadCore();
  const result = core.plan_file(new Uint8Array(100 * 1024 * 1024).fill(0x61), false);
  assert.equal(result.planned, false);
  assert.match(result.error, /^오류: 이름 하나가 너무 길어서/, result.error);
});

// Every message the module shows on the page speaks of the page: nothing is
// run again, nothing is "above" (the plan is below the messages), no shell
// command; the CP949 advice is the device's.
const cp949 = (s) => execFileSync('python3', ['-c', 'import sys; sys.stdout.buffer.write(sys.stdin.read().encode("cp949"))'],
  { input: s });
const pageFiles = {
  cp949: () => cp949('활쟁이 신궁 0\n그림자 0\n0\n전사일 0\n0\n0\n'),
  'mixed UTF-8 and CP949': () => Buffer.concat([Buffer.from('활쟁이 신궁 0\n'), cp949('그림자 0\n'), Buffer.from('0\n0\n0\n0\n')]),
  'cut in a character': () => Buffer.concat([Buffer.from('활쟁이 0\n0\n0\n0\n0\n'), Buffer.from('라').subarray(0, 2)]),
  binary: () => Buffer.concat([Buffer.from('abc def 0\nxyz '), Buffer.from([0xff, 0xfe, 0xfd]), Buffer.from(' 0\n0\n0\n0\n0\n')]),
  'CP949 then bytes of neither': () => Buffer.concat([cp949('활쟁이 신궁 0\n그림자 0\n'), Buffer.from([0xff, 0xff]), Buffer.from(' 0\n0\n0\n0\n')]),
  'text after Ctrl-Z': () => Buffer.from('a 0\n0\n0\n0\n0\n0\n\x1a b'),
  'text after the last 0': () => Buffer.from('a 0\n0\n0\n0\n0\n0\nextra'),
};

test('every message the module shows on the page speaks of the page and of the device', { timeout: 120000 }, async () => {
  const core = await sharedCore();
  const shown = [];  // [what, windows, text]
  for (const windows of [false, true]) {
    for (const [what, bytes] of Object.entries(pageFiles)) {
      const r = core.plan_file(new Uint8Array(bytes()), windows);
      for (const text of [r.error, ...r.notes].filter(Boolean)) shown.push([what, windows, text]);
    }
    shown.push(['lone surrogate', windows, core.plan_fields(['\uD800', '', '', '', '', ''], windows).error]);
    shown.push(['a name too long', windows, core.plan_file(new Uint8Array(100 * 1024 * 1024).fill(0x61), windows).error]);
  }
  for (const [name, call] of hostile) {
    try { call(core); } catch (e) { shown.push([name, null, e.message]); }
  }
  shown.push(['outside the period', null, core.days_until_text(300)]);
  // Each kind above gave its words.
  assert.ok(shown.length >= 2 * (Object.keys(pageFiles).length + 2) + hostile.length, `${shown.length} messages`);

  for (const [what, windows, text] of shown) {
    const label = `${what} (${windows === null ? 'any' : windows ? 'Windows' : 'elsewhere'}): ${text}`;
    assert.match(text, /[가-힣]/, label);
    assert.doesNotMatch(text, /다시 실행|실행해|위의|iconv|chcp|localedef|[<>] ?(원래|새)파일|--[a-z]/, label);
    if (/CP949\(EUC-KR\)/.test(text)) {
      if (windows) {
        assert.match(text, /메모장에서 [^.]*UTF-8/, label);
        if (what === 'cp949') assert.match(text, /'다른 이름으로 저장'의 인코딩을 UTF-8로/, label);
      } else {
        assert.match(text, /파일을 만든 앱에서 .*UTF-8/, label);
        assert.doesNotMatch(text, /메모장/, label);
      }
    }
  }
  // The device's advice is there for both kinds of CP949 file.
  for (const what of ['cp949', 'mixed UTF-8 and CP949']) {
    for (const windows of [false, true]) {
      assert.ok(shown.some(([w, d, t]) => w === what && d === windows && /CP949\(EUC-KR\)/.test(t)), `${what} ${windows}`);
    }
  }
});
