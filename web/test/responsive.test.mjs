// The page's thread never waits for the planner: the longest task it runs (a PerformanceObserver
// for 'longtask') while huge rosters are pasted or opened, the time to a drawn plan, and a roster
// that once took the tab down planned again after a restart.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  launchProfile, openPage, pageFileUrl, settle, browserAndRoster, shownName, viewports, sizeName,
} from './helpers.mjs';

const shared = browserAndRoster();
const longestAllowed = 100;

// From now on, the page's long tasks are collected.
async function watchLongTasks(page) {
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(Math.round(entry.duration));
    }).observe({ type: 'longtask' });
  });
}

const longest = (page) => page.evaluate(() => Math.max(0, ...window.longTasks));

// Pastes text into the first field as a player does (the clipboard, then Ctrl+V) and returns the
// milliseconds to the plan drawn after it.
async function paste(page, text) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await page.focus('#group-0');
  await watchLongTasks(page);
  await page.evaluate(() => {
    window.drawn = new Promise((resolve) => {
      const from = performance.now();
      new PerformanceObserver((list, observer) => {
        if (list.getEntries().some((e) => e.name === 'plan-shown')) {
          observer.disconnect();
          requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - from), 0));
        }
      }).observe({ type: 'mark' });
    });
  });
  await page.keyboard.press('Control+V');
  return page.evaluate(() => window.drawn);
}

async function pageAt(browser, viewport) {
  const context = await browser.newContext({ viewport });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await context.newPage();
  await openPage(page);
  return { context, page };
}

const names = (n) => Array.from({ length: n }, (_, i) => `캐릭${i}`).join(' ');

const pastes = [
  { name: '100,000 names in one field', text: () => names(100000), drawnWithin: 1000, rows: 100000 },
  { name: 'a 10 MB paste', text: () => '가나다라마 '.repeat((10 * 1024 * 1024) / 16) },
  { name: 'a 3,000,000-character name', text: () => 'x'.repeat(3000000), cut: shownName('x'.repeat(3000000)) },
];

