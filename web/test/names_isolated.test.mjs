// A name holding a bidirectional control (U+202E turns what follows it backwards) is isolated in
// every view: each name alone in a <bdi>, and the words after it laid out left to right after it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, enterFields, settle, browserAndRoster } from './helpers.mjs';

const shared = browserAndRoster();
const reversed = '\u202E뒤집힌이름';
const groups = [[reversed, '신궁'], ['그림자'], [], ['전사일'], [], ['제논일']];

test('a name with U+202E never reorders what follows it, in any view', async () => {
  const context = await shared.browser.newContext({ timezoneId: 'Asia/Seoul', viewport: { width: 1366, height: 768 } });
  try {
    const page = await context.newPage();
    // A day inside the period, so today's block is drawn too.
    await page.clock.setFixedTime(new Date(Date.UTC(2026, 10, 7, 3)));
    await openPage(page);
    await enterFields(page, groups.map((names) => names.join(' ')));
    await page.selectOption('#day-select', '7');
    await settle(page);
    const views = await page.evaluate((name) => {
      const holders = (selector) => [...document.querySelectorAll(selector)]
        .filter((el) => el.textContent.includes(name))
        .map((el) => {
          const bdi = [...el.querySelectorAll('bdi')].find((b) => b.textContent.includes(name));
          return bdi ? bdi.textContent : `no <bdi> in ${el.outerHTML.slice(0, 80)}`;
        });
      return {
        byCharacter: holders('#by-character li'),
        day: holders('#day-table td'),
        today: holders('#today li'),
        period: holders('#period-table td'),
      };
    }, reversed);
    for (const [view, names] of Object.entries(views)) {
      assert.ok(names.length > 0, `${view}: the name is shown`);
      for (const held of names) assert.equal(held, reversed, `${view}: the name alone in its <bdi>`);
    }
    // The line's words after the name read on from its right, in order.
    const order = await page.evaluate((name) => {
      const li = [...document.querySelectorAll('#by-character li')].find((el) => el.textContent.includes(name));
      const text = [...li.childNodes].find((n) => n.nodeType === Node.TEXT_NODE && n.textContent.includes('('));
      const at = (offset) => {
        const range = document.createRange();
        range.setStart(text, offset);
        range.setEnd(text, offset + 1);
        return range.getBoundingClientRect().left;
      };
      const open = text.textContent.indexOf('(');
      return { nameRight: li.querySelector('bdi').getBoundingClientRect().right, open: at(open), next: at(open + 1) };
    }, reversed);
    assert.ok(order.open >= order.nameRight - 1, `"(" after the name: ${JSON.stringify(order)}`);
    assert.ok(order.next > order.open, `the group's label reads left to right: ${JSON.stringify(order)}`);
  } finally {
    await context.close();
  }
});
