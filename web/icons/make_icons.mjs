// Draws the page's icons (a calendar sheet with the nine missions as a 3×3 grid) and renders them
// to PNG with the system's Chromium. Run once when the design changes; the PNGs are committed.
//   node web/icons/make_icons.mjs
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const require = createRequire(import.meta.url);
const { chromium } = require('../node_modules/playwright-core');
const here = path.dirname(fileURLToPath(import.meta.url));

// scale: how much of the canvas the sheet takes; a maskable icon keeps it inside the safe circle.
function svg(size, { maskable }) {
  const s = maskable ? 0.56 : 0.7;
  const sheet = size * s;
  const x0 = (size - sheet) / 2;
  const y0 = (size - sheet) / 2 + size * 0.02;
  const ring = size * 0.035;
  const header = sheet * 0.2;
  const gap = sheet * 0.06;
  const cell = (sheet - gap * 4) / 3;
  let cells = '';
  for (let r = 0; r < 3; r++) {
    for (let c = 0; c < 3; c++) {
      const x = x0 + gap + c * (cell + gap);
      const y = y0 + header + gap * 0.6 + r * ((sheet - header - gap * 1.6) / 3);
      const h = (sheet - header - gap * 1.6) / 3 - gap * 0.6;
      const done = r * 3 + c < 4;
      cells += `<rect x="${x}" y="${y}" width="${cell}" height="${h}" rx="${size * 0.012}" fill="${done ? '#0b57d0' : '#c9d7f2'}"/>`;
    }
  }
  const bgRadius = maskable ? 0 : size * 0.18;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">
  <rect width="${size}" height="${size}" rx="${bgRadius}" fill="#0b57d0"/>
  <rect x="${x0}" y="${y0}" width="${sheet}" height="${sheet}" rx="${size * 0.04}" fill="#ffffff"/>
  <rect x="${x0}" y="${y0}" width="${sheet}" height="${header}" rx="${size * 0.04}" fill="#e8710a"/>
  <rect x="${x0}" y="${y0 + header / 2}" width="${sheet}" height="${header / 2}" fill="#e8710a"/>
  <rect x="${x0 + sheet * 0.25 - ring / 2}" y="${y0 - ring * 1.5}" width="${ring}" height="${ring * 3}" rx="${ring / 2}" fill="#ffffff"/>
  <rect x="${x0 + sheet * 0.75 - ring / 2}" y="${y0 - ring * 1.5}" width="${ring}" height="${ring * 3}" rx="${ring / 2}" fill="#ffffff"/>
  ${cells}
</svg>`;
}

const icons = [
  ['icon_192.png', 192, false],
  ['icon_512.png', 512, false],
  ['icon_maskable_512.png', 512, true],
];

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium' });
try {
  for (const [name, size, maskable] of icons) {
    const page = await browser.newPage({ viewport: { width: size, height: size } });
    await page.setContent(`<html><body style="margin:0;background:transparent">${svg(size, { maskable })}</body></html>`);
    await page.screenshot({ path: path.join(here, name), omitBackground: true, clip: { x: 0, y: 0, width: size, height: size } });
    await page.close();
    console.log(path.join(here, name));
  }
} finally {
  await browser.close();
}
