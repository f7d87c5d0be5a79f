// The module on its own, in Node: the same bytes as the program for a roster,
// and running out of room gives a Korean message instead of an abort, after
// which the same module still plans.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import {
  coreModule, tempDir, writeRoster, rosterFileText, runNative, nativeDay, nativeLines,
  readmeRoster,
} from './helpers.mjs';

const require = createRequire(import.meta.url);
const groups = readmeRoster;

async function loadCore() {
  const factory = require(coreModule);
  assert.equal(typeof factory, 'function', 'the module file exports its factory');
  return factory();
}

function assertSameAsNative(result, rosterPath) {
  assert.equal(result.planned, true);
  assert.equal(result.report_text, runNative([], rosterPath).stdout.toString('utf8'));
  assert.ok(Buffer.from(result.csv).equals(runNative(['--csv'], rosterPath).stdout), 'csv bytes');
  assert.deepEqual(result.by_character_lines, nativeLines(['--by-character'], rosterPath));
  assert.deepEqual(result.advice_lines, nativeLines(['--advice'], rosterPath));
  assert.deepEqual(result.days.map((d) => d.day), Array.from({ length: 14 }, (_, i) => 7 + i));
  for (const d of result.days) assert.equal(d.text, nativeDay(d.day, rosterPath).text, `day ${d.day}`);
}

test('the module in Node answers as the program for fields and for a file', async () => {
  const core = await loadCore();
  const dir = tempDir();
  try {
    const rosterPath = writeRoster(dir, 'roster.txt', rosterFileText(groups));
    assert.equal(core.version(), runNative(['--version'], rosterPath).stdout.toString('utf8').trim());
    assertSameAsNative(core.plan_fields(groups.map((names) => names.join(' ')), false), rosterPath);
    const fromFile = core.plan_file(new Uint8Array(fs.readFileSync(rosterPath)), false);
    assertSameAsNative(fromFile, rosterPath);
    assert.equal(fromFile.roster_text, rosterFileText(groups));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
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
    assertSameAsNative(core.plan_fields(groups.map((names) => names.join(' ')), false), rosterPath);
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
