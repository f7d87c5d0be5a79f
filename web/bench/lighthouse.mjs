// Lighthouse's four scores for the page as scripts/web.sh --serve serves it (a benchmark command,
// not a test): the mobile preset (Lighthouse's default: a phone's screen, a slow 4G network and the
// CPU slowed 4x, simulated), the system's Chromium, never a downloaded browser.
//   cd web/bench && npm ci && node lighthouse.mjs [--runs 3] [--url http://127.0.0.1:8000/]
//                                                 [--site ../../build-web/page/site] [--json report.json]
// Without --url it serves the hosting folder itself with scripts/serve_site.py (what --serve runs).
// CHROME_PATH picks the browser (default /usr/bin/chromium).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import lighthouse from 'lighthouse';
import * as chromeLauncher from 'chrome-launcher';

const here = path.dirname(fileURLToPath(import.meta.url));
const arg = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
};
const runs = Number(arg('--runs', '3'));
const site = path.resolve(arg('--site', path.join(here, '..', '..', process.env.WEB_BUILD_DIR || 'build-web', 'page', 'site')));
const jsonOut = arg('--json', null);
process.env.CHROME_PATH = process.env.CHROME_PATH || '/usr/bin/chromium';
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForServer(url) {
  for (let i = 0; i < 100; i++) {
    try {
      const response = await fetch(url);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('the server did not answer at ' + url);
}

async function serve() {
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    throw new Error('no page in ' + site + ': build it first (bash scripts/web.sh)');
  }
  const port = await freePort();
  const server = spawn('python3', [path.join(here, '..', '..', 'scripts', 'serve_site.py'), site, String(port)],
    { stdio: ['ignore', 'ignore', 'ignore'] });
  const url = `http://127.0.0.1:${port}/`;
  await waitForServer(url);
  return { url, close: () => server.kill() };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const given = arg('--url', null);
const server = given ? { url: given, close() {} } : await serve();
const scores = Object.fromEntries(categories.map((c) => [c, []]));
const metrics = { fcp: [], lcp: [], tbt: [], si: [], transfer: [] };
const failing = new Map();
try {
  for (let i = 0; i < runs; i++) {
    // A new browser each run: nothing cached, no service worker from the run before.
    const chrome = await chromeLauncher.launch({
      chromePath: process.env.CHROME_PATH,
      chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu'],
    });
    try {
      const result = await lighthouse(server.url, { port: chrome.port, output: 'json', logLevel: 'error',
        onlyCategories: categories });
      const lhr = result.lhr;
      if (lhr.runtimeError) throw new Error(lhr.runtimeError.message);
      for (const c of categories) scores[c].push(Math.round(lhr.categories[c].score * 100));
      metrics.fcp.push(lhr.audits['first-contentful-paint'].numericValue);
      metrics.lcp.push(lhr.audits['largest-contentful-paint'].numericValue);
      metrics.tbt.push(lhr.audits['total-blocking-time'].numericValue);
      metrics.si.push(lhr.audits['speed-index'].numericValue);
      metrics.transfer.push(lhr.audits['total-byte-weight'].numericValue);
      for (const c of categories) {
        for (const ref of lhr.categories[c].auditRefs) {
          const audit = lhr.audits[ref.id];
          if (ref.weight > 0 && audit.score !== null && audit.score < 1) failing.set(ref.id, `${c}: ${audit.title} (${audit.displayValue || audit.score})`);
        }
      }
      if (jsonOut && i === runs - 1) fs.writeFileSync(jsonOut, result.report);
    } finally {
      await chrome.kill();
    }
  }
} finally {
  server.close();
}

const version = JSON.parse(fs.readFileSync(path.join(here, 'node_modules', 'lighthouse', 'package.json'), 'utf8')).version;
console.log(`Lighthouse ${version} mobile preset, ${runs} run(s) on ${server.url} (${process.env.CHROME_PATH})`);
for (const c of categories) console.log(`${c.padEnd(15)}: median ${median(scores[c])} (runs: ${scores[c].join(', ')})`);
const ms = (v) => `${Math.round(v)} ms`;
console.log(`first contentful paint ${ms(median(metrics.fcp))}, largest contentful paint ${ms(median(metrics.lcp))}, ` +
  `total blocking time ${ms(median(metrics.tbt))}, speed index ${ms(median(metrics.si))}, ` +
  `bytes transferred ${median(metrics.transfer)}`);
for (const line of failing.values()) console.log('held back by ' + line);
