// Builds the page: one self-contained HTML file (page, minified script, core module with its wasm,
// licence texts) and a hosting folder with the same page plus manifest, icons, service worker and robots.txt.
//
//   node web/build_page.mjs [--module build-web/mission_planner_core.js] [--unpacker build-web/lzma_decode.wasm]
//                           [--out-dir build-web/page]
//                           [--licence "name=path[#files,...]"]... [--no-default-licences]
//
// A licence path may end in #pattern,pattern: it is then a Debian machine-readable copyright file and
// only the paragraphs for those Files patterns (with the licence texts they name) are taken.
// The emscripten runtime's licences (and utf8proc's, when its source is unpacked in build-deps) are
// always included unless --no-default-licences; a --licence for the same file or name replaces one.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import crypto from 'node:crypto';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { minify } = require(path.join(here, 'node_modules', 'terser'));

// The single file at gzip -9, everything in it counted; docs/performance.md has its parts.
const GZIP_BUDGET = 200000;
const DEBIAN_COPYRIGHT = '/usr/share/doc/emscripten/copyright';

function fail(message) {
  process.stderr.write('build_page: ' + message + '\n');
  process.exit(1);
}

function parseArgs(argv) {
  const options = {
    module: path.join(here, '..', 'build-web', 'mission_planner_core.js'),
    unpacker: null,
    outDir: path.join(here, '..', 'build-web', 'page'),
    licences: [],
    defaultLicences: true,
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) fail(arg + ' needs a value');
      return argv[++i];
    };
    if (arg === '--module') options.module = path.resolve(value());
    else if (arg === '--unpacker') options.unpacker = path.resolve(value());
    else if (arg === '--out-dir') options.outDir = path.resolve(value());
    else if (arg === '--licence' || arg === '--license') {
      const given = value();
      const eq = given.indexOf('=');
      if (eq <= 0 || eq === given.length - 1) fail('--licence wants "name=path", got "' + given + '"');
      options.licences.push(licenceSpec(given.slice(0, eq), given.slice(eq + 1)));
    } else if (arg === '--no-default-licences') options.defaultLicences = false;
    else fail('unknown argument "' + arg + '"');
  }
  if (!options.unpacker) options.unpacker = path.join(path.dirname(options.module), 'lzma_decode.wasm');
  return options;
}

function licenceSpec(name, location, key) {
  const hash = location.lastIndexOf('#');
  const file = hash > 0 ? location.slice(0, hash) : location;
  const patterns = hash > 0 ? location.slice(hash + 1).split(',').filter(Boolean) : null;
  return { name, file: path.resolve(file), patterns, key: key || name.split(/[\s(]/)[0].toLowerCase() };
}

function defaultLicences() {
  const list = [];
  const deps = path.join(here, '..', 'build-deps');
  if (fs.existsSync(deps)) {
    const utf8proc = fs.readdirSync(deps).filter((d) => /^utf8proc-/.test(d)).sort().pop();
    if (utf8proc && fs.existsSync(path.join(deps, utf8proc, 'LICENSE.md'))) {
      list.push(licenceSpec('utf8proc (MIT)', path.join(deps, utf8proc, 'LICENSE.md'), 'utf8proc'));
    }
  }
  list.push(licenceSpec('emscripten 런타임 (MIT 또는 NCSA)', DEBIAN_COPYRIGHT + '#*', 'emscripten'));
  list.push(licenceSpec('libc++, libc++abi, compiler-rt (Apache-2.0 WITH LLVM-exception)',
    DEBIAN_COPYRIGHT + '#system/lib/libcxx/*,system/lib/libcxxabi/*,system/lib/compiler-rt/*', 'llvm'));
  list.push(licenceSpec('musl libc (MIT)', '/usr/share/emscripten/system/lib/libc/musl/COPYRIGHT', 'musl'));
  return list;
}

function mergeLicences(options) {
  if (!options.defaultLicences) return options.licences;
  const given = options.licences;
  const kept = defaultLicences().filter((d) => !given.some((g) =>
    g.key === d.key || (g.file === d.file && JSON.stringify(g.patterns) === JSON.stringify(d.patterns)) ||
    (g.file === d.file && !g.patterns)));
  return kept.concat(given);
}

function readText(file) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch (e) {
    fail('cannot read ' + file + ': ' + e.message);
  }
}

