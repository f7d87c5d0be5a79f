// The day chooser and today's line, with the page's clock set to dates in and
// out of the period.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  openPage, enterFields, pageViews, settle, nativeDay, browserAndRoster, readmeRoster,
} from './helpers.mjs';

const shared = browserAndRoster();
const groups = readmeRoster;

// Noon in Seoul on that date, with the browser in Seoul's time zone.
async function pageAt(year, month, day) {
  const context = await shared.browser.newContext({ timezoneId: 'Asia/Seoul' });
  const page = await context.newPage();
  await page.clock.setFixedTime(new Date(Date.UTC(year, month - 1, day, 3)));
  await openPage(page);
  await enterFields(page, groups.map((names) => names.join(' ')));
  return { context, page };
}

test('choosing a day shows that day\'s block', async () => {
  const { context, page } = await pageAt(2026, 12, 25);
  try {
    const options = await page.$$eval('#day-select option', (list) => list.map((o) => o.value));
    assert.deepEqual(options, Array.from({ length: 14 }, (_, i) => String(7 + i)));
    let previous = null;
    for (const day of [7, 11, 12, 20, 8]) {
      await page.selectOption('#day-select', String(day));
      await settle(page);
      const shown = (await pageViews(page)).day;
      const block = nativeDay(day, shared.rosterPath);
      assert.equal(shown.caption, block.heading);
      assert.deepEqual(shown.slots, block.slots, `day ${day}`);
      assert.ok(shown.total === block.total || shown.total === block.total.replace(/,/g, ''), `total of day ${day}`);
      assert.notDeepEqual(shown, previous);
      previous = shown;
    }
  } finally {
    await context.close();
  }
});

// Within the period the day chooser starts on today, and its table and caption are today's.
for (const day of [7, 9, 20]) {
  test(`the day chooser on November ${day} holds that day`, async () => {
    const { context, page } = await pageAt(2026, 11, day);
    try {
      const shown = (await pageViews(page)).day;
      const block = nativeDay(day, shared.rosterPath);
      assert.equal(shown.selected, String(day), 'the chooser\'s value');
      assert.equal(await page.$eval('#day-select', (el) => el.selectedOptions[0].textContent), `11월 ${day}일`);
      assert.equal(shown.caption, block.heading, 'the table\'s caption');
      assert.deepEqual(shown.slots, block.slots, 'the table\'s missions and characters');
    } finally {
      await context.close();
    }
  });
}

// The text of #today holds each part of the block, in order.
function assertInOrder(text, parts, label) {
  let from = 0;
  for (const part of parts) {
    const at = text.indexOf(part, from);
    assert.ok(at >= 0, `${label}: "${part}" missing after position ${from} in ${JSON.stringify(text)}`);
    from = at + part.length;
  }
}

const dates = [
  { date: [2026, 11, 9], day: 9 },
  { date: [2026, 11, 7], day: 7 },
  { date: [2027, 11, 20], day: 20 },
  { date: [2026, 12, 25], next: [2027, 11, 7] },
  { date: [2026, 11, 21], next: [2027, 11, 7] },
  { date: [2028, 11, 6], next: [2028, 11, 7] },
];

for (const { date, day, next } of dates) {
  test(`#today on ${date.join('-')}`, async () => {
    const { context, page } = await pageAt(...date);
    try {
      const today = await page.$eval('#today', (el) => el.innerText);
      if (day) {
        const block = nativeDay(day, shared.rosterPath);
        const numbers = (n) => [n, n.replace(/,/g, '')];
        assertInOrder(today, [block.heading, ...block.slots.flat()], 'today\'s block');
        assert.ok(numbers(block.total).some((n) => today.includes(n)), `total ${block.total} in ${today}`);
      } else {
        const days = Math.round((Date.UTC(next[0], next[1] - 1, next[2]) - Date.UTC(date[0], date[1] - 1, date[2])) / 86400000);
        assert.match(today, new RegExp(`(^|\\D)${days}일`), `${days} days in ${JSON.stringify(today)}`);
        assert.doesNotMatch(today, /11월\d+일 \(\d+일차\)/, 'no day block outside the period');
      }
    } finally {
      await context.close();
    }
  });
}
