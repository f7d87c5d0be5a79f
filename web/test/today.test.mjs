// Today first for a returning player, ticks kept per day and per character, the chat copy, and
// 오늘 moving on at local midnight while the page stays open.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  launchProfile, openPage, enterFields, settle, nativeDay, browserAndRoster, readmeRoster, editRoster,
} from './helpers.mjs';

const shared = browserAndRoster();
const fields = readmeRoster.map((names) => names.join(' '));
// Noon on 9 November in Seoul.
const ninthNoon = Date.UTC(2026, 10, 9, 3);

async function openProfile(profile, time, viewport = { width: 390, height: 844 }) {
  const context = await launchProfile(profile, { viewport, timezoneId: 'Asia/Seoul' });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = context.pages()[0] ?? await context.newPage();
  await page.clock.install({ time });
  await openPage(page);
  return { context, page };
}

const ticked = (page) => page.$$eval('.today-missions input', (boxes) => boxes.map((b) => b.checked));

test('a returning player\'s first phone screen holds today\'s missions, characters and score; ticks stay across a restart', async () => {
  const profile = path.join(shared.dir, 'today-profile');
  let { context, page } = await openProfile(profile, ninthNoon);
  try {
    await enterFields(page, fields);
    await settle(page, 400);
    await context.close();

    ({ context, page } = await openProfile(profile, ninthNoon));
    const block = nativeDay(9, shared.rosterPath);
    const screen = await page.evaluate(() => {
      const today = document.querySelector('#today').getBoundingClientRect();
      const rows = [...document.querySelectorAll('.today-missions li')].map((li) => li.getBoundingClientRect().height);
      return {
        bottom: today.bottom,
        height: innerHeight,
        scroll: scrollY,
        text: document.querySelector('#today').innerText,
        fieldsShown: !!document.querySelector('#group-0').offsetParent,
        rows,
      };
    });
    assert.equal(screen.scroll, 0);
    assert.ok(screen.bottom <= screen.height, `today's block ends at ${screen.bottom}px of ${screen.height}`);
    assert.equal(screen.fieldsShown, false, 'the names are folded');
    assert.ok(screen.text.includes(block.heading), screen.text);
    for (const [mission, name] of block.slots) assert.ok(screen.text.includes(mission) && screen.text.includes(name), `${mission} ${name}`);
    assert.ok(screen.rows.every((h) => h >= 44), `tap targets ${screen.rows}`);

    await page.click('.today-missions li:nth-child(1) label');
    await page.click('.today-missions li:nth-child(3) label');
    assert.match(await page.textContent('.ticks-done'), /9개 중 2개/);
    await context.close();

    ({ context, page } = await openProfile(profile, ninthNoon));
    assert.deepEqual(await ticked(page), [true, false, true, false, false, false, false, false, false], 'kept after a restart');

    // An edit that gives missions to other characters clears their ticks alone.
    for (let k = 1; k <= 9; k += 1) {
      if (!(await page.isChecked(`.today-missions li:nth-child(${k}) input`))) await page.click(`.today-missions li:nth-child(${k}) label`);
    }
    const who = () => page.$$eval('.today-missions li .who', (list) => list.map((el) => el.textContent));
    const before = await who();
    await editRoster(page);
    await page.fill('#group-0', '');
    await settle(page);
    const now = await who();
    const marks = await ticked(page);
    assert.ok(now.some((name, k) => name !== before[k]) && now.some((name, k) => name === before[k]), `${before} → ${now}`);
    assert.deepEqual(marks, now.map((name, k) => name === before[k]), `ticks after the edit, ${before} → ${now}`);
  } finally {
    await context.close();
  }
});

test('names of 20 characters, and longer ones cut, keep today\'s block on the first phone screen', async () => {
  const profile = path.join(shared.dir, 'long-names-profile');
  const long = (letter, n) => letter.repeat(n);
  const roster = [`${long('가', 20)} ${long('W', 20)}`, long('나', 20), long('다', 45), `${long('라', 20)} ${long('마', 20)}`, long('바', 20), long('사', 20)];
  let { context, page } = await openProfile(profile, ninthNoon);
  try {
    await enterFields(page, roster);
    await settle(page, 400);
    await context.close();
    ({ context, page } = await openProfile(profile, ninthNoon));
    const screen = await page.evaluate(() => ({
      bottom: document.querySelector('#today').getBoundingClientRect().bottom,
      width: document.documentElement.scrollWidth,
      whoFits: [...document.querySelectorAll('.today-missions .who')].every((el) => el.getBoundingClientRect().right <= innerWidth),
      text: document.querySelector('#today').innerText,
    }));
    assert.ok(screen.bottom <= 844, `today's block ends at ${screen.bottom}px`);
    assert.ok(screen.width <= 390, `the page is ${screen.width}px wide`);
    assert.ok(screen.whoFits, 'every character\'s name within the screen');
    assert.ok(!screen.text.includes(long('다', 45)), 'a name of 45 characters is cut');
  } finally {
    await context.close();
  }
});

test('오늘 moves on at local midnight, ticks start clear, and the chat copy is the new day\'s block', async () => {
  const profile = path.join(shared.dir, 'midnight-profile');
  const { context, page } = await openProfile(profile, Date.UTC(2026, 10, 9, 14, 59, 0));
  try {
    await enterFields(page, fields);
    await page.click('.today-missions li:nth-child(2) label');
    assert.match(await page.innerText('#today'), new RegExp(nativeDay(9, shared.rosterPath).heading.replace(/[()]/g, '\\$&')));
    await page.clock.runFor(2 * 60 * 1000);
    await settle(page);
    const block = nativeDay(10, shared.rosterPath);
    assert.ok((await page.innerText('#today')).includes(block.heading), 'the tenth after midnight');
    assert.deepEqual(await ticked(page), Array(9).fill(false), 'a new day starts clear');
    await page.evaluate(() => navigator.clipboard.writeText(''));
    await page.click('#copy-today');
    await page.waitForFunction(() => document.querySelector('#copy-today-status').textContent.includes('복사했습니다'));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), block.text, 'the chat copy is the day\'s block');
  } finally {
    await context.close();
  }
});
