// Roster files in the encodings a player's Notepad or console leaves behind,
// and a file that is not text: the fields fill with the right names, the plan
// is the program's, and a file the core refuses shows its message.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import {
  launchBrowser, openPage, openRosterFile, fieldValues, namesOf, pageViews, settle, tempDir,
  writeRoster, rosterFileText, runNative, nativeDay, assertSameAsNative, editRoster,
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

// A file that errors or holds no names replaces nothing, before or after a reload; the page goes on.
const refused = [
  { name: 'bytes that are not text after two good lines', message: /2번째 줄/,
    bytes: () => Buffer.concat([Buffer.from('abc def 0\nxyz '), Buffer.from([0xff, 0xfe, 0xfd]), Buffer.from(' 0\n0\n0\n0\n0\n')]) },
  { name: 'a binary file', message: /^오류/, bytes: () => fs.readFileSync('/bin/true').subarray(0, 20000) },
  { name: 'a file without a name', message: /이름이 하나도 없어/, bytes: () => Buffer.from('0\n0\n0\n0\n0\n0\n') },
];

for (const [index, c] of refused.entries()) {
  test(`${c.name}: the typed names stay, after a reload too, and its message is by the file button`, () => withPage(async (page) => {
    const bytes = c.bytes();
    const rosterPath = writeRoster(dir, `refused-${index}.txt`, bytes);
    if (!/없어/.test(String(c.message))) assert.match(runNative([], rosterPath).stderr, /^오류/, 'the program refuses this file too');
    const typed = ['활쟁이 신궁', '그림자', '', '전사일 전사이 전사삼', '마법사 대마법사', '제논일'];
    for (const [g, value] of typed.entries()) await page.fill(`#group-${g}`, value);
    await settle(page);
    await openRosterFile(page, 'bad.txt', bytes);
    const views = await pageViews(page);
    assert.match(views.fileStatus, c.message, `#file-status: ${views.fileStatus}`);
    assert.deepEqual(await fieldValues(page), typed, 'the fields as they were');
    assert.equal(await page.$('#file-undo'), null, 'nothing to undo');
    await page.reload();
    await settle(page);
    assert.deepEqual(await fieldValues(page), typed, 'the fields as they were, after a reload');
    // Still working: a name typed now shows at once.
    await editRoster(page);
    await page.fill('#group-2', '해적일');
    await settle(page);
    const withPirate = writeRoster(dir, `refused-${index}-then-typed.txt`, rosterFileText([...readmeRoster.slice(0, 2), ['해적일'], ...readmeRoster.slice(3)]));
    await page.selectOption('#day-select', '7');
    await settle(page);
    assert.deepEqual((await pageViews(page)).day.slots, nativeDay(7, withPirate).slots);
  }));
}

test('a file that replaced typed names is undone with one tap, until the next edit', () => withPage(async (page) => {
  await page.fill('#group-0', '궁수하나');
  await settle(page);
  await openRosterFile(page, '이름목록.txt', text);
  assert.deepEqual((await fieldValues(page)).map(namesOf), groups);
  await page.click('#file-undo');
  await settle(page);
  assert.deepEqual(await fieldValues(page), ['궁수하나', '', '', '', '', ''], 'the names before the file');
  assert.equal((await pageViews(page)).byCharacter.length, 1, 'and their plan');
  // A new file, then an edit: the undo is gone and the edit stays.
  await openRosterFile(page, '이름목록.txt', text);
  await page.focus('#group-5');
  await page.keyboard.insertText(' 제논이');
  await settle(page);
  assert.equal(await page.$('#file-undo'), null, 'no undo after an edit');
  // Into empty fields a file replaces nothing typed: no undo either.
  await page.click('#clear-roster');
  await openRosterFile(page, '이름목록.txt', text);
  assert.equal(await page.$('#file-undo'), null, 'no undo when nothing was replaced');
}));