// The paragraphs of a Debian copyright file for some Files patterns, followed once by each
// stand-alone licence text they name (a Reference: to a common licence file is read in).
function debianExtract(file, patterns) {
  const paragraphs = readText(file).split(/\n[ \t]*\n/).map((p) => p.replace(/^\n+|\n+$/g, '')).filter(Boolean);
  const field = (paragraph, name) => {
    const m = paragraph.match(new RegExp('^' + name + ':[ \\t]*(.*(?:\\n[ \\t].*)*)', 'm'));
    return m ? m[1] : null;
  };
  const standalone = new Map();
  for (const p of paragraphs) {
    if (field(p, 'Files') === null && /^License:/.test(p)) standalone.set(p.split('\n')[0].slice(8).trim(), p);
  }
  const parts = [];
  const wanted = [];
  for (const pattern of patterns) {
    const p = paragraphs.find((q) => {
      const files = field(q, 'Files');
      return files !== null && files.split(/\s+/).includes(pattern);
    });
    if (!p) fail(file + ' has no Files: ' + pattern + ' paragraph');
    parts.push(p);
    const licence = field(p, 'License').split('\n')[0];
    // "A or B, and C": the comma only groups, as in Debian's format.
    for (const name of licence.split(/,?\s+(?:or|and)\s+/)) {
      const base = name.replace(/\s+with\s+.*$/, '').trim();
      if (!wanted.includes(base)) wanted.push(base);
    }
  }
  for (const name of wanted) {
    const p = standalone.get(name);
    if (!p) continue;
    parts.push(p);
    const reference = field(p, 'Reference');
    if (reference && fs.existsSync(reference.trim())) parts.push(readText(reference.trim()).trimEnd());
  }
  return parts.join('\n\n') + '\n';
}

// Where a Debian copyright file points for a licence's full text, as the page shows it (quoted).
const COMMON_LICENCE_DIR = '/usr/share/common-licenses/';
const COMMON_LICENCE = /&#39;\/usr\/share\/common-licenses\/([A-Za-z0-9.+-]+)&#39;/g;

function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}

function licenceHtml(licences) {
  return licences.map((l) => {
    const text = l.patterns ? debianExtract(l.file, l.patterns) : readText(l.file);
    return '<details><summary>' + escapeHtml(l.name) + '</summary><pre>' + escapeHtml(text.replace(/\r\n/g, '\n')) +
      '</pre></details>';
  }).join('\n');
}

// Inline script text: "</script" would end the element early, "<!--" could start the double-escaped state.
// Each inline script's hash goes into the page's policy, so only these scripts run.
const scriptHashes = [];
function scriptTag(code, what) {
  if (/<!--/.test(code)) fail(what + ' contains "<!--", which cannot be inlined safely');
  const text = code.replace(/<\/(script)/gi, '<\\/$1');
  scriptHashes.push("'sha256-" + crypto.createHash('sha256').update(text, 'utf8').digest('base64') + "'");
  return '<script>' + text + '</script>';
}

// The module's wasm as a script of its own: packed with LZMA (xz's raw format), whose stream is about a
// fifth smaller than gzip's, in base64, which the page's gzip takes back to the packed size. The script
// unpacks it (lzma_decode.js, with the decoder's own small wasm, src/web/lzma_decode.cc) into the string
// of one character per byte the page's loader takes. The encoder's literal settings that pack this wasm
// best are kept.
const LZMA_SETTINGS = [{ lc: 3, lp: 0, pb: 0 }, { lc: 2, lp: 0, pb: 0 }, { lc: 1, lp: 0, pb: 0 }, { lc: 3, lp: 0, pb: 2 },
  { lc: 0, lp: 2, pb: 2 }, { lc: 1, lp: 2, pb: 2 }];

