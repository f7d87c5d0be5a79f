// Today first for a returning player, ticks kept per day and per character, the chat copy, and
// 오늘 moving on at local midnight while the page stays open.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { createRequire } from 'node:module';
import {
  launchProfile, openPage, enterFields, settle, nativeDay, browserAndRoster, readmeRoster, editRoster, coreModule,
  viewports, sizeName,
} from './helpers.mjs';

const shared = browserAndRoster();
const fields = readmeRoster.map((names) => names.join(' '));
// Noon on 9 November in Seoul.
const ninthNoon = Date.UTC(2026, 10, 9, 3);
// The module's own plan of a roster, for the points each slot scores.
const modulePlan = async (roster) => (await createRequire(import.meta.url)(coreModule)()).plan_fields(roster, false);

async function openProfile(profile, time, viewport) {
  const context = await launchProfile(profile, { viewport, timezoneId: 'Asia/Seoul' });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = context.pages()[0] ?? await context.newPage();
  await page.clock.install({ time });
  await openPage(page);
  return { context, page };
}

const ticked = (page) => page.$$eval('.today-missions input', (boxes) => boxes.map((b) => b.checked));

const scoreOf = (text, pattern) => Number(text.match(pattern)[1].replace(/[^0-9]/g, ''));
const doneScore = async (page) => scoreOf(await page.textContent('.ticks-done'), /한 미션 점수 : ([\d,]+)/);
const periodSoFar = async (page) => scoreOf(await page.textContent('.period-so-far'), /지금까지 : ([\d,]+)/);

for (const viewport of viewports) {
  const size = sizeName(viewport);

  test(`${size}: a returning player's first screen holds today's missions, characters and score; ticks and their score stay across a restart`, async () => {
    const profile = path.join(shared.dir, `today-profile-${size}`);
    const plan = await modulePlan(fields);
    const ninth = plan.days.find((d) => d.day === 9);
    const eighth = plan.days.find((d) => d.day === 8);
    let { context, page } = await openProfile(profile, ninthNoon, viewport);
    try {
      await enterFields(page, fields);
      await settle(page, 400);
      await context.close();

      ({ context, page } = await openProfile(profile, ninthNoon, viewport));
      const block = nativeDay(9, shared.rosterPath);
      const screen = await page.evaluate(() => {
        const today = document.querySelector('#today').getBoundingClientRect();
        const rows = [...document.querySelectorAll('.today-missions li')].map((li) => li.getBoundingClientRect().height);
        return {
          bottom: today.bottom,
          height: innerHeight,
          scroll: scrollY,
          width: document.documentElement.scrollWidth,
          text: document.querySelector('#today').innerText,
          fieldsShown: !!document.querySelector('#group-0').offsetParent,
          rows,
        };
      });
      assert.equal(screen.scroll, 0);
      assert.ok(screen.bottom <= screen.height, `today's block ends at ${screen.bottom}px of ${screen.height}`);
      assert.ok(screen.width <= viewport.width, `the page is ${screen.width}px wide`);
      assert.equal(screen.fieldsShown, false, 'the names are folded');
      assert.ok(screen.text.includes(block.heading), screen.text);
      for (const [mission, name] of block.slots) assert.ok(screen.text.includes(mission) && screen.text.includes(name), `${mission} ${name}`);
      assert.ok(screen.rows.every((h) => h >= 44), `tap targets ${screen.rows}`);
      assert.equal(await doneScore(page), 0, 'nothing done yet');
      assert.equal(await periodSoFar(page), eighth.total, 'the days before today as planned');

      await page.click('.today-missions li:nth-child(1) label');
      await page.click('.today-missions li:nth-child(3) label');
      assert.match(await page.textContent('.ticks-done'), /9개 중 2개/);
      const points = ninth.points[0] + ninth.points[2];
      assert.equal(await doneScore(page), points, `the points of slots 1 and 3 (${ninth.points})`);
      assert.equal(await periodSoFar(page), eighth.total + points);
      await context.close();

      ({ context, page } = await openProfile(profile, ninthNoon, viewport));
      assert.deepEqual(await ticked(page), [true, false, true, false, false, false, false, false, false], 'kept after a restart');
      assert.equal(await doneScore(page), points, 'the done score after a restart');
      assert.equal(await periodSoFar(page), eighth.total + points, 'the period so far after a restart');

      // An edit that gives missions to other characters clears their ticks alone, and their points.
      for (let k = 1; k <= 9; k += 1) {
        if (!(await page.isChecked(`.today-missions li:nth-child(${k}) input`))) await page.click(`.today-missions li:nth-child(${k}) label`);
      }
      assert.equal(await doneScore(page), ninth.points.reduce((a, b) => a + b), 'all nine ticked');
      const who = () => page.$$eval('.today-missions li .who', (list) => list.map((el) => el.textContent));
      const before = await who();
      await editRoster(page);
      const edited = ['', ...fields.slice(1)];
      await page.fill('#group-0', '');
      await settle(page);
      const now = await who();
      const marks = await ticked(page);
      assert.ok(now.some((name, k) => name !== before[k]) && now.some((name, k) => name === before[k]), `${before} → ${now}`);
      assert.deepEqual(marks, now.map((name, k) => name === before[k]), `ticks after the edit, ${before} → ${now}`);
      const after = (await modulePlan(edited)).days.find((d) => d.day === 9);
      const kept = after.points.reduce((sum, p, k) => sum + (marks[k] ? p : 0), 0);
      assert.equal(await doneScore(page), kept, `only the ticks kept count (${after.points}, ${marks})`);
    } finally {
      await context.close();
    }
  });

  test(`${size}: names of 20 characters, and longer ones cut, keep today's block on the first screen`, async () => {
    const profile = path.join(shared.dir, `long-names-profile-${size}`);
    const long = (letter, n) => letter.repeat(n);
    const roster = [`${long('가', 20)} ${long('W', 20)}`, long('나', 20), long('다', 45), `${long('라', 20)} ${long('마', 20)}`, long('바', 20), long('사', 20)];
    let { context, page } = await openProfile(profile, ninthNoon, viewport);
    try {
      await enterFields(page, roster);
      await settle(page, 400);
      await context.close();
      ({ context, page } = await openProfile(profile, ninthNoon, viewport));
      const screen = await page.evaluate(() => ({
        bottom: document.querySelector('#today').getBoundingClientRect().bottom,
        width: document.documentElement.scrollWidth,
        whoFits: [...document.querySelectorAll('.today-missions .who')].every((el) => el.getBoundingClientRect().right <= innerWidth),
        text: document.querySelector('#today').innerText,
      }));
      assert.ok(screen.bottom <= viewport.height, `today's block ends at ${screen.bottom}px`);
      assert.ok(screen.width <= viewport.width, `the page is ${screen.width}px wide`);
      assert.ok(screen.whoFits, 'every character\'s name within the screen');
      assert.ok(!screen.text.includes(long('다', 45)), 'a name of 45 characters is cut');
    } finally {
      await context.close();
    }
  });

  test(`${size}: 오늘 moves on at local midnight, ticks start clear, and the chat copy is the new day's block`, async () => {
    const profile = path.join(shared.dir, `midnight-profile-${size}`);
    const { context, page } = await openProfile(profile, Date.UTC(2026, 10, 9, 14, 59, 0), viewport);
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
}