for (const viewport of viewports) {
  const size = sizeName(viewport);

  for (const c of pastes) {
    test(`${size}: the page's thread stays free: ${c.name}`, { timeout: 120000 }, async (t) => {
      const { context, page } = await pageAt(shared.browser, viewport);
      try {
        const ms = await paste(page, c.text());
        t.diagnostic(`longest main-thread task ${await longest(page)} ms, plan drawn ${Math.round(ms)} ms after Ctrl+V`);
        assert.ok(await longest(page) <= longestAllowed, `longest task ${await longest(page)} ms`);
        if (c.drawnWithin) assert.ok(ms <= c.drawnWithin, `plan drawn after ${Math.round(ms)} ms`);
        const shown = await page.evaluate(() => ({
          rows: document.querySelectorAll('#by-character li').length,
          more: document.querySelector('#by-character-more').hidden ? '' : document.querySelector('#by-character-more').textContent,
          first: document.querySelector('#by-character li')?.textContent ?? '',
          held: document.querySelector('.held:not([hidden])')?.textContent ?? '',
          error: document.querySelector('#core-error').hidden ? '' : document.querySelector('#core-error').textContent,
        }));
        assert.match(shown.held, /자가 들어 있어/, 'the field says what it holds instead of laying it all out');
        if (c.rows) {
          assert.equal(shown.rows, 50, 'a bounded number of rows drawn');
          assert.equal(shown.more, `나머지 ${(c.rows - 50).toLocaleString('ko-KR')}명 보기`);
          // The rest in pieces, each as quick.
          await watchLongTasks(page);
          await page.click('#by-character-more');
          await page.waitForFunction(() => document.querySelectorAll('#by-character li').length === 250);
          assert.ok(await longest(page) <= longestAllowed, `longest task drawing more rows: ${await longest(page)} ms`);
        }
        if (c.cut) assert.ok(shown.first.startsWith(c.cut), `the name cut with its length: ${shown.first.slice(0, 60)}`);
        // Typing goes on being planned.
        await page.click('.held button');
        await page.keyboard.insertText('활쟁이 신궁');
        await settle(page);
        assert.equal(await page.$$eval('#by-character li', (l) => l.length), 2);
      } finally {
        await context.close();
      }
    });
  }

  test(`${size}: a 3,000,000-character name is planned again after a restart on the same profile`, { timeout: 120000 }, async () => {
    const profile = path.join(shared.dir, `long-name-profile-${size}`);
    const open = async () => {
      const context = await launchProfile(profile, { viewport });
      const page = context.pages()[0] ?? await context.newPage();
      return { context, page };
    };
    let { context, page } = await open();
    try {
      await openPage(page);
      await page.evaluate(() => {
        const area = document.querySelector('#group-0');
        const data = new DataTransfer();
        data.setData('text/plain', 'x'.repeat(3000000));
        area.focus();
        area.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      });
      await page.waitForFunction(() => document.querySelector('#by-character li')?.textContent.includes('3,000,000자'), null, { timeout: 60000 });
      await settle(page, 400);
      await context.close();

      ({ context, page } = await open());
      await watchLongTasks(page);
      await page.goto(pageFileUrl);
      await page.waitForFunction(() => document.querySelector('#by-character li')?.textContent.includes('3,000,000자'), null, { timeout: 60000 });
      assert.match(await page.textContent('.held:not([hidden])'), /3,000,000자/);
      assert.equal(await page.evaluate(() => document.querySelector('#core-error').hidden), true);
    } finally {
      await context.close();
    }
  });

  test(`${size}: a 50 MB file is read in the planner's thread; its message is by the file button, undo and typing plan again`, { timeout: 120000 }, async (t) => {
    const { context, page } = await pageAt(shared.browser, viewport);
    try {
      await page.fill('#group-1', '그림자');
      await settle(page);
      const file = path.join(shared.dir, `huge-${size}.txt`);
      fs.writeFileSync(file, Buffer.alloc(50 * 1024 * 1024, 'a'));
      await watchLongTasks(page);
      await page.setInputFiles('#roster-file', file);
      await page.waitForFunction(() => document.querySelector('#file-status').textContent !== '', null, { timeout: 60000 });
      await settle(page);
      t.diagnostic(`longest main-thread task ${await longest(page)} ms while the file was read and planned`);
      assert.ok(await longest(page) <= longestAllowed, `longest task ${await longest(page)} ms`);
      const status = await page.$eval('#file-status', (el) => {
        const box = el.getBoundingClientRect();
        return { text: el.textContent, inView: box.top >= -1 && box.bottom <= innerHeight + 1, top: box.top, bottom: box.bottom };
      });
      assert.match(status.text, /이름 1개를/);
      assert.ok(status.inView, `the file's message is scrolled into view: ${JSON.stringify(status)}`);
      assert.match(await page.textContent('.held:not([hidden])'), /52,428,800자/);
      assert.match(await page.textContent('#by-character li'), /… \(52,428,800자\)/);
      await page.click('#file-undo');
      await settle(page);
      assert.equal(await page.inputValue('#group-1'), '그림자', 'the fields as they were');
      await page.fill('#group-0', '활쟁이');
      await settle(page);
      assert.equal(await page.$$eval('#by-character li', (l) => l.length), 2, 'what is typed next is planned');
    } finally {
      await context.close();
    }
  });

  test(`${size}: a planner thread that dies is told beside the fields and replaced; typing plans again`, async () => {
    const { context, page } = await pageAt(shared.browser, viewport);
    try {
      await page.fill('#group-0', '활쟁이');
      await settle(page);
      const [thread] = page.workers();
      assert.ok(thread, 'the planner runs in a worker');
      // What an out-of-memory or a fault in the thread comes to: an error nothing in it catches.
      await thread.evaluate(() => { setTimeout(() => { throw new Error('gone'); }, 0); });
      await page.waitForSelector('#planner-status:not([hidden])');
      const told = await page.evaluate(() => {
        const status = document.querySelector('#planner-status');
        return { text: status.textContent, inRoster: !!status.closest('#roster') };
      });
      assert.match(told.text, /모듈을 다시 시작했습니다/);
      assert.ok(told.inRoster, 'the message is with the fields');
      assert.equal(await page.inputValue('#group-0'), '활쟁이', 'the fields keep what was typed');
      await page.focus('#group-0');
      await page.keyboard.insertText(' 신궁');
      await settle(page);
      assert.equal(await page.$$eval('#by-character li', (l) => l.length), 2, 'a new thread plans');
      assert.equal(await page.isHidden('#planner-status'), true, 'the message goes with the next plan');
    } finally {
      await context.close();
    }
  });
}
