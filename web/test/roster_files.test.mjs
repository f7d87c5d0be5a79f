// Roster files in the encodings a player's Notepad or console leaves behind,
// and a file that is not text: the fields fill with the right names, the plan
// is the program's, and a file the core refuses shows its message.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import {
  launchBrowser, openPage, openRosterFile, fieldValues, namesOf, pageViews, settle, tempDir,
  writeRoster, rosterFileText, runNative, nativeDay, assertSameAsNative, copiedReport,
  readmeRoster,
} from './helpers.mjs';

const groups = readmeRoster;
const text = rosterFileText(groups);
const cp949 = (s) => execFileSync('python3', ['-c', 'import sys; sys.stdout.buffer.write(sys.stdin.read().encode("cp949"))'],
  { input: s });

// bytes: the file, which the Linux program reads too; note: what the page
// says of it beside the plan.
const readAsCp949 = /CP949로 읽었습니다/;
const encodings = [
  { name: 'CP949', bytes: () => cp949(text), note: readAsCp949 },
  // Its first name also reads whole as UTF-8 (JSâõ): the model tells.
  { name: 'CP949 whose first name mixes Latin letters and Hangul',
    bytes: () => cp949(rosterFileText([['JS창천', ...groups[0]], ...groups.slice(1)])), note: readAsCp949,
    groups: [['JS창천', ...groups[0]], ...groups.slice(1)] },
  { name: 'UTF-16 LE with a mark', bytes: () => Buffer.from(`\ufeff${text}`, 'utf16le') },
  { name: 'UTF-16 LE without a mark', bytes: () => Buffer.from(text, 'utf16le') },
  { name: 'UTF-8 with a mark and CR-LF', bytes: () => Buffer.from(`\ufeff${text.replace(/\n/g, '\r\n')}`, 'utf8') },
];

let browser;
let dir;
before(async () => { browser = await launchBrowser(); dir = tempDir(); });
after(async () => { await browser?.close(); fs.rmSync(dir, { recursive: true, force: true }); });

async function withPage(fn) {
  const context = await browser.newContext({ acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  try {
    const page = await context.newPage();
    await openPage(page);
    await fn(page);
  } finally {
    await context.close();
  }
}

for (const [index, e] of encodings.entries()) {
  test(`a ${e.name} roster file fills the fields and plans as the program does`, () => withPage(async (page) => {
    const bytes = e.bytes();
    const rosterPath = writeRoster(dir, `enc-${index}.txt`, bytes);
    await openRosterFile(page, '이름목록.txt', bytes);
    assert.deepEqual((await fieldValues(page)).map(namesOf), e.groups ?? groups, 'fields hold the Hangul names');
    const views = await assertSameAsNative(page, rosterPath, 7 + index);
    assert.equal(views.coreError, '');
    const status = (await pageViews(page)).fileStatus;
    if (e.note) {
      assert.match(status, e.note, `#file-status: ${status}`);
      assert.match(runNative([], rosterPath).stderr, e.note, 'the Linux program says so too');
    } else {
      assert.doesNotMatch(status, readAsCp949);
    }
  }));
}

test('a file with bytes that are not text shows the core\'s message and the page goes on', () => withPage(async (page) => {
  const bytes = Buffer.concat([Buffer.from('abc def 0\nxyz '), Buffer.from([0xff, 0xfe, 0xfd]), Buffer.from(' 0\n0\n0\n0\n0\n')]);
  const rosterPath = writeRoster(dir, 'bad.txt', bytes);
  const native = runNative([], rosterPath);
  assert.match(native.stderr, /^오류/, 'the program refuses this file too');
  await openRosterFile(page, 'bad.txt', bytes);
  const views = await pageViews(page);
  assert.match(views.fileStatus, /^오류/, `#file-status: ${views.fileStatus}`);
  assert.match(views.fileStatus, /2번째 줄/, 'the message says which line');
  // The plan covers the names read before the bad bytes, as the program's does.
  assert.equal(await copiedReport(page), native.stdout.toString('utf8'));
  // Still working: a name typed now shows at once.
  await page.focus('#group-2');
  await page.keyboard.insertText('해적일');
  await settle(page);
  const withPirate = writeRoster(dir, 'bad-then-typed.txt', rosterFileText([['abc', 'def'], ['xyz'], ['해적일'], [], [], []]));
  await page.selectOption('#day-select', '7');
  await settle(page);
  assert.deepEqual((await pageViews(page)).day.slots, nativeDay(7, withPirate).slots);
}));