function lzmaPack(bytes) {
  let best = null;
  for (const props of LZMA_SETTINGS) {
    const run = spawnSync('xz', ['--format=raw', `--lzma1=preset=9e,lc=${props.lc},lp=${props.lp},pb=${props.pb}`,
      '--stdout'], { input: bytes, maxBuffer: 64 * 1024 * 1024 });
    if (run.error || run.status !== 0) {
      fail('xz could not pack the wasm (' + (run.error ? run.error.message : String(run.stderr).trim()) +
        '); install xz-utils');
    }
    if (!best || run.stdout.length < best.packed.length) best = { packed: run.stdout, props };
  }
  return best;
}

// The script text that defines MissionPlannerWasm: the unpacker (decoderJs, lzma_decode.js minified)
// with its wasm and the packed wasm, both in base64.
function packedWasmSource(wasmPath, unpackerPath, decoderJs) {
  const bytes = fs.readFileSync(wasmPath);
  if (!fs.existsSync(unpackerPath)) fail('no unpacker at ' + unpackerPath + ' (build the lzma_decode target, or pass --unpacker)');
  const unpacker = fs.readFileSync(unpackerPath);
  const { packed, props } = lzmaPack(bytes);
  return 'var MissionPlannerWasm=function(){' + decoderJs + '\nreturn unpackWasm("' + unpacker.toString('base64') +
    '","' + packed.toString('base64') + '",' + bytes.length + ',{lc:' + props.lc + ',lp:' + props.lp + ',pb:' +
    props.pb + '})}();';
}

// The planner's thread: the wasm, the module and the thread's glue, one script.
function plannerSource(wasmSource, moduleJs, workerJs) {
  return wasmSource + '\n' + moduleJs + '\n' + workerJs;
}

// The single file carries the thread's script in an element that does not run (its type is not a
// script's): the page makes the thread from its text. The same escapes as for an inline script.
function inertScript(code, id) {
  if (/<!--/.test(code)) fail('the planner\'s script contains "<!--", which cannot be inlined safely');
  return '<script type="text/plain" id="' + id + '">' + code.replace(/<\/(script)/gi, '<\\/$1') + '</script>';
}

function styleTag(css) {
  const small = css.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\n\s+/g, '\n').replace(/\n+/g, '\n').trim();
  if (/<\/style/i.test(small)) fail('style.css contains "</style"');
  return '<style>' + small + '</style>';
}

// Replaces exactly one occurrence of a marker, without the $ patterns of String.replace.
function replaceOnce(html, marker, replacement) {
  const at = html.indexOf(marker);
  if (at < 0 || html.indexOf(marker, at + marker.length) >= 0) fail('index.html must hold "' + marker + '" exactly once');
  return html.slice(0, at) + replacement + html.slice(at + marker.length);
}

async function minifyCode(code, what) {
  const out = await minify(code, { compress: true, mangle: true, ecma: 5, output: { comments: false } });
  if (!out.code) fail('terser gave nothing for ' + what);
  return out.code;
}

async function minifyScript(file) {
  return minifyCode(readText(file), file);
}

async function loadModule(modulePath) {
  try {
    const factory = require(modulePath);
    return await factory({ print() {}, printErr() {} });
  } catch (e) {
    fail('the module did not load in node (' + e.message + '): the page\'s markup takes the period from it');
  }
}

// The period as the core names it, for the markup that shows before any script runs (the lead, the
// description a search engine reads, a heading): the dates are written nowhere else.
function periodLabel(core) {
  const tables = core.tables();
  const label = (tables.value || tables).period.label;
  if (typeof label !== 'string' || !label) fail('the module gave no period label');
  return label;
}

// The markup with the core's words in place of {{period}} and {{group-N}}: the period as above, and
// the fields' labels, so they stand before the planner's thread answers (no shift of the layout).
function withCoreWords(html, core) {
  const tables = core.tables();
  const groups = (tables.value || tables).groups;
  let out = html.split('{{period}}').join(escapeHtml(periodLabel(core)));
  out = out.replace(/\{\{group-(\d)\}\}/g, (whole, g) => {
    if (typeof groups[g] !== 'string') fail('the module gave no label for group ' + g);
    return escapeHtml(groups[g]);
  });
  if (/\{\{[a-z0-9-]+\}\}/.test(out)) fail('index.html has a {{…}} the build does not fill');
  return out;
}

