// Shared by the page's tests and the benchmark: where the built page and the
// native program are, the native program as the oracle, a tiny static server,
// the browser, and reading the page's views back out of the DOM.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = path.resolve(here, '..');
const require = createRequire(path.join(webDir, 'package.json'));
export const { chromium } = require('playwright-core');

export const nativeBin = path.resolve(webDir, process.env.MISSION_PLANNER_BIN || '../build/mission_planner');
export const pageDir = path.resolve(webDir, process.env.MISSION_PLANNER_PAGE_DIR || '../build-web/page');
// The module the page was built from: beside the page's folder in the build.
export const coreModule = path.resolve(webDir, process.env.MISSION_PLANNER_CORE || path.join(pageDir, '..', 'mission_planner_core.js'));
export const pageFile = path.join(pageDir, 'mission_planner.html');
export const siteDir = path.join(pageDir, 'site');
export const pageFileUrl = pathToFileURL(pageFile).href;

export const groupNames = ['궁수', '도적', '해적', '전사', '법사', '제논'];

// --- the native program ------------------------------------------------------

const finalWait = '계속하려면 아무 키나 누르십시오 . . . \n';
const promptsRun = new RegExp(`^(?:(?:${groupNames.join('|')}): )+`);

export function tempDir(prefix = 'mp-web-') {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// The roster file the console program reads for these six groups of names.
export function rosterFileText(groups) {
  return groups.map((names) => (names.length ? `${names.join(' ')} 0\n` : '0\n')).join('');
}

// Runs the native program on a roster file; stdout as bytes.
export function runNative(args, rosterPath) {
  const run = spawnSync(nativeBin, [...args, rosterPath], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, LANG: 'ko_KR.UTF-8', LC_ALL: 'ko_KR.UTF-8' },
    maxBuffer: 1 << 28,
  });
  if (run.error) throw run.error;
  return { stdout: run.stdout, stderr: run.stderr.toString('utf8'), status: run.status };
}

export function writeRoster(dir, name, content) {
  const file = path.join(dir, name);
  fs.writeFileSync(file, content);
  return file;
}

// A view's own text: after the prompt line and the prompts, before the final wait.
export function nativeView(args, rosterPath) {
  const text = runNative(args, rosterPath).stdout.toString('utf8');
  const afterFirstLine = text.slice(text.indexOf('\n') + 1);
  const prompts = promptsRun.exec(afterFirstLine);
  if (!prompts) throw new Error(`no prompts in the native output:\n${text}`);
  const rest = afterFirstLine.slice(prompts[0].length);
  if (!rest.endsWith(finalWait)) throw new Error(`no final wait message in the native output:\n${text}`);
  return rest.slice(0, -finalWait.length);
}

// Lines of --by-character and --advice: the view starts with a row break.
export function nativeLines(args, rosterPath) {
  const view = nativeView(args, rosterPath);
  if (!view.startsWith('\n') || !view.endsWith('\n')) throw new Error(`unexpected view: ${JSON.stringify(view)}`);
  return view.slice(1, -1).split('\n');
}

// --day D: heading, nine "mission<tabs>:name" lines, "점수 : N\t총점 : T".
export function nativeDay(day, rosterPath) {
  const lines = nativeView(['--day', String(day)], rosterPath).replace(/\n$/, '').split('\n');
  if (lines.length !== 11) throw new Error(`a day block of ${lines.length} lines: ${lines.join('|')}`);
  const slots = lines.slice(1, 10).map((line) => {
    const m = /^([^\t]+)\t+:(.*)$/.exec(line);
    if (!m) throw new Error(`unexpected day line ${JSON.stringify(line)}`);
    return [m[1], m[2]];
  });
  const last = /^점수 : (\S+)\t총점 : (\S+)$/.exec(lines[10]);
  if (!last) throw new Error(`unexpected score line ${JSON.stringify(lines[10])}`);
  return { heading: lines[0], slots, score: last[1], total: last[2], text: lines.join('\n') + '\n' };
}

