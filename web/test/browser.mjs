// Starts Debian's Chromium through playwright-core the way the browser test and the figures need
// it: headless, software WebGL, a fresh profile, a phone's viewport with touch. Also reads what
// the page drew.
import { chromium } from 'playwright-core';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { decodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// The built pages as they are served: TF_WEB_SITE, or build/web/site/ of this work tree.
export const siteDir = resolve(process.env.TF_WEB_SITE || join(here, '..', '..', 'build', 'web', 'site'));

// TF_CHROMIUM, or the first chromium (or chromium-browser) on PATH.
export function findChromium() {
  if (process.env.TF_CHROMIUM) return process.env.TF_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (scripts/setup installs Debian\'s); or set TF_CHROMIUM');
}

export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
export const DESKTOP = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// A browser with a profile of its own, removed by close().
export async function launch(device = PHONE) {
  const profile = mkdtempSync(join(tmpdir(), 'twofold-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--use-gl=angle', '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader'];
  // Chromium's sandbox cannot start as root (containers, CI); anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args, ...device,
  });
  const page = context.pages()[0] || (await context.newPage());
  const errors = [];
  // The ad network's start-up report ("Adapter: ...") is a line the game writes on purpose.
  page.on('console', (m) => { if (m.type() === 'error' && !m.text().startsWith('Adapter: ')) errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  return {
    context, page, errors,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Waits until the game has drawn `count` more frames (or fails with the page's error).
export async function waitFrames(page, count = 3, timeout = 20000) {
  const start = await page.evaluate(() => (window.twofold ? window.twofold.frames : 0));
  await page.waitForFunction(
    ([from, n]) => window.twofold && (window.twofold.error || window.twofold.frames >= from + n), [start, count],
    { timeout });
  const error = await page.evaluate(() => window.twofold.error);
  if (error) throw new Error(`the page reports: ${error}`);
}

// The canvas's box in CSS pixels.
export function canvasBox(page) {
  return page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
}

// What is on screen now, readable by CSS pixel.
export async function capture(page) {
  const image = decodePng(await page.screenshot());
  const scale = image.width / page.viewportSize().width;
  return {
    ...image,
    // Average colour of the 5x5 device pixels around a CSS point.
    at(x, y) {
      const cx = Math.round(x * scale), cy = Math.round(y * scale);
      const sum = [0, 0, 0];
      let n = 0;
      for (let dy = -2; dy <= 2; ++dy)
        for (let dx = -2; dx <= 2; ++dx) {
          const px = Math.min(image.width - 1, Math.max(0, cx + dx)), py = Math.min(image.height - 1, Math.max(0, cy + dy));
          for (let c = 0; c < 3; ++c) sum[c] += image.rgba[(py * image.width + px) * 4 + c];
          ++n;
        }
      return sum.map((v) => Math.round(v / n));
    },
  };
}

// The name of the palette colour nearest to `rgb`, or null when none is within `tolerance`.
export function nearest(rgb, palette, tolerance = 48) {
  let best = null, bestDistance = Infinity;
  for (const [name, ref] of Object.entries(palette)) {
    const d = Math.hypot(rgb[0] - ref[0], rgb[1] - ref[1], rgb[2] - ref[2]);
    if (d < bestDistance) [best, bestDistance] = [name, d];
  }
  return bestDistance <= tolerance ? best : null;
}
