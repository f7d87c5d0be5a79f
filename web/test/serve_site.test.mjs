// What scripts/web.sh --serve runs (scripts/serve_site.py): the hosting folder gzip-compressed for
// a client that takes it, as it is otherwise, on 127.0.0.1 only; and the page it serves plans.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { siteDir, webDir, launchBrowser, openPage, enterFields, pageViews, readmeRoster } from './helpers.mjs';

const script = path.join(webDir, '..', 'scripts', 'serve_site.py');
let server;
let port;

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => resolve(free));
    });
  });
}

function request(urlPath, { method = 'GET', headers = {}, host = '127.0.0.1' } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host, port, path: urlPath, method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

before(async () => {
  port = await freePort();
  server = spawn('python3', [script, siteDir, String(port)], { stdio: ['ignore', 'ignore', 'pipe'] });
  for (let i = 0; i < 100; i++) {
    try {
      await request('/robots.txt');
      return;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  throw new Error('serve_site.py did not start');
});

after(() => server.kill());

test('text is sent gzip-compressed when the client takes gzip, as it is otherwise, and pictures as they are', async () => {
  const index = fs.readFileSync(path.join(siteDir, 'index.html'));
  const cases = [
    // path, Accept-Encoding, compressed?, the file
    ['/', 'gzip, deflate, br', true, 'index.html'],
    ['/index.html', 'br;q=1, GZIP;q=0.5', true, 'index.html'],
    ['/sw.js', '*', true, 'sw.js'],
    ['/manifest.webmanifest', 'gzip', true, 'manifest.webmanifest'],
    ['/robots.txt', 'gzip', true, 'robots.txt'],
    ['/', undefined, false, 'index.html'],
    ['/', 'identity', false, 'index.html'],
    ['/', 'gzip;q=0', false, 'index.html'],
    ['/', 'gzip;q=0.000', false, 'index.html'],
    ['/icons/icon_192.png', 'gzip', false, 'icons/icon_192.png'],
  ];
  for (const [urlPath, accept, compressed, file] of cases) {
    const what = `${urlPath} with Accept-Encoding ${accept}`;
    const res = await request(urlPath, { headers: accept === undefined ? {} : { 'Accept-Encoding': accept } });
    assert.equal(res.status, 200, what);
    const expected = fs.readFileSync(path.join(siteDir, file));
    assert.equal(Number(res.headers['content-length']), res.body.length, what + ': its length');
    if (compressed) {
      assert.equal(res.headers['content-encoding'], 'gzip', what);
      assert.ok(zlib.gunzipSync(res.body).equals(expected), what + ': the file once uncompressed');
      if (file === 'index.html') assert.ok(res.body.length < index.length / 1.5, what + ': smaller');
    } else {
      assert.equal(res.headers['content-encoding'], undefined, what);
      assert.ok(res.body.equals(expected), what + ': the file as it is');
    }
    if (!file.endsWith('.png')) assert.match(res.headers.vary || '', /Accept-Encoding/i, what + ': Vary');
  }
  const html = await request('/', { headers: { 'Accept-Encoding': 'gzip' } });
  assert.match(html.headers['content-type'], /^text\/html/);
  const js = await request('/sw.js', { headers: { 'Accept-Encoding': 'gzip' } });
  assert.match(js.headers['content-type'], /^text\/javascript/);
});

test('HEAD gives the compressed length and no body; a missing file and a path out of the folder are 404', async () => {
  const get = await request('/', { headers: { 'Accept-Encoding': 'gzip' } });
  const head = await request('/', { method: 'HEAD', headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-encoding'], 'gzip');
  assert.equal(head.headers['content-length'], String(get.body.length));
  assert.equal(head.body.length, 0);
  assert.equal((await request('/no-such-file.js', { headers: { 'Accept-Encoding': 'gzip' } })).status, 404);
  const outside = await request('/../../../../../../etc/passwd', { headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(outside.status, 404);
  assert.ok(!outside.body.toString('latin1').includes('root:'), 'nothing of /etc/passwd');
});

test('it listens on 127.0.0.1 only', async () => {
  // 127.0.0.2 is this computer too (Linux routes all of 127/8 to the loopback): a server listening on
  // every address would answer there.
  const addresses = ['127.0.0.2', ...Object.values(os.networkInterfaces()).flat()
    .filter((a) => a && a.family === 'IPv4' && !a.internal).map((a) => a.address)];
  for (const address of addresses) {
    await assert.rejects(request('/', { host: address }), /ECONNREFUSED|EHOSTUNREACH|ENETUNREACH/, address);
  }
});

test('robots.txt lets the page be indexed', async () => {
  const text = (await request('/robots.txt')).body.toString('utf8');
  assert.match(text, /^User-agent: \*$/m);
  assert.match(text, /^Allow: \/$/m);
  assert.doesNotMatch(text, /^Disallow: *\/\S*$/m);
});

test('the page served compressed loads in Chromium and plans the README roster', async () => {
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    const encodings = [];
    page.on('response', async (response) => {
      if (new URL(response.url()).pathname === '/') encodings.push((await response.allHeaders())['content-encoding']);
    });
    await openPage(page, `http://127.0.0.1:${port}/`);
    await enterFields(page, readmeRoster.map((names) => names.join(' ')));
    const views = await pageViews(page);
    assert.equal(views.day.slots.length, 9);
    assert.deepEqual(encodings, ['gzip']);
    await context.close();
  } finally {
    await browser.close();
  }
});