// The policy is what keeps the roster on the device: nothing may be fetched from anywhere, and only
// the page's own scripts run (by their hashes). The module runs no eval (it is linked without dynamic
// execution); its wasm is compiled from the page's own bytes. The planner's thread is made from the
// page's own text (a blob: URL, all that a page opened from a file may start) or, hosted, is the
// site's own planner.js. The hosted copy may ask its own host for its own files (connect-src 'self':
// the host already serves every script the page runs, so this gives it nothing new), which lets a
// crawler's check read robots.txt; the roster is never sent, as no script of the page sends anything.
const cspSingle = (hashes) => "default-src 'none'; script-src " + hashes + " 'wasm-unsafe-eval'; worker-src blob:; " +
  "style-src 'unsafe-inline'; img-src data: blob:; connect-src 'none'; base-uri 'none'; form-action 'none'";
const cspSite = (hashes) => "default-src 'none'; script-src " + hashes + " 'wasm-unsafe-eval'; worker-src 'self'; " +
  "style-src 'unsafe-inline'; img-src 'self' data: blob:; manifest-src 'self'; connect-src 'self'; " +
  "base-uri 'none'; form-action 'none'";

const ICONS = ['icon_192.png', 'icon_512.png', 'icon_maskable_512.png'];

async function main() {
  const options = parseArgs(process.argv.slice(2));
  if (!fs.existsSync(options.module)) fail('no module at ' + options.module + ' (build it first, or pass --module)');

  const core = await loadModule(options.module);
  const template = withCoreWords(readText(path.join(here, 'index.html')), core);
  const css = readText(path.join(here, 'style.css'));
  const scripts = [];
  for (const name of ['page_texts.js', 'long_list.js', 'fields.js', 'storage.js', 'today.js', 'share.js', 'planner.js', 'app.js']) {
    scripts.push([name, await minifyScript(path.join(here, name))]);
  }
  const workerJs = await minifyScript(path.join(here, 'planner_worker.js'));
  const decoderJs = await minifyScript(path.join(here, 'lzma_decode.js'));
  // This emscripten leaves its glue as written (comments, blanks, long names).
  const moduleJs = await minifyCode(readText(options.module), options.module);
  const wasmPath = options.module.replace(/\.js$/, '.wasm');
  if (!fs.existsSync(wasmPath)) fail('no wasm beside the module at ' + wasmPath);
  const packedWasm = packedWasmSource(wasmPath, options.unpacker, decoderJs);
  const licences = licenceHtml(mergeLicences(options));
  const planner = plannerSource(packedWasm, moduleJs, workerJs);

  let body = template;
  body = replaceOnce(body, '<link rel="stylesheet" href="style.css">', styleTag(css));
  for (const [name, code] of scripts) body = replaceOnce(body, '<script src="' + name + '"></script>', scriptTag(code, name));
  body = replaceOnce(body, '<!--licence-texts-->', licences);
  const hashes = scriptHashes.join(' ');

  const csp = (policy) => '<meta http-equiv="Content-Security-Policy" content="' + policy + '">';
  let single = replaceOnce(body, '<!--csp-->', csp(cspSingle(hashes)));
  single = replaceOnce(single, '<!--planner-source-->', inertScript(planner, 'planner-source'));
  // An empty icon so the browser asks for no favicon.
  single = replaceOnce(single, '<!--head-links-->', '<link rel="icon" href="data:,">');

  let site = replaceOnce(body, '<!--csp-->', csp(cspSite(hashes)));
  site = replaceOnce(site, '<!--planner-source-->', '');
  site = replaceOnce(site, '<!--head-links-->',
    '<link rel="manifest" href="manifest.webmanifest">' +
    '<link rel="icon" type="image/png" sizes="192x192" href="icons/icon_192.png">' +
    '<link rel="apple-touch-icon" href="icons/icon_192.png">');
  // Only the hosted copy registers the service worker.
  site = replaceOnce(site, '<html lang="ko">', '<html lang="ko" data-site="1">');
  // A licence a copyright file leaves to the system's copy (a phone or a PC has none) ships in full
  // beside the hosted page; the single file cannot hold them all within its budget, so it says where.
  const commonLicences = [...new Set([...body.matchAll(COMMON_LICENCE)].map((m) => m[1]))];
  site = site.replace(COMMON_LICENCE, (_, name) => '<a href="licences/' + name + '.txt">licences/' + name + '.txt</a>');

  const manifest = readText(path.join(here, 'manifest.webmanifest'));
  JSON.parse(manifest);
  const icons = ICONS.map((name) => {
    const file = path.join(here, 'icons', name);
    if (!fs.existsSync(file)) fail('missing icon ' + file + ' (node web/icons/make_icons.mjs draws them)');
    return [name, fs.readFileSync(file)];
  });

  const hash = crypto.createHash('sha256');
  hash.update(site);
  hash.update(planner);
  hash.update(manifest);
  for (const [, bytes] of icons) hash.update(bytes);
  // "mission_planner 1.1.0" → "1.1.0"
  const version = String(core.version()).trim().split(/\s+/).pop().replace(/[^A-Za-z0-9.]+/g, '-');
  const cacheVersion = (version ? version + '-' : '') + hash.digest('hex').slice(0, 16);
  single = single.replace(COMMON_LICENCE, (_, name) =>
    'licences/' + name + '.txt of the page\'s hosting folder (mission_planner-' +
    String(core.version()).trim().split(/\s+/).pop() + '-web.zip)');
  const sw = readText(path.join(here, 'sw.js'))
    .split('__CACHE_VERSION__').join(cacheVersion)
    .split('__ICON_LIST__').join(ICONS.map((n) => JSON.stringify('./icons/' + n)).join(', '));

  const siteDir = path.join(options.outDir, 'site');
  fs.mkdirSync(path.join(siteDir, 'icons'), { recursive: true });
  const singlePath = path.join(options.outDir, 'mission_planner.html');
  fs.writeFileSync(singlePath, single);
  fs.writeFileSync(path.join(siteDir, 'index.html'), site);
  fs.writeFileSync(path.join(siteDir, 'manifest.webmanifest'), manifest);
  fs.writeFileSync(path.join(siteDir, 'sw.js'), sw);
  fs.writeFileSync(path.join(siteDir, 'planner.js'), planner);
  fs.copyFileSync(path.join(here, 'robots.txt'), path.join(siteDir, 'robots.txt'));
  fs.mkdirSync(path.join(siteDir, 'licences'), { recursive: true });
  for (const name of commonLicences) {
    fs.copyFileSync(COMMON_LICENCE_DIR + name, path.join(siteDir, 'licences', name + '.txt'));
  }
  for (const [name, bytes] of icons) fs.writeFileSync(path.join(siteDir, 'icons', name), bytes);

  const gz = zlib.gzipSync(Buffer.from(single), { level: 9 }).length;
  const moduleGz = zlib.gzipSync(Buffer.from(packedWasm + moduleJs), { level: 9 }).length;
  const kb = (n) => (n / 1024).toFixed(1) + ' KB';
  console.log(singlePath);
  console.log(path.join(siteDir, 'index.html'));
  console.log(path.join(siteDir, 'manifest.webmanifest'));
  console.log(path.join(siteDir, 'sw.js') + ' (cache version ' + cacheVersion + ')');
  console.log(path.join(siteDir, 'robots.txt'));
  for (const name of ICONS) console.log(path.join(siteDir, 'icons', name));
  console.log('gzipped single file: ' + gz + ' bytes (' + kb(gz) + '; module ' + kb(moduleGz) + ', page ' +
    kb(gz - moduleGz) + ' approx.; budget ' + GZIP_BUDGET + ' bytes)');
  if (gz > GZIP_BUDGET) fail('the single file is ' + gz + ' bytes gzipped, over the budget of ' + GZIP_BUDGET + ' bytes');
}

main().catch((e) => fail(e && e.stack ? e.stack : String(e)));
