// The page's own words (web/page_texts.js) speak of the page, as the module's messages do: nothing a
// console says (run it again, the text above, a shell command).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { createRequire } from 'node:module';
import { webDir, coreModule, pageFile, siteDir } from './helpers.mjs';

test('every text of the page\'s own speaks of the page', () => {
  const context = {};
  vm.runInNewContext(`${fs.readFileSync(path.join(webDir, 'page_texts.js'), 'utf8')}\nthis.texts = PAGE_TEXTS;`, context);
  const texts = Object.entries(context.texts).map(([key, value]) =>
    [key, typeof value === 'function' ? value('이름목록.txt', 12) : value]);
  assert.ok(texts.length >= 10, `${texts.length} texts`);
  for (const [key, text] of texts) {
    assert.equal(typeof text, 'string', key);
    assert.doesNotMatch(text, /다시 실행|실행해|위의|아래의|iconv|chcp|localedef|[<>] ?(원래|새)파일|--[a-z]/, `${key}: ${text}`);
  }
});

// The markup shown before any script runs (the description, the lead, the period's heading) names
// the period as the core does: the dates are written in the core alone.
test('the markup names the period and the groups as the core does, in both copies of the page', async () => {
  const require = createRequire(import.meta.url);
  const core = await require(coreModule)({ print() {}, printErr() {} });
  const tables = core.tables();
  const label = (tables.value || tables).period.label;
  assert.match(label, /^11월 \d+일~\d+일$/);
  for (const file of [pageFile, path.join(siteDir, 'index.html')]) {
    const html = fs.readFileSync(file, 'utf8');
    assert.doesNotMatch(html, /\{\{period\}\}/, file);
    assert.ok(html.includes(`<meta name="description" content="${label} `), file);
    assert.ok(html.includes(`<p class="lead">${label} `), file);
    assert.ok(html.includes(`<h2 id="period-heading">기간 전체 (${label})</h2>`), file);
    // The fields' labels stand before the planner's thread answers: no shift of the layout.
    (tables.value || tables).groups.forEach((group, g) =>
      assert.ok(html.includes(`<label for="group-${g}">${group}</label>`), `${file}: ${group}`));
  }
});
