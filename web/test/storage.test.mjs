// The roster kept across a graceful restart of the browser, emptied for good
// by the clear button; and storage that is refused or full.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  launchBrowser, launchProfile, openPage, enterFields, fieldValues, namesOf, pageViews, settle,
  tempDir, writeRoster, rosterFileText, nativeDay, editRoster,
  readmeRoster,
} from './helpers.mjs';

const groups = readmeRoster;
const empty = [[], [], [], [], [], []];
const storageKey = 'mission_planner.roster';

let dir;
before(() => { dir = tempDir(); });
after(() => { fs.rmSync(dir, { recursive: true, force: true }); });

async function openProfile(profile) {
  const context = await launchProfile(profile);
  const page = context.pages()[0] ?? await context.newPage();
  await openPage(page);
  return { context, page };
}

async function assertRoster(page, expected, label) {
  assert.deepEqual((await fieldValues(page)).map(namesOf), expected, `${label}: fields`);
  const rosterPath = writeRoster(dir, `${label.replace(/\W+/g, '_')}.txt`, rosterFileText(expected));
  await page.selectOption('#day-select', '8');
  await settle(page);
  assert.deepEqual((await pageViews(page)).day.slots, nativeDay(8, rosterPath).slots, `${label}: plan`);
}

test('the roster comes back after a restart, and stays empty after clear and a restart', async () => {
  const profile = path.join(dir, 'profile');
  let { context, page } = await openProfile(profile);
  try {
    await enterFields(page, groups.map((names) => names.join(' ')));
    const stored = await page.evaluate((key) => JSON.parse(localStorage.getItem(key)), storageKey);
    assert.deepEqual(stored.fields.map(namesOf), groups, 'localStorage holds the six fields');
    assert.equal((await pageViews(page)).storageStatus, '', 'no storage message when storage works');
    await context.close();

    ({ context, page } = await openProfile(profile));
    await assertRoster(page, groups, 'restored');
    await editRoster(page);
    await page.click('#clear-roster');
    await settle(page);
    await assertRoster(page, empty, 'cleared');
    const kept = await page.evaluate((key) => localStorage.getItem(key), storageKey);
    assert.ok(kept === null || JSON.parse(kept).fields.every((field) => namesOf(field).length === 0), `stored ${kept}`);
    await context.close();

    ({ context, page } = await openProfile(profile));
    await assertRoster(page, empty, 'after restart');
  } finally {
    await context.close();
  }
});

const refusals = [
  {
    name: 'localStorage access throws',
    script: () => Object.defineProperty(window, 'localStorage', {
      configurable: true,
      get() { throw new DOMException('denied', 'SecurityError'); },
    }),
  },
  {
    name: 'setItem throws QuotaExceededError',
    script: () => {
      Storage.prototype.setItem = function setItem() { throw new DOMException('full', 'QuotaExceededError'); };
    },
  },
];

for (const refusal of refusals) {
  test(`storage refused (${refusal.name}): the page plans and says the roster will not be kept`, async () => {
    const browser = await launchBrowser();
    try {
      const context = await browser.newContext();
      await context.addInitScript(refusal.script);
      const page = await context.newPage();
      await openPage(page);
      await enterFields(page, groups.map((names) => names.join(' ')));
      await assertRoster(page, groups, refusal.name);
      const status = (await pageViews(page)).storageStatus;
      assert.match(status ?? '', /[가-힣]/, `#storage-status: ${status}`);
      assert.equal(await page.isVisible('#storage-status'), true);
    } finally {
      await browser.close();
    }
  });
}