// --table: blocks of (heading row, nine mission rows, score row), the total,
// then the shortened cells mapped back to the full names.
export function nativeTable(rosterPath) {
  const lines = nativeView(['--table'], rosterPath).split('\n');
  const table = { headings: [], missions: [], cells: Array.from({ length: 9 }, () => []), scores: [], total: null };
  const full = new Map();
  let i = 0;
  while (i < lines.length) {
    const line = lines[i];
    if (line === '') { i += 1; continue; }
    if (line.startsWith('총점 : ')) { table.total = line.slice('총점 : '.length); i += 1; continue; }
    if (line === '줄여 쓴 이름:') {
      for (i += 1; i < lines.length && lines[i].startsWith('  '); i += 1) {
        const entry = lines[i].slice(2);
        const at = entry.indexOf(' = ');
        for (const form of entry.slice(0, at).split(', ')) full.set(form, entry.slice(at + 3));
      }
      continue;
    }
    table.headings.push(...line.trim().split(/ +/));
    for (let k = 0; k < 9; k += 1) {
      const parts = lines[i + 1 + k].split(/ +/);
      table.missions[k] = parts[0];
      table.cells[k].push(...parts.slice(1));
    }
    table.scores.push(...lines[i + 10].split(/ +/).slice(1));
    i += 11;
  }
  table.cells = table.cells.map((row) => row.map((cell) => full.get(cell) ?? cell));
  return table;
}

// A number as the page shows it: the native text, with or without its separators.
export function sameNumber(pageText, nativeText) {
  return pageText === nativeText || pageText === nativeText.replace(/,/g, '');
}

// --- a static server for the hosting folder ----------------------------------

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

export async function serveSite(root = siteDir) {
  const served = [];
  const server = http.createServer((req, res) => {
    const urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = path.join(root, urlPath);
    if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
    if (urlPath.endsWith('/')) file = path.join(file, 'index.html');
    served.push(urlPath);
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found'); return; }
      res.writeHead(200, {
        'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      res.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    served,
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(() => resolve()); }),
  };
}

// --- the browser ---------------------------------------------------------------

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  if (fs.existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium not found: install Debian\'s chromium or set CHROMIUM');
  }
}

export const launchOptions = () => ({
  executablePath: chromiumPath(),
  args: ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
});

export function launchBrowser() {
  return chromium.launch(launchOptions());
}

export function launchProfile(userDataDir, options = {}) {
  return chromium.launchPersistentContext(userDataDir, { ...launchOptions(), acceptDownloads: true, ...options });
}

// --- the page --------------------------------------------------------------------

// Waits until the DOM has been quiet for a while (the views render on input).
export async function settle(page, quietMs = 250) {
  await page.evaluate((quiet) => new Promise((resolve) => {
    const done = () => { observer.disconnect(); clearTimeout(limit); resolve(); };
    let timer = setTimeout(done, quiet);
    const limit = setTimeout(done, 10000);
    const observer = new MutationObserver(() => { clearTimeout(timer); timer = setTimeout(done, quiet); });
    observer.observe(document.documentElement, { subtree: true, childList: true, characterData: true, attributes: true });
  }), quietMs);
}

// The module has answered (its version is shown) and a plan is on the page.
export async function openPage(page, url = pageFileUrl) {
  await page.goto(url);
  await waitForPlan(page);
}

export async function waitForPlan(page) {
  await page.waitForFunction(() => {
    const version = document.querySelector('#version');
    const day = document.querySelector('#day-table');
    return version && version.textContent.trim() !== '' && day && day.querySelectorAll('td').length >= 9;
  }, null, { timeout: 30000 });
  await settle(page);
}

// A returning player's page has the names folded behind 이름 고치기: opened for editing.
export async function editRoster(page) {
  if (await page.isVisible('#edit-roster')) await page.click('#edit-roster');
}

