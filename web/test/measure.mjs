// Figures of the built game page (not a test): what a first visit downloads, gzipped and brotli'd;
// the bytes on the wire of a first and a second visit through the local server (web/serve.py); the
// time from navigation to the first drawn frame, and where it goes (the page's steps on the
// performance timeline, medians of the same runs); frames per second in headless Chromium with
// software WebGL.
// Run after scripts/web --build-only:
//   node test/measure.mjs [--page PATH] [--scale N] [--query ?pixels=3&fps=0] [--server serve|plain]
// --scale is the device pixel ratio (default 2); --query is added to the page's address (the
// page's display caps, for instance); --server plain uses the test's uncompressed server instead.
import { readFileSync } from 'node:fs';
import { createServer, connect } from 'node:net';
import { join } from 'node:path';
import { brotliCompressSync, constants as zlib, gzipSync } from 'node:zlib';
import { siteDir, launch, PHONE, waitFrames } from './browser.mjs';
import { serve, servePython } from './static_server.mjs';

const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
};
const pagePath = option('--page', '');
const query = option('--query', '');
const device = { ...PHONE, deviceScaleFactor: Number(option('--scale', PHONE.deviceScaleFactor)) };
const pageDir = join(siteDir, pagePath);
const kb = (n) => `${(n / 1024).toFixed(1)} KiB`;

// Everything the offline worker caches is what a first visit downloads (sw.js itself too).
const worker = readFileSync(join(pageDir, 'sw.js'), 'utf8');
const files = [...worker.match(/const FILES = \[(.*)\];/)[1].matchAll(/'([^']+)'/g)].map((m) => m[1]).filter((f) => f !== './');
files.push('sw.js');
let raw = 0, zipped = 0, brotlied = 0;
for (const f of files) {
  const body = readFileSync(join(pageDir, f));
  const z = gzipSync(body, { level: 9 }).length;
  const br = brotliCompressSync(body, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: body.length } }).length;
  raw += body.length;
  zipped += z;
  brotlied += br;
  console.log(`  ${f.padEnd(24)} ${kb(body.length).padStart(12)} ${kb(z).padStart(12)} gzipped ${kb(br).padStart(12)} brotli`);
}
console.log(`bundle: ${kb(raw)}, ${kb(zipped)} gzipped (${(zipped / 1048576).toFixed(2)} MiB), ${kb(brotlied)} brotli`);

// When each step of the start ended, in ms after navigation: the downloads the first frame waits
// for (the end of their responses) and the page's own marks (web/shell.html, twofold_web.js).
const STEPS = ['index.html', '.js', '.data', '.wasm', 'twofold:compiled', 'twofold:instantiated', 'twofold:main',
  'twofold:started', 'twofold:first-frame'];
function startSteps(page) {
  return page.evaluate((steps) => {
    const at = {};
    for (const r of performance.getEntriesByType('resource')) {
      const name = new URL(r.name).pathname.split('/').pop();
      // The program's script, not the asset loader's; the page is its navigation entry below.
      const step = steps.find((s) => s.startsWith('.') && name.endsWith(s) && !(s === '.js' && name.endsWith('assets.js')));
      if (step && at[step] === undefined) at[step] = r.responseEnd;
    }
    const nav = performance.getEntriesByType('navigation')[0];
    if (nav) at['index.html'] = nav.responseEnd;
    for (const m of performance.getEntriesByType('mark')) if (steps.includes(m.name)) at[m.name] = m.startTime;
    return at;
  }, STEPS);
}
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : NaN;
};

// Bytes that crossed the network, headers included, counted at a relay in front of the server:
// the offline worker fetches as soon as it starts, before a debugger session could attach to it.
async function wireRelay(target) {
  const { hostname, port } = new URL(target);
  let down = 0;
  const sockets = new Set();
  const relay = createServer((client) => {
    const upstream = connect(Number(port), hostname);
    for (const s of [client, upstream]) {
      sockets.add(s);
      s.on('error', () => { client.destroy(); upstream.destroy(); });
      s.on('close', () => { sockets.delete(s); client.destroy(); upstream.destroy(); });
    }
    upstream.on('data', (d) => { down += d.length; });
    client.pipe(upstream);
    upstream.pipe(client);
  });
  await new Promise((resolve) => relay.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${relay.address().port}/`,
    total: () => down,
    reset: () => { down = 0; },
    close: () => new Promise((resolve) => { for (const s of sockets) s.destroy(); relay.close(resolve); }),
  };
}

const server = option('--server', 'serve') === 'plain' ? await serve(siteDir) : await servePython(siteDir);
const wire = await wireRelay(server.url);
const url = wire.url + pagePath + query;
console.log(`server: ${option('--server', 'serve')}, device pixel ratio ${device.deviceScaleFactor}, ${url}`);
try {
  const firsts = [], steps = [];
  for (let i = 0; i < 5; ++i) {
    const b = await launch(device);
    try {
      wire.reset();
      await b.page.goto(url);
      await waitFrames(b.page, 1);
      firsts.push(await b.page.evaluate(() => window.twofold.firstFrameAt));
      steps.push(await startSteps(b.page));
      if (i === 0) {
        // The first visit ends when the offline worker has cached the page.
        await b.page.evaluate(() => navigator.serviceWorker.ready);
        await b.page.waitForTimeout(1500);
        const first = wire.total();
        wire.reset();
        await b.page.goto(url);
        await waitFrames(b.page, 3);
        await b.page.waitForTimeout(1000);
        console.log(`on the wire: first visit ${kb(first)} (${(first / 1048576).toFixed(2)} MiB), second visit ${kb(wire.total())}`);
      }
    } finally {
      await b.close();
    }
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame after navigation: median ${firsts[2].toFixed(0)} ms (runs: ${firsts.map((t) => t.toFixed(0)).join(', ')})`);
  const shown = (name) => (name.startsWith('.') ? `${name.slice(1)} downloaded` : name.replace('twofold:', ''));
  console.log('  ' + STEPS.map((name) => `${shown(name)} ${median(steps.map((s) => s[name]).filter((t) => t !== undefined)).toFixed(0)}`)
    .join(', ') + ' (ms, medians)');

  const b = await launch(device);
  try {
    await b.page.goto(url);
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
  await wire.close();
  await server.close();
}
