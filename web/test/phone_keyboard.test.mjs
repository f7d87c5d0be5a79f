// On a phone: no sideways page scroll, touch-sized controls, the period table
// scrolling in its own box. With the keyboard alone: the tab order, typing,
// choosing a day, a visible focus ring; headings, labels and table headers.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {
  launchBrowser, openPage, enterFields, pageViews, settle, tempDir, writeRoster, rosterFileText, nativeDay,
} from './helpers.mjs';

let browser;
let dir;
before(async () => { browser = await launchBrowser(); dir = tempDir(); });
after(async () => { await browser?.close(); fs.rmSync(dir, { recursive: true, force: true }); });

const hundred = Array.from({ length: 6 }, (_, g) =>
  Array.from({ length: 100 }, (_, i) => i).filter((i) => i % 6 === g).map((i) => `캐릭${String(i).padStart(3, '0')}`));

test('a phone: no sideways scroll, 44 px controls, the period table scrolls in its own box', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  try {
    const page = await context.newPage();
    await openPage(page);
    const longName = `아주긴이름${'가'.repeat(60)}${'W'.repeat(80)}`;
    const fields = hundred.map((names) => names.join(' '));
    fields[0] = `${longName} ${fields[0]}`;
    await enterFields(page, fields);
    const layout = await page.evaluate(() => {
      const visible = (el) => {
        const style = getComputedStyle(el);
        return el.getClientRects().length > 0 && style.visibility !== 'hidden' && style.display !== 'none';
      };
      const small = [];
      for (const el of document.querySelectorAll('button, input, select, summary')) {
        if (!visible(el)) continue;
        let rect = el.getBoundingClientRect();
        let target = el;
        // A visually hidden input is worked through its label.
        if ((rect.width <= 2 || rect.height <= 2) && el.labels && el.labels.length) {
          target = [...el.labels].find(visible) ?? el.labels[0];
          rect = target.getBoundingClientRect();
        }
        if (rect.width < 44 || rect.height < 44) {
          small.push(`${target.tagName.toLowerCase()}#${target.id || el.id} ${rect.width.toFixed(1)}x${rect.height.toFixed(1)}`);
        }
      }
      const table = document.querySelector('#period-table');
      let box = table.parentElement;
      while (box && !['auto', 'scroll'].includes(getComputedStyle(box).overflowX)) box = box.parentElement;
      const boxInfo = box && {
        scrollWidth: box.scrollWidth, clientWidth: box.clientWidth, right: box.getBoundingClientRect().right,
      };
      if (box) box.scrollLeft = 100;
      return {
        scrollWidth: document.documentElement.scrollWidth,
        innerWidth: window.innerWidth,
        small,
        box: boxInfo,
        boxScrolled: box ? box.scrollLeft : 0,
        tableWidth: table.getBoundingClientRect().width,
      };
    });
    assert.ok(layout.scrollWidth <= layout.innerWidth, `page ${layout.scrollWidth} px wide in ${layout.innerWidth}`);
    assert.deepEqual(layout.small, [], 'controls smaller than 44×44');
    assert.ok(layout.box, 'the period table sits in a box that scrolls sideways');
    assert.ok(layout.box.right <= layout.innerWidth + 0.5, 'the box fits the screen');
    assert.ok(layout.box.scrollWidth > layout.box.clientWidth, `the table (${layout.tableWidth} px) is wider than its box`);
    assert.ok(layout.boxScrolled > 0, 'the box scrolls');
  } finally {
    await context.close();
  }
});

