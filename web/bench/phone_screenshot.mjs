// docs/web_phone.png: a returning player's first screen on a 390×844 phone: the README's roster
// kept from a visit before, today (9 November) opened with two missions ticked. Fonts pinned to
// Nanum and the clock fixed so it renders the same every time.
//   cd web && node bench/phone_screenshot.mjs [out.png]
import fs from 'node:fs';
import path from 'node:path';
import {
  launchProfile, tempDir, webDir, pageFileUrl, enterFields, settle, waitForPlan,
} from '../test/helpers.mjs';

const out = path.resolve(process.argv[2] ?? path.join(webDir, '..', 'docs', 'web_phone.png'));
const fontDir = tempDir('mp-fonts-');
const conf = path.join(fontDir, 'fonts.conf');
const family = (generic, name) =>
  `<alias><family>${generic}</family><prefer><family>${name}</family></prefer></alias>`;
fs.writeFileSync(conf, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/nanum</dir>
  <cachedir>${path.join(fontDir, 'cache')}</cachedir>
  ${family('sans-serif', 'NanumGothic')}
  ${family('serif', 'NanumMyeongjo')}
  ${family('monospace', 'NanumGothicCoding')}
</fontconfig>
`);

const profile = path.join(fontDir, 'profile');
const env = { ...process.env, FONTCONFIG_FILE: conf };
// Noon on 9 November in Seoul, a day inside the period.
const noon = new Date(Date.UTC(2026, 10, 9, 3));

async function visit() {
  const context = await launchProfile(profile, {
    env, viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2,
    timezoneId: 'Asia/Seoul',
  });
  const page = context.pages()[0] ?? await context.newPage();
  await page.clock.setFixedTime(noon);
  await page.goto(pageFileUrl);
  await waitForPlan(page);
  return { context, page };
}

try {
  // The first visit types the roster; the page keeps it.
  let { context, page } = await visit();
  await enterFields(page, ['활쟁이 신궁', '그림자', '', '전사일 전사이 전사삼', '마법사 대마법사', '제논일']);
  await settle(page, 400);
  await context.close();

  // The next visit opens on today; two missions done.
  ({ context, page } = await visit());
  await page.tap('.today-missions li:nth-child(1) label');
  await page.tap('.today-missions li:nth-child(3) label');
  await settle(page);
  await page.evaluate(() => { document.activeElement?.blur(); window.scrollTo(0, 0); });
  const bottom = await page.$eval('#today', (el) => el.getBoundingClientRect().bottom);
  if (bottom > 844) throw new Error(`today's block ends at ${bottom}px, below the first screen`);
  await page.screenshot({ path: out });
  await context.close();
  console.log(`${out}: ${fs.statSync(out).size} bytes; today's block ends at ${Math.round(bottom)}px of 844`);
} finally {
  fs.rmSync(fontDir, { recursive: true, force: true });
}
