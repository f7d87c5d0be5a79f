// The page's figures, by hand (not a test): time from navigation to the first
// shown plan (file:// and served), time from an edit of a 100-name roster to
// the plan shown again, and the single file's size raw and gzipped.
//   cd web && node bench/page_bench.mjs [--loads 10] [--edits 40] [--cpu-slowdown 4]
// --cpu-slowdown N slows the page's CPU N times (CDP's Emulation.setCPUThrottlingRate) for the
// loads, as a phone is slower than this machine; the edits are timed unslowed.
// Uses MISSION_PLANNER_PAGE_DIR like the tests (default ../build-web/page).
import fs from 'node:fs';
import zlib from 'node:zlib';
import { launchBrowser, pageFile, pageFileUrl, serveSite } from '../test/helpers.mjs';

const argValue = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const loads = argValue('--loads', 10);
const edits = argValue('--edits', 40);
const slowdown = argValue('--cpu-slowdown', 1);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;

// The page marks 'plan-shown' after each render; its startTime counts from navigation start.
async function firstPlanShown(browser, url) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    if (slowdown > 1) {
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    }
    await page.goto(url);
    return await page.evaluate(() => new Promise((resolve) => {
      const found = () => performance.getEntriesByName('plan-shown')[0];
      if (found()) { resolve(found().startTime); return; }
      const observer = new PerformanceObserver(() => {
        if (found()) { observer.disconnect(); resolve(found().startTime); }
      });
      observer.observe({ type: 'mark' });
    }));
  } finally {
    await context.close();
  }
}

async function editTimes(browser) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(pageFileUrl);
    await page.waitForFunction(() => performance.getEntriesByName('plan-shown').length > 0);
    for (let g = 0; g < 6; g += 1) {
      const names = Array.from({ length: 100 }, (_, i) => i).filter((i) => i % 6 === g).map((i) => `캐릭${i}`);
      await page.fill(`#group-${g}`, names.join(' '));
    }
    await page.evaluate(() => {
      window.editTimes = [];
      let pending = null;
      document.addEventListener('input', (event) => { pending = event.timeStamp; }, true);
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          if (entry.name === 'plan-shown' && pending !== null && entry.startTime >= pending) {
            window.editTimes.push(entry.startTime - pending);
            pending = null;
          }
        }
      }).observe({ type: 'mark' });
    });
    await page.focus('#group-3');
    for (let i = 0; i < edits; i += 1) {
      const count = i + 1;
      await page.keyboard.insertText(` 새이름${i}`);
      await page.waitForFunction((n) => window.editTimes.length >= n, count);
    }
    return await page.evaluate(() => window.editTimes);
  } finally {
    await context.close();
  }
}

const browser = await launchBrowser();
const site = await serveSite();
try {
  const fromFile = [];
  const fromServer = [];
  for (let i = 0; i < loads; i += 1) {
    fromFile.push(await firstPlanShown(browser, pageFileUrl));
    fromServer.push(await firstPlanShown(browser, site.url));
  }
  const editMs = await editTimes(browser);
  const raw = fs.readFileSync(pageFile);
  const gzipped = zlib.gzipSync(raw, { level: 9 });
  if (slowdown > 1) console.log(`CPU slowed ${slowdown}x for the loads`);
  console.log(`navigation to plan shown, file://   : median ${ms(median(fromFile))} of ${loads} (min ${ms(Math.min(...fromFile))}, max ${ms(Math.max(...fromFile))})`);
  console.log(`navigation to plan shown, served    : median ${ms(median(fromServer))} of ${loads} (min ${ms(Math.min(...fromServer))}, max ${ms(Math.max(...fromServer))})`);
  console.log(`edit of a 100-name roster to shown  : median ${ms(median(editMs))} of ${editMs.length} (max ${ms(Math.max(...editMs))})`);
  console.log(`mission_planner.html                : ${raw.length} bytes raw, ${gzipped.length} bytes gzipped (level 9, ${(gzipped.length / 1024).toFixed(1)} KiB)`);
} finally {
  await site.close();
  await browser.close();
}