test('keyboard only: tab order, typing, choosing a day, a visible focus ring', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  try {
    const page = await context.newPage();
    await openPage(page);
    await page.evaluate(() => { document.activeElement?.blur(); window.scrollTo(0, 0); });
    const stops = [];
    let typed = false;
    let dayChange = null;
    for (let presses = 0; presses < 80; presses += 1) {
      await page.keyboard.press('Tab');
      const stop = await page.evaluate(() => {
        const el = document.activeElement;
        if (!el || el === document.body) return null;
        const ring = (node) => {
          const style = getComputedStyle(node);
          return (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0) || style.boxShadow !== 'none';
        };
        const table = document.querySelector('#period-table');
        let key = el.id || el.tagName.toLowerCase();
        if (el.id === 'roster-file' || el.getAttribute('aria-controls') === 'roster-file' ||
            el.closest('label[for="roster-file"]')) key = 'file';
        else if (el !== table && el.contains(table)) key = 'period-box';
        return { key, ring: ring(el) || [...(el.labels ?? [])].some(ring) };
      });
      if (!stop) continue;
      if (stops.length && stops[0].key === stop.key) break;  // round the whole page
      stops.push(stop);
      if (stop.key === 'group-0' && !typed) {
        await page.keyboard.insertText('활쟁이 신궁');
        typed = true;
      }
      if (stop.key === 'day-select' && !dayChange) {
        const before = await page.$eval('#day-select', (s) => s.value);
        await page.keyboard.press('ArrowDown');
        await settle(page);
        dayChange = { before, after: await page.$eval('#day-select', (s) => s.value), caption: (await pageViews(page)).day.caption };
      }
      if (stop.key === 'copy-report') break;
    }
    const keys = stops.map((s) => s.key);
    const wanted = ['group-0', 'group-1', 'group-2', 'group-3', 'group-4', 'group-5', 'file', 'save-roster',
      'clear-roster', 'day-select', 'period-box', 'download-csv', 'copy-report'];
    let at = 0;
    for (const key of keys) if (key === wanted[at]) at += 1;
    assert.equal(at, wanted.length, `tab order ${keys.join(' → ')}; missing ${wanted[at]} and after`);
    assert.deepEqual(stops.filter((s) => !s.ring).map((s) => s.key), [], 'focused without a visible ring');

    const rosterPath = writeRoster(dir, 'keyboard.txt', rosterFileText([['활쟁이', '신궁'], [], [], [], [], []]));
    assert.ok(dayChange, 'the day chooser was reached');
    assert.equal(Number(dayChange.after), Number(dayChange.before) + 1, 'ArrowDown chose the next day');
    const block = nativeDay(Number(dayChange.after), rosterPath);
    assert.equal(dayChange.caption, block.heading);
    assert.deepEqual((await pageViews(page)).day.slots, block.slots, 'the typed names are planned');
  } finally {
    await context.close();
  }
});

test('headings in order, every field labelled, table headers with scope', async () => {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await openPage(page);
    const structure = await page.evaluate(() => {
      const levels = [...document.querySelectorAll('h1, h2, h3, h4, h5, h6')].map((h) => Number(h.tagName[1]));
      const nameOf = (el) => {
        const byIds = (el.getAttribute('aria-labelledby') ?? '').split(/\s+/).filter(Boolean)
          .map((id) => document.getElementById(id)?.textContent ?? '').join(' ');
        return [el.getAttribute('aria-label') ?? '', byIds, ...[...(el.labels ?? [])].map((l) => l.textContent), el.title ?? '']
          .join(' ').trim();
      };
      const unlabelled = [...document.querySelectorAll('textarea, select, input:not([type="hidden"])')]
        .filter((el) => nameOf(el) === '').map((el) => el.id || el.outerHTML.slice(0, 60));
      const groupLabels = [0, 1, 2, 3, 4, 5].map((g) => nameOf(document.querySelector(`#group-${g}`)));
      const headers = [...document.querySelectorAll('#day-table th, #period-table th')]
        .filter((th) => th.textContent.trim() !== '')
        .map((th) => ({ text: th.textContent.trim(), scope: th.getAttribute('scope'), head: !!th.closest('thead') }));
      return { levels, unlabelled, groupLabels, headers, lang: document.documentElement.lang };
    });
    assert.equal(structure.lang, 'ko');
    assert.equal(structure.levels[0], 1, 'the first heading is h1');
    assert.equal(structure.levels.filter((l) => l === 1).length, 1, 'one h1');
    for (let i = 1; i < structure.levels.length; i += 1) {
      assert.ok(structure.levels[i] <= structure.levels[i - 1] + 1, `heading levels ${structure.levels.join(',')}`);
    }
    assert.deepEqual(structure.unlabelled, [], 'fields without an accessible name');
    ['궁수', '도적', '해적', '전사', '법사', '제논'].forEach((group, g) =>
      assert.ok(structure.groupLabels[g].includes(group), `#group-${g} labelled ${structure.groupLabels[g]}`));
    const bad = structure.headers.filter((h) => h.scope !== (h.head ? 'col' : 'row') && !(h.head === false && h.scope === 'col'));
    assert.deepEqual(bad, [], 'table headers without the right scope');
    assert.ok(structure.headers.filter((h) => h.scope === 'row').length >= 18, 'row headers in both tables');
    assert.ok(structure.headers.filter((h) => h.scope === 'col').length >= 5, 'column headers in the period table');
  } finally {
    await context.close();
  }
});