// Fills the six fields; big ones with fill, the others typed with insertText.
export async function enterFields(page, fields, { typed = false } = {}) {
  await editRoster(page);
  for (let g = 0; g < 6; g += 1) {
    const selector = `#group-${g}`;
    if (typed) {
      await page.fill(selector, '');
      await page.focus(selector);
      if (fields[g] !== '') await page.keyboard.insertText(fields[g]);
    } else {
      await page.fill(selector, fields[g]);
    }
  }
  await settle(page);
}

export async function openRosterFile(page, name, bytes, mimeType = 'text/plain') {
  await page.setInputFiles('#roster-file', { name, mimeType, buffer: Buffer.from(bytes) });
  await settle(page);
}

export function fieldValues(page) {
  return page.evaluate(() => [0, 1, 2, 3, 4, 5].map((g) => document.querySelector(`#group-${g}`).value));
}

export const namesOf = (text) => text.split(/\s+/).filter((token) => token !== '');

// A name as the views show it: whole up to 20 characters, else its first 19, "…" and its length.
export const nameShownLength = 20;
export function shownName(name) {
  const chars = [...name];
  if (chars.length <= nameShownLength) return name;
  return `${chars.slice(0, nameShownLength - 1).join('')}… (${chars.length.toLocaleString('ko-KR')}자)`;
}

// A by-character line with its name as the page shows it.
const shownLine = (line) => {
  const at = line.indexOf(' (');
  return shownName(line.slice(0, at)) + line.slice(at);
};

// Taps every "나머지 N명 보기" until the long lists are drawn whole.
export async function showAllRows(page) {
  for (;;) {
    const more = await page.$('#by-character-more:not([hidden]), #advice-unused-more:not([hidden])');
    if (!more) break;
    const before = await page.$$eval('#by-character li, #advice-unused-list > span', (l) => l.length);
    await more.click();
    await page.waitForFunction((n) => document.querySelectorAll('#by-character li, #advice-unused-list > span').length > n, before);
  }
}

// The views as the page shows them.
export function pageViews(page) {
  return page.evaluate(() => {
    const text = (el) => (el ? el.textContent.trim() : null);
    const table = document.querySelector('#period-table');
    const head = table.tHead ? [...table.tHead.rows[0].cells].map(text) : [];
    const bodyRows = [...table.querySelectorAll('tbody tr, tfoot tr')];
    const rowOf = (tr) => ({ th: text(tr.querySelector('th')), tds: [...tr.querySelectorAll('td')].map(text) });
    const rows = bodyRows.map(rowOf);
    const day = document.querySelector('#day-table');
    const dayRows = [...day.querySelectorAll('tr')].map((tr) => ({
      th: text(tr.querySelector('th')),
      td: text(tr.querySelector('td')),
      special: tr.querySelector('#day-score') ? 'score' : tr.querySelector('#day-total') ? 'total' : null,
    }));
    return {
      period: {
        headings: head.slice(1),
        corner: head[0],
        missionRows: rows.slice(0, 9),
        scoreRow: rows[9] || null,
        total: text(document.querySelector('#period-total')),
      },
      byCharacter: [...document.querySelectorAll('#by-character li')].map(text),
      byCharacterSummary: text(document.querySelector('#by-character-summary')),
      adviceTotal: text(document.querySelector('#advice-total')),
      adviceGains: [...document.querySelectorAll('#advice-gains li')].map(text),
      adviceUnused: text(document.querySelector('#advice-unused')),
      day: {
        caption: text(day.querySelector('caption')),
        slots: dayRows.filter((r) => !r.special && r.th !== null && r.td !== null).map((r) => [r.th, r.td]),
        score: text(document.querySelector('#day-score')),
        total: text(document.querySelector('#day-total')),
        selected: document.querySelector('#day-select').value,
      },
      coreError: text(document.querySelector('#core-error')),
      fileStatus: text(document.querySelector('#file-status')),
      storageStatus: text(document.querySelector('#storage-status')),
    };
  });
}

export async function readDownload(page, buttonSelector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(buttonSelector)]);
  const file = await download.path();
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(file) };
}

