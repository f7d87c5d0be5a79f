// The page gives the native program's answers: for a table of rosters, entered
// in the fields (typed or filled) or opened as a roster file, every view, the
// copied report, the CSV download and the saved roster match the program's bytes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {
  launchBrowser, openPage, enterFields, openRosterFile, fieldValues, namesOf, pageViews, settle,
  tempDir, writeRoster, rosterFileText, nativeLines, nativeDay, assertSameAsNative,
} from './helpers.mjs';

const readmeRoster = [['활쟁이', '신궁'], ['그림자'], [], ['전사일', '전사이', '전사삼'], ['마법사', '대마법사'], ['제논일']];
const hundred = Array.from({ length: 6 }, (_, g) =>
  Array.from({ length: 100 }, (_, i) => i).filter((i) => i % 6 === g).map((i) => `캐릭${String(i).padStart(3, '0')}`));

// groups: the names the program should see; fields: what is put in the six
// fields when it is not just the names (a console habit, other blanks).
const cases = [
  { name: 'the README roster, typed', groups: readmeRoster, typed: true, day: 13 },
  { name: 'the README roster, opened as a file', groups: readmeRoster, viaFile: true, day: 20 },
  { name: 'all groups empty', groups: [[], [], [], [], [], []], day: 7 },
  { name: 'ten archers', groups: [Array.from({ length: 10 }, (_, i) => `궁수${i + 1}`), [], [], [], [], []], day: 11 },
  { name: 'names with a comma, a quote and a formula', groups: [['a,b', '"q"', '=1+1'], ['x"y,z'], ['+SUM(A1)'], [], ['-2'], ['@x']], day: 8 },
  { name: 'emoji and a ZWJ sequence', groups: [['🏹궁수', '👩‍👩‍👧'], ['🇰🇷'], [], ['전사👍🏽'], [], ['제논🧙‍♂️']], day: 9 },
  { name: 'NFD Hangul and a name mixing NFC and NFD', groups: [['\u1100\u1161\u11A8', '한\u1100\u1173\u11AF'], ['\u1112\u1161\u11AB'], [], ['전사'], [], []], day: 10, viaFile: true },
  { name: 'one name entered twice', groups: [['활쟁이', '활쟁이'], ['그림자'], [], ['활쟁이'], [], ['제논일']], day: 12 },
  { name: 'names too long for the table\'s columns', groups: [[`긴이름${'가'.repeat(40)}`, 'W'.repeat(70)], ['그림자'], [], [`전사${'나'.repeat(30)}`], [], []], day: 14 },
  { name: '100 names spread over the groups', groups: hundred, day: 19 },
  { name: '100 names opened as a file', groups: hundred, viaFile: true, day: 15 },
  {
    name: 'a 0 typed as in the console, and line breaks and tabs between names',
    groups: readmeRoster,
    fields: ['활쟁이\n신궁 0', '그림자\t0', '0', '  전사일\n\n전사이 전사삼  ', '마법사 대마법사', '제논일 0'],
    day: 16,
  },
];

let browser;
let dir;
before(async () => { browser = await launchBrowser(); dir = tempDir(); });
after(async () => { await browser?.close(); fs.rmSync(dir, { recursive: true, force: true }); });

for (const [index, c] of cases.entries()) {
  test(`same answers as the program: ${c.name}`, async () => {
    const context = await browser.newContext({ acceptDownloads: true });
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    try {
      const page = await context.newPage();
      await openPage(page);
      const rosterText = rosterFileText(c.groups);
      const rosterPath = writeRoster(dir, `roster-${index}.txt`, rosterText);
      if (c.viaFile) {
        await openRosterFile(page, 'roster.txt', Buffer.from(rosterText, 'utf8'));
        // The fields now hold the names read from the file, group by group.
        assert.deepEqual((await fieldValues(page)).map(namesOf), c.groups, 'fields filled from the file');
      } else {
        await enterFields(page, c.fields ?? c.groups.map((names) => names.join(' ')), { typed: c.typed });
      }
      const views = await assertSameAsNative(page, rosterPath, c.day);
      assert.equal(views.coreError, '', 'no error for a good roster');
    } finally {
      await context.close();
    }
  });
}

test('typing Korean updates the views without pressing a button', async () => {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await openPage(page);
    const rosterPath = writeRoster(dir, 'typed.txt', rosterFileText(readmeRoster));
    const emptyPath = writeRoster(dir, 'typed-empty.txt', rosterFileText([[], [], [], [], [], []]));
    await page.selectOption('#day-select', '7');
    await settle(page);
    const before = await pageViews(page);
    assert.deepEqual(before.day.slots, nativeDay(7, emptyPath).slots, 'an empty roster plans with the job groups');
    // Name by name, each view follows as soon as the text is in.
    const typedSoFar = [[], [], [], [], [], []];
    for (const [g, names] of readmeRoster.entries()) {
      await page.focus(`#group-${g}`);
      for (const [i, name] of names.entries()) {
        await page.keyboard.insertText(i > 0 ? ` ${name}` : name);
        typedSoFar[g].push(name);
        await settle(page);
        const soFarPath = writeRoster(dir, `typed-${g}-${i}.txt`, rosterFileText(typedSoFar));
        const views = await pageViews(page);
        assert.deepEqual(views.day.slots, nativeDay(7, soFarPath).slots, `after typing ${name}`);
      }
    }
    const views = await pageViews(page);
    assert.deepEqual(views.byCharacter, nativeLines(['--by-character'], rosterPath).slice(0, -1));
    assert.deepEqual(views.adviceGains, nativeLines(['--advice'], rosterPath).slice(1, -1));
    assert.notDeepEqual(views.day.slots, before.day.slots);
  } finally {
    await context.close();
  }
});
