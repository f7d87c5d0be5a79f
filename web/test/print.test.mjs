// Printed, the period table is on one A4 page: no wider than the page and no taller, with
// the README's roster and with a hundred names and a long one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, enterFields, settle, readmeRoster } from './helpers.mjs';

// A4 less the print stylesheet's 12 mm margins, in CSS pixels (96 to the inch).
const mm = 96 / 25.4;
const pageWidth = Math.floor((210 - 24) * mm);
const pageHeight = Math.floor((297 - 24) * mm);

const hundred = Array.from({ length: 6 }, (_, g) =>
  Array.from({ length: 100 }, (_, i) => i).filter((i) => i % 6 === g).map((i) => `캐릭${String(i).padStart(3, '0')}`));
// Longer than any name the game allows, in both scripts.
const longName = `아주긴이름${'가'.repeat(15)}VeryLongCharacterName2026`;

const CASES = [
  ['the README roster', readmeRoster.map((names) => names.join(' '))],
  ['a hundred names and a long one', hundred.map((names, g) => (g === 0 ? `${longName} ` : '') + names.join(' '))],
];

test('the period table prints on one A4 page', async () => {
  const browser = await launchBrowser();
  try {
    for (const [what, fields] of CASES) {
      const context = await browser.newContext({ viewport: { width: pageWidth, height: pageHeight } });
      try {
        const page = await context.newPage();
        await openPage(page);
        await enterFields(page, fields);
        await page.emulateMedia({ media: 'print' });
        await settle(page);
        const box = await page.evaluate(() => {
          const section = document.querySelector('#period-section').getBoundingClientRect();
          const table = document.querySelector('#period-table');
          return {
            height: section.height,
            tableWidth: table.scrollWidth,
            pageScroll: document.documentElement.scrollWidth,
            fieldsShown: getComputedStyle(document.querySelector('#roster')).display !== 'none',
          };
        });
        assert.ok(box.height <= pageHeight, `${what}: the table's section is ${box.height}px tall, the page ${pageHeight}px`);
        assert.ok(box.tableWidth <= pageWidth, `${what}: the table is ${box.tableWidth}px wide, the page ${pageWidth}px`);
        assert.ok(box.pageScroll <= pageWidth, `${what}: the printed page is ${box.pageScroll}px wide`);
        assert.equal(box.fieldsShown, false, `${what}: the entry fields are not printed`);
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
  }
});