// Clicks the copy button and reads what it put on the clipboard (the context
// must have clipboard-read and clipboard-write).
export async function copiedReport(page) {
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await page.click('#copy-report');
  await page.waitForFunction(() => document.querySelector('#copy-status')?.textContent.includes('복사했습니다'));
  return page.evaluate(() => navigator.clipboard.readText());
}

// Compares every view the page shows with the native program's, for the roster at rosterPath.
export async function assertSameAsNative(page, rosterPath, day) {
  await page.selectOption('#day-select', String(day));
  await settle(page);
  await showAllRows(page);
  const views = await pageViews(page);

  const table = nativeTable(rosterPath);
  assert.deepEqual(views.period.headings, table.headings, 'period table headings');
  assert.deepEqual(views.period.missionRows.map((r) => r.th), table.missions, 'period table missions');
  assert.deepEqual(views.period.missionRows.map((r) => r.tds), table.cells.map((row) => row.map(shownName)), 'period table cells');
  assert.ok(views.period.scoreRow, 'a score row under the missions');
  assert.deepEqual(views.period.scoreRow.tds, table.scores, 'period table scores');
  assert.ok(sameNumber(views.period.total, table.total), `period total ${views.period.total} vs ${table.total}`);

  const byCharacter = nativeLines(['--by-character'], rosterPath);
  assert.deepEqual(views.byCharacter, byCharacter.slice(0, -1).map(shownLine), '#by-character lines');
  assert.equal(views.byCharacterSummary, byCharacter.at(-1), '#by-character-summary');

  const advice = nativeLines(['--advice'], rosterPath);
  assert.equal(views.adviceTotal, advice[0], '#advice-total');
  assert.deepEqual(views.adviceGains, advice.slice(1, -1), '#advice-gains');
  assert.equal(views.adviceUnused, advice.at(-1), '#advice-unused');

  const block = nativeDay(day, rosterPath);
  assert.equal(views.day.caption, block.heading, '#day-table caption');
  assert.deepEqual(views.day.slots, block.slots.map(([mission, name]) => [mission, shownName(name)]), '#day-table missions and characters');
  assert.ok(sameNumber(views.day.score, block.score), `#day-score ${views.day.score} vs ${block.score}`);
  assert.ok(sameNumber(views.day.total, block.total), `#day-total ${views.day.total} vs ${block.total}`);

  const report = await copiedReport(page);
  assert.equal(report, runNative([], rosterPath).stdout.toString('utf8'), 'copied report');

  const csv = await readDownload(page, '#download-csv');
  assert.equal(csv.name, '미션계획.csv');
  assert.ok(csv.bytes.equals(runNative(['--csv'], rosterPath).stdout), 'CSV bytes');

  // The saved roster, read by the program, gives the report the page copied.
  const saved = await readDownload(page, '#save-roster');
  assert.equal(saved.name, '이름목록.txt');
  const savedPath = writeRoster(path.dirname(rosterPath), `saved-${path.basename(rosterPath)}`, saved.bytes);
  assert.equal(runNative([], savedPath).stdout.toString('utf8'), report, 'native report of the saved roster');
  return views;
}

// The screens every behaviour of the page holds on: a phone and a laptop.
export const viewports = [{ width: 390, height: 844 }, { width: 1366, height: 768 }];
export const sizeName = (viewport) => `${viewport.width}×${viewport.height}`;

// The README's roster, group by group.
export const readmeRoster = [['활쟁이', '신궁'], ['그림자'], [], ['전사일', '전사이', '전사삼'], ['마법사', '대마법사'], ['제논일']];

// For a test file: a browser and the README's roster as a file, made before its tests and
// gone after them. The fields are filled in by the before hook.
export function browserAndRoster() {
  const shared = {};
  before(async () => {
    shared.browser = await launchBrowser();
    shared.dir = tempDir();
    shared.rosterPath = writeRoster(shared.dir, 'roster.txt', rosterFileText(readmeRoster));
  });
  after(async () => {
    await shared.browser?.close();
    fs.rmSync(shared.dir, { recursive: true, force: true });
  });
  return shared;
}
