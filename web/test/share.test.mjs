// A roster passed by link on the hosted copy: made by the share button, opened in a fresh profile
// (that roster's plan) and beside a kept roster (asked first); hostile links refused or shown as text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  openPage, enterFields, pageViews, settle, serveSite, nativeDay, fieldValues, namesOf,
  browserAndRoster, readmeRoster, pageFileUrl, viewports, sizeName,
} from './helpers.mjs';

const shared = browserAndRoster();
let site;
before(async () => { site = await serveSite(); });
after(async () => { await site?.close(); });

async function fresh(url, viewport, { planned = true } = {}) {
  const context = await shared.browser.newContext({ serviceWorkers: 'block', viewport });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await context.newPage();
  if (planned) {
    await openPage(page, url);
  } else {
    await page.goto(url);
    await page.waitForFunction(() => document.querySelector('#version').textContent !== '');
  }
  return { context, page };
}

const linkOf = (fields) => `${site.url}#roster=${encodeURIComponent(JSON.stringify(fields))}`;

const hostile = [
  { name: 'a huge fragment', hash: `#roster=${'a'.repeat(200000)}`, message: /너무 길어/ },
  { name: 'a broken one', hash: '#roster=%E0%A4%A', message: /읽을 수 없습니다/ },
  { name: 'lone surrogates', hash: `#roster=${encodeURIComponent('["a\\ud800 b","","","","",""]')}`, error: /궁수/ },
  { name: 'markup', hash: `#roster=${encodeURIComponent(JSON.stringify(['<img src=x onerror="document.title=1">', '<b>x</b>', '', '', '', '']))}`, markup: true },
];

for (const viewport of viewports) {
  const size = sizeName(viewport);

  test(`${size}: the share button's link opens that roster's plan in a fresh profile`, async () => {
    const sender = await fresh(site.url, viewport);
    let link;
    try {
      await enterFields(sender.page, readmeRoster.map((names) => names.join(' ')));
      assert.match(await sender.page.textContent('#share-note'), /# 뒤에 이름 목록이/);
      await sender.page.click('#share-roster');
      await sender.page.waitForFunction(() => document.querySelector('#share-status').textContent !== '');
      link = await sender.page.evaluate(() => navigator.clipboard.readText());
    } finally {
      await sender.context.close();
    }
    assert.ok(link.startsWith(`${site.url}#roster=`), link);
    const friend = await fresh(link, viewport);
    try {
      assert.deepEqual((await fieldValues(friend.page)).map(namesOf), readmeRoster);
      await friend.page.selectOption('#day-select', '7');
      await settle(friend.page);
      assert.deepEqual((await pageViews(friend.page)).day.slots, nativeDay(7, shared.rosterPath).slots);
      assert.equal(await friend.page.isHidden('#link-offer'), true, 'nothing kept, nothing to ask');
    } finally {
      await friend.context.close();
    }
  });

  test(`${size}: a link beside a kept roster shows its plan and asks; the kept roster comes back on request`, async () => {
    const opened = await fresh(site.url, viewport);
    const { context } = opened;
    let { page } = opened;
    try {
      await enterFields(page, ['궁수하나', '', '', '', '', '']);
      await settle(page, 400);
      // The link opened in a tab of its own, as from a chat.
      const tab = await context.newPage();
      await openPage(tab, linkOf(readmeRoster.map((names) => names.join(' '))));
      await page.close();
      page = tab;
      assert.match(await page.textContent('#link-offer'), /바꿀까요/);
      assert.equal((await pageViews(page)).byCharacter.length, 9, 'the link\'s roster planned');
      await page.click('#link-keep');
      await settle(page);
      await page.reload();
      await settle(page);
      assert.deepEqual((await fieldValues(page)).map(namesOf), [['궁수하나'], [], [], [], [], []], 'the kept roster');
    } finally {
      await context.close();
    }
  });

  for (const c of hostile) {
    test(`${size}: a hostile link: ${c.name}`, async () => {
      const { context, page } = await fresh(site.url + c.hash, viewport, { planned: !c.error });
      try {
        await settle(page);
        const shown = await page.evaluate(() => ({
          offer: document.querySelector('#link-offer').hidden ? '' : document.querySelector('#link-offer').textContent,
          error: document.querySelector('#core-error').hidden ? '' : document.querySelector('#core-error').textContent,
          injected: document.querySelectorAll('main img, main b').length,
          title: document.title,
          byCharacter: document.querySelector('#by-character').textContent,
        }));
        if (c.message) assert.match(shown.offer, c.message);
        if (c.error) assert.match(shown.error, c.error);
        if (c.markup) {
          assert.equal(shown.injected, 0, 'no element made from a name');
          assert.notEqual(shown.title, '1');
          assert.ok(shown.byCharacter.includes('<b>x</b>'), 'the name shown as text');
        }
      } finally {
        await context.close();
      }
    });
  }

  test(`${size}: from a file the button gives the roster file, and says why`, async () => {
    const context = await shared.browser.newContext({ acceptDownloads: true, viewport });
    try {
      const page = await context.newPage();
      await openPage(page, pageFileUrl);
      await enterFields(page, readmeRoster.map((names) => names.join(' ')));
      assert.match(await page.textContent('#share-note'), /이름목록 파일을 보냅니다/);
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#share-roster')]);
      assert.equal(download.suggestedFilename(), '이름목록.txt');
    } finally {
      await context.close();
    }
  });
}
