// Figures of the built game page (not a test): what a first visit downloads, gzipped; the time
// from navigation to the first drawn frame; frames per second in headless Chromium with
// software WebGL. Run with `node test/measure.mjs [page-path]` after scripts/web --build-only.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { buildDir, launch, PHONE, waitFrames } from './browser.mjs';
import { serve } from './static_server.mjs';

const pagePath = process.argv[2] || '';
const pageDir = join(buildDir, pagePath);
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;

// Everything the offline worker caches is what a first visit downloads (sw.js itself too).
const worker = readFileSync(join(pageDir, 'sw.js'), 'utf8');
const files = [...worker.match(/const FILES = \[(.*)\];/)[1].matchAll(/'([^']+)'/g)].map((m) => m[1]).filter((f) => f !== './');
files.push('sw.js');
let raw = 0, zipped = 0;
for (const f of files) {
  const body = readFileSync(join(pageDir, f));
  const z = gzipSync(body, { level: 9 }).length;
  raw += body.length;
  zipped += z;
  console.log(`  ${f.padEnd(24)} ${kb(body.length).padStart(12)} ${kb(z).padStart(12)} gzipped`);
}
console.log(`bundle: ${kb(raw)}, ${kb(zipped)} gzipped (${(zipped / 1048576).toFixed(2)} MiB)`);

const server = await serve(buildDir);
try {
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    const b = await launch(PHONE);
    try {
      await b.page.goto(server.url + pagePath);
      await waitFrames(b.page, 1);
      firsts.push(await b.page.evaluate(() => window.twofold.firstFrameAt));
    } finally {
      await b.close();
    }
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame after navigation: median ${firsts[2].toFixed(0)} ms (runs: ${firsts.map((t) => t.toFixed(0)).join(', ')})`);

  const b = await launch(PHONE);
  try {
    await b.page.goto(server.url + pagePath);
    await waitFrames(b.page, 30);
    const [frames, ms] = await b.page.evaluate(async () => {
      const f0 = window.twofold.frames, t0 = performance.now();
      await new Promise((resolve) => setTimeout(resolve, 5000));
      return [window.twofold.frames - f0, performance.now() - t0];
    });
    const size = await b.page.evaluate(() => `${canvas.width}x${canvas.height}`);
    console.log(`frames per second: ${(frames * 1000 / ms).toFixed(1)} over ${(ms / 1000).toFixed(1)} s at ${size} pixels`);
  } finally {
    await b.close();
  }
} finally {
  await server.close();
}
