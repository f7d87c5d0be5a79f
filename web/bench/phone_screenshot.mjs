// docs/web_phone.png: the top of the page on a 390×844 phone with the README's
// roster entered. Fonts pinned to Nanum so Hangul renders the same every time.
//   cd web && node bench/phone_screenshot.mjs [out.png]
import fs from 'node:fs';
import path from 'node:path';
import { chromium, launchOptions, tempDir, webDir, pageFileUrl, enterFields } from '../test/helpers.mjs';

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

const browser = await chromium.launch({ ...launchOptions(), env: { ...process.env, FONTCONFIG_FILE: conf } });
try {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2,
    timezoneId: 'Asia/Seoul',
  });
  const page = await context.newPage();
  // A day inside the period, so the top shows today's plan.
  await page.clock.setFixedTime(new Date(Date.UTC(2026, 10, 9, 3)));
  await page.goto(pageFileUrl);
  await page.waitForFunction(() => document.querySelector('#version')?.textContent.trim());
  await enterFields(page, ['활쟁이 신궁', '그림자', '', '전사일 전사이 전사삼', '마법사 대마법사', '제논일']);
  await page.evaluate(() => { document.activeElement?.blur(); window.scrollTo(0, 0); });
  await page.screenshot({ path: out });
  console.log(`${out}: ${fs.statSync(out).size} bytes`);
} finally {
  await browser.close();
  fs.rmSync(fontDir, { recursive: true, force: true });
}
