// The page's own words (web/page_texts.js) speak of the page, as the module's messages do: nothing a
// console says (run it again, the text above, a shell command).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { webDir } from './helpers.mjs';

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
