// The page opened as a file (no request leaves it, no service worker) and
// from a static server (manifest with its icons, a service worker that lets
// it open offline after one load, and takes a new version on a tap).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  openPage, waitForPlan, enterFields, pageViews, settle, serveSite, pageFileUrl, nativeDay,
  browserAndRoster, readmeRoster, siteDir,
} from './helpers.mjs';

const shared = browserAndRoster();
const groups = readmeRoster;

async function assertPlanShown(page, day = 7) {
  await page.selectOption('#day-select', String(day));
  await settle(page);
  const views = await pageViews(page);
  assert.deepEqual(views.day.slots, nativeDay(day, shared.rosterPath).slots, `day ${day} as the program plans it`);
}

// PNG width and height from its header.
function pngSize(bytes) {
  assert.ok(bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), 'a PNG');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('opened from file://: the only request is the page itself, and no service worker', async () => {
  const context = await shared.browser.newContext();
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  await context.route('**/*', (route) => route.continue());
  try {
    const page = await context.newPage();
    await openPage(page, pageFileUrl);
    await enterFields(page, groups.map((names) => names.join(' ')));
    await assertPlanShown(page, 13);
    await page.waitForTimeout(500);
    const leaving = requests.filter((url) => !url.startsWith('data:') && !url.startsWith('blob:'));
    assert.deepEqual(leaving, [pageFileUrl], `requests: ${leaving.join(', ')}`);
    assert.equal(context.serviceWorkers().length, 0);
    const registrations = await page.evaluate(async () => {
      if (!('serviceWorker' in navigator)) return 0;
      try { return (await navigator.serviceWorker.getRegistrations()).length; } catch { return 0; }
    });
    assert.equal(registrations, 0);
  } finally {
    await context.close();
  }
});

test('served from 127.0.0.1: the manifest and its icons, a service worker, and offline after one load', async () => {
  const site = await serveSite();
  let serverOpen = true;
  const context = await shared.browser.newContext();
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  try {
    const page = await context.newPage();
    await openPage(page, site.url);
    await enterFields(page, groups.map((names) => names.join(' ')));
    await assertPlanShown(page, 9);

    const manifestHref = await page.evaluate(() => document.querySelector('link[rel="manifest"]')?.href);
    assert.ok(manifestHref, 'a manifest link');
    const manifestResponse = await fetch(manifestHref);
    assert.equal(manifestResponse.status, 200);
    assert.match(manifestResponse.headers.get('content-type'), /application\/manifest\+json/);
    const manifest = await manifestResponse.json();
    const sizes = new Set();
    for (const icon of manifest.icons ?? []) {
      const response = await fetch(new URL(icon.src, manifestHref));
      assert.equal(response.status, 200, `icon ${icon.src}`);
      const bytes = Buffer.from(await response.arrayBuffer());
      if ((icon.type ?? 'image/png') === 'image/png') {
        assert.ok(String(icon.sizes).split(/\s+/).includes(pngSize(bytes)), `${icon.src} is ${icon.sizes}`);
      }
      for (const size of String(icon.sizes).split(/\s+/)) sizes.add(size);
    }
    assert.ok(sizes.has('192x192') && sizes.has('512x512'), `icon sizes ${[...sizes].join(' ')}`);

    const state = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active?.state;
    });
    assert.ok(['activating', 'activated'].includes(state), `service worker ${state}`);
    assert.ok(context.serviceWorkers().length >= 1 || requests.some((url) => url.endsWith('/sw.js')));

    // Offline for real: the browser off the network and the server gone.
    await context.setOffline(true);
    await site.close();
    serverOpen = false;
    await page.reload();
    await waitForPlan(page);
    await assertPlanShown(page, 9);
    assert.ok(requests.every((url) => url.startsWith(site.url) || url.startsWith('data:') || url.startsWith('blob:')),
      `requests: ${requests.filter((url) => !url.startsWith(site.url)).join(', ')}`);
  } finally {
    await context.close();
    if (serverOpen) await site.close();
  }
});

// A new version served: the page says so, and takes it on a tap (once, with one reload).
test('served, a new version is offered and taken on a tap', async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'mp-site-'));
  fs.cpSync(siteDir, root, { recursive: true });
  const site = await serveSite(root);
  const context = await shared.browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(site.url);
    await waitForPlan(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    assert.equal(await page.isVisible('#update-banner'), false, 'no banner for the version first installed');

    // The next deploy: any byte of the worker changed makes it a new version.
    fs.appendFileSync(path.join(root, 'sw.js'), '\n// the next version\n');
    await page.reload();
    await waitForPlan(page);
    await page.waitForSelector('#update-banner', { state: 'visible', timeout: 30000 });

    await Promise.all([page.waitForNavigation(), page.click('#update-now')]);
    await waitForPlan(page);
    const after = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return { waiting: registration.waiting !== null, controlled: navigator.serviceWorker.controller !== null };
    });
    assert.deepEqual(after, { waiting: false, controlled: true });
    assert.equal(await page.isVisible('#update-banner'), false, 'the banner goes once the new version runs');
  } finally {
    await context.close();
    await site.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
});
