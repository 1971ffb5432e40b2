// The pages in a real browser, as a phone sees them: Debian's Chromium with touch and a portrait
// viewport at device pixel ratio 2, software WebGL. Most checks use the demo page (build/web/site/demo/:
// a counter button, a colour swatch and a marker under each finger); the last ones load the game.
//
// Sections: layout of the demo scene; drawing and taps; saved progress; fingers, mouse, rotation,
// visibility; display caps; offline; delivery by the local server; the game page.
//
// Storage figures: Chromium grants a page about 5 million characters of local storage.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { siteDir, canvasBox, capture, DESKTOP, launch, nearest, PHONE, waitFrames } from './browser.mjs';
import { serve, servePython } from './static_server.mjs';

const T = { timeout: 90000 };
let server;

before(async () => {
  for (const page of ['index.html', 'demo/index.html'])
    if (!existsSync(join(siteDir, page))) throw new Error(`${join(siteDir, page)} is missing: run scripts/web --build-only`);
  server = await serve(siteDir);
});
after(() => server && server.close());

// ---- layout of the demo scene (tests/web/demo/scenes/WebDemo.json), in CSS pixels -----------------

// The interface is laid out in 1080-wide reference units scaled to the canvas width.
function demoLayout(box) {
  const unit = box.width / 1080;
  return {
    button: { x: box.x + box.width / 2, y: box.y + box.height - (260 + 110) * unit },
    swatch: { x: box.x + box.width / 2, y: box.y + box.height / 2 - 420 * unit },
    ground: { x: box.x + box.width * 0.12, y: box.y + box.height * 0.62 },  // nothing to press there
  };
}
// The swatch shows colors[taps % 4].
const SWATCH = { 0: [59, 140, 255], 1: [255, 90, 79], 2: [255, 210, 60], 3: [88, 208, 104] };
const MARKERS = { first: [255, 0, 255], second: [0, 255, 255] };

async function openDemo(device = PHONE, init = null) {
  const b = await launch(device);
  if (init) await b.page.addInitScript(init);
  await b.page.goto(server.url + 'demo/');
  await waitFrames(b.page);
  b.layout = demoLayout(await canvasBox(b.page));
  return b;
}

async function swatchTaps(b) {
  await waitFrames(b.page, 2);
  return nearest((await capture(b.page)).at(b.layout.swatch.x, b.layout.swatch.y), SWATCH);
}

const stored = (page, key) => page.evaluate((k) => localStorage.getItem(k), key);

// ---- drawing and taps ---------------------------------------------------------------------------

test('the demo page starts without console errors and draws the scene and its interface', T, async () => {
  const b = await openDemo();
  try {
    const state = await b.page.evaluate(() => window.twofold);
    assert.equal(state.error, null);
    assert.ok(state.firstFrameAt > 0);
    // The canvas covers the page at the device pixel ratio.
    const size = await b.page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
    assert.deepEqual(size, [780, 1688, 390, 844]);
    // Not blank: sky, ground, road, the block and the interface give many colours, none covering all.
    const shot = await capture(b.page);
    const counts = new Map();
    for (let i = 0; i < shot.rgba.length; i += 4 * 97) {
      const key = (shot.rgba[i] >> 4) * 256 + (shot.rgba[i + 1] >> 4) * 16 + (shot.rgba[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const samples = shot.rgba.length / (4 * 97);
    assert.ok(counts.size >= 8, `only ${counts.size} colours on screen`);
    assert.ok(Math.max(...counts.values()) < samples * 0.6, 'one colour covers most of the screen');
    assert.equal(nearest(shot.at(b.layout.swatch.x, b.layout.swatch.y), SWATCH), '0');
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

test('a tap on the button changes what is drawn and buzzes; a tap beside it does neither', T, async () => {
  const b = await openDemo(PHONE, () => {
    window.vibrations = [];
    navigator.vibrate = (ms) => window.vibrations.push(ms) > 0;
  });
  try {
    await b.page.touchscreen.tap(b.layout.ground.x, b.layout.ground.y);
    assert.equal(await swatchTaps(b), '0');
    assert.equal(await stored(b.page, 'twofold.progress'), null);
    assert.deepEqual(await b.page.evaluate(() => window.vibrations), []);

    await b.page.touchscreen.tap(b.layout.button.x, b.layout.button.y);
    assert.equal(await swatchTaps(b), '1');
    assert.deepEqual(JSON.parse(await stored(b.page, 'twofold.progress')), { webDemoTaps: 1 });
    assert.deepEqual(await b.page.evaluate(() => window.vibrations), [20]);  // a medium impact
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

// ---- saved progress -----------------------------------------------------------------------------

test('progress survives a reload, and the save before it is kept as the previous copy', T, async () => {
  const b = await openDemo();
  try {
    await b.page.touchscreen.tap(b.layout.button.x, b.layout.button.y);
    assert.equal(await swatchTaps(b), '1');
    await b.page.touchscreen.tap(b.layout.button.x, b.layout.button.y);
    assert.equal(await swatchTaps(b), '2');

    await b.page.reload();
    await waitFrames(b.page);
    assert.equal(await swatchTaps(b), '2');
    assert.deepEqual(JSON.parse(await stored(b.page, 'twofold.progress')), { webDemoTaps: 2 });
    assert.deepEqual(JSON.parse(await stored(b.page, 'twofold.progress.bak')), { webDemoTaps: 1 });
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

// The demo page opened again after `items` were put in its storage; errors count from there.
async function reopenDemoWith(items) {
  const b = await launch();
  await b.page.goto(server.url + 'demo/');
  await waitFrames(b.page);
  await b.page.evaluate((all) => { for (const [k, v] of Object.entries(all)) localStorage.setItem(k, v); }, items);
  b.errors.length = 0;
  await b.page.reload();
  await waitFrames(b.page);
  b.layout = demoLayout(await canvasBox(b.page));
  return b;
}

test('a damaged save is reported in one line, kept aside, and the previous copy is loaded', T, async () => {
  const b = await reopenDemoWith({
    'twofold.progress': '{"webDemoTaps": 7',  // cut short
    'twofold.progress.bak': '{"webDemoTaps": 3}',
  });
  try {
    assert.equal(await swatchTaps(b), '3');
    assert.equal(b.errors.length, 1, b.errors.join('\n'));
    assert.match(b.errors[0], /^store: not valid JSON .*key twofold\.progress; set aside as twofold\.progress\.damaged-1; loaded twofold\.progress\.bak$/);
    assert.equal(await stored(b.page, 'twofold.progress.damaged-1'), '{"webDemoTaps": 7');
    // The recovered progress is written back at once; the good copy stays as it was.
    assert.deepEqual(JSON.parse(await stored(b.page, 'twofold.progress')), { webDemoTaps: 3 });
    assert.deepEqual(JSON.parse(await stored(b.page, 'twofold.progress.bak')), { webDemoTaps: 3 });
  } finally {
    await b.close();
  }
});

// Waits until `key` holds JSON equal to `expected` (saves come at most every quarter second).
async function waitStored(page, key, expected) {
  await page.waitForFunction(([k, want]) => {
    try { return JSON.stringify(JSON.parse(localStorage.getItem(k))) === want; } catch (e) { return false; }
  }, [key, JSON.stringify(expected)], { timeout: 10000 });
}

test('a save that finds the storage full is told on the page once, and the game plays on', T, async () => {
  const b = await openDemo();
  try {
    // Other data of the site has taken the page's storage, to the last character.
    const fillers = await b.page.evaluate(() => {
      let size = 1 << 20, n = 0;
      while (size >= 1) {
        try { localStorage.setItem('filler-' + n, 'x'.repeat(size)); ++n; } catch (e) { size = Math.floor(size / 2); }
      }
      return n;
    });
    await b.page.touchscreen.tap(b.layout.button.x, b.layout.button.y);
    assert.equal(await swatchTaps(b), '1');
    await b.page.waitForFunction(() => window.twofold.notices.length > 0, null, { timeout: 10000 });
    const shown = () => b.page.evaluate(() => {
      const el = document.getElementById('notice'), style = getComputedStyle(el);
      return { text: el.textContent, visible: style.visibility === 'visible', touches: style.pointerEvents !== 'none',
               notices: window.twofold.notices, error: window.twofold.error };
    });
    assert.deepEqual(await shown(), {
      text: 'Progress cannot be saved on this device: storage is full', visible: true, touches: false,
      notices: ['Progress cannot be saved on this device: storage is full'], error: null,
    });

    // It plays on under the notice, the saves still fail, and the player is not told again.
    await b.page.touchscreen.tap(b.layout.button.x, b.layout.button.y);
    assert.equal(await swatchTaps(b), '2');
    await b.page.waitForTimeout(600);
    assert.equal((await shown()).notices.length, 1);
    assert.equal(await stored(b.page, 'twofold.progress'), null);
    assert.deepEqual(b.errors, ['store: cannot save progress: writing failed (QuotaExceededError), key twofold.progress']);

    // Room again: the progress kept in the game is saved by the next try.
    await b.page.evaluate((n) => { for (let i = 0; i < n; ++i) localStorage.removeItem('filler-' + i); }, fillers);
    await waitStored(b.page, 'twofold.progress', { webDemoTaps: 2 });
    assert.equal((await shown()).notices.length, 1);
  } finally {
    await b.close();
  }
});

test('storage the browser refuses is told on the page at the first save, and the game plays on', T, async () => {
  // Storage disabled by the browser's settings: every access throws.
  const b = await openDemo(PHONE, () => {
    for (const name of ['getItem', 'setItem'])
      Storage.prototype[name] = () => { throw new DOMException('The operation is insecure.', 'SecurityError'); };
  });
  try {
    assert.deepEqual(await b.page.evaluate(() => window.twofold.notices), []);
    for (const taps of ['1', '2']) {
      await b.page.touchscreen.tap(b.layout.button.x, b.layout.button.y);
      assert.equal(await swatchTaps(b), taps);
    }
    await b.page.waitForTimeout(600);
    assert.deepEqual(await b.page.evaluate(() => [window.twofold.notices, document.getElementById('notice').textContent]), [
      ['Progress cannot be saved on this device: the browser does not allow storage'],
      'Progress cannot be saved on this device: the browser does not allow storage',
    ]);
    assert.deepEqual(b.errors, [
      'store: browser storage cannot be read (SecurityError), key twofold.progress; progress lasts for this visit only',
      'store: cannot save progress: browser storage could not be read at start, key twofold.progress',
    ]);
  } finally {
    await b.close();
  }
});

test('a saved value over 1 MB is set aside as damaged, and saving goes on working', T, async () => {
  // Valid, but far more than any save of the game: 3.3 million characters.
  const b = await reopenDemoWith({ 'twofold.progress': '{"webDemoTaps": 2' + ' '.repeat(3300000) + '}' });
  try {
    assert.equal(await swatchTaps(b), '0');
    assert.equal(b.errors.length, 1, b.errors.join('\n'));
    // Two copies of it do not fit in the page's storage, so it cannot be kept.
    assert.match(b.errors[0], /^store: larger than 1 MB, key twofold\.progress; (set aside as twofold\.progress\.damaged-1|could not be set aside \(QuotaExceededError\)); no good copy, starting with empty progress$/);

    for (const taps of [1, 2]) {
      await b.page.touchscreen.tap(b.layout.button.x, b.layout.button.y);
      assert.equal(await swatchTaps(b), String(taps));
      await waitStored(b.page, 'twofold.progress', { webDemoTaps: taps });
    }
    assert.deepEqual(JSON.parse(await stored(b.page, 'twofold.progress.bak')), { webDemoTaps: 1 });
    assert.deepEqual(await b.page.evaluate(() => window.twofold.notices), []);
    assert.equal(b.errors.length, 1, b.errors.join('\n'));
  } finally {
    await b.close();
  }
});

test('a damaged value is set aside whole: a NUL, emoji and a lone surrogate inside it', T, async () => {
  // Cut at the NUL it would read as damaged too, but the copy kept would lose the rest.
  const value = '{"webDemoTaps": 5\u0000, "after": "the NUL \ud83d\ude00, a lone \ud800 half, caf\u00e9"}';
  const b = await reopenDemoWith({ 'twofold.progress': value, 'twofold.progress.bak': '{"webDemoTaps": 3}' });
  try {
    assert.equal(await swatchTaps(b), '3');
    assert.equal(b.errors.length, 1, b.errors.join('\n'));
    assert.match(b.errors[0], /key twofold\.progress; set aside as twofold\.progress\.damaged-1; loaded twofold\.progress\.bak$/);
    assert.equal(await stored(b.page, 'twofold.progress.damaged-1'), value);
  } finally {
    await b.close();
  }
});

test('a broken scene file or a bad address parameter is reported on the page, not a dead page', T, async () => {
  const cases = [
    { query: '?scene=Broken', console: /^content: .*Broken\.json:3:\d+: malformed JSON: /,
      page: 'The game could not start: the scene "Broken" is broken (see the console).' },
    { query: '?seed=lots', console: /^web_demo: --seed needs a whole number, got "lots"$/,
      page: 'web_demo: --seed needs a whole number, got "lots"' },
  ];
  for (const c of cases) {
    const b = await launch();
    try {
      await b.page.goto(server.url + 'demo/' + c.query);
      await b.page.waitForFunction(() => window.twofold.error !== null);
      const state = await b.page.evaluate(() => ({ ...window.twofold, shown: document.getElementById('message').textContent }));
      assert.equal(state.frames, 0, c.query);
      assert.equal(state.shown, c.page, c.query);
      assert.ok(b.errors.some((line) => c.console.test(line)), `${c.query}: ${b.errors.join(' | ')}`);
    } finally {
      await b.close();
    }
  }
});

// ---- fingers, mouse, rotation, visibility -------------------------------------------------------

test('each finger gets its own id: markers follow two fingers and the release of one', T, async () => {
  const b = await openDemo();
  try {
    const cdp = await b.context.newCDPSession(b.page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const a = { x: 90, y: 300, id: 7 }, c = { x: 300, y: 520, id: 3 };
    await touch('touchStart', [a]);
    await touch('touchStart', [a, c]);
    await waitFrames(b.page, 2);
    let shot = await capture(b.page);
    assert.equal(nearest(shot.at(a.x, a.y), MARKERS), 'first');
    assert.equal(nearest(shot.at(c.x, c.y), MARKERS), 'second');

    const moved = { ...c, x: 250, y: 650 };
    await touch('touchMove', [a, moved]);
    await waitFrames(b.page, 2);
    shot = await capture(b.page);
    assert.equal(nearest(shot.at(moved.x, moved.y), MARKERS), 'second');
    assert.equal(nearest(shot.at(c.x, c.y), MARKERS), null);

    // The first finger lifts (the event names the points that end): the one still down is now the
    // only touch, and keeps its place.
    await touch('touchEnd', [a]);
    await waitFrames(b.page, 3);
    shot = await capture(b.page);
    assert.equal(nearest(shot.at(moved.x, moved.y), MARKERS), 'first');
    assert.equal(nearest(shot.at(a.x, a.y), MARKERS), null);

    await touch('touchEnd', [moved]);
    await waitFrames(b.page, 3);
    shot = await capture(b.page);
    assert.equal(nearest(shot.at(moved.x, moved.y), MARKERS), null);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

test('on a desktop without vibration the mouse presses the button; the game keeps its portrait shape', T, async () => {
  const b = await openDemo(DESKTOP, () => { delete Navigator.prototype.vibrate; });
  try {
    const box = await canvasBox(b.page);
    assert.ok(Math.abs(box.width / box.height - 9 / 16) < 0.01, `canvas ${box.width}x${box.height}`);
    await b.page.mouse.click(b.layout.button.x, b.layout.button.y);
    assert.equal(await swatchTaps(b), '1');
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

test('a phone turned sideways shows the rotate message and pauses; upright it goes on', T, async () => {
  const b = await openDemo();
  try {
    await b.page.setViewportSize({ width: 844, height: 390 });
    await b.page.waitForTimeout(300);
    assert.equal(await b.page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display), 'flex');
    const frames = await b.page.evaluate(() => window.twofold.frames);
    await b.page.waitForTimeout(500);
    assert.equal(await b.page.evaluate(() => window.twofold.frames), frames);

    await b.page.setViewportSize({ width: 360, height: 780 });
    await waitFrames(b.page, 3);
    assert.equal(await b.page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display), 'none');
    assert.deepEqual(await b.page.evaluate(() => [canvas.width, canvas.height]), [720, 1560]);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

test('sound starts at the first touch, and a hidden page stops time and sound', T, async () => {
  const b = await openDemo();
  const audio = () => b.page.evaluate(() => (AL.currentCtx ? AL.currentCtx.audioCtx.state : 'none'));
  const setHidden = (hidden) => b.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  try {
    // Whether sound may start before any touch is the browser's call (headless Chromium sometimes
    // allows it); a phone says no, which is this state.
    await b.page.evaluate(() => AL.currentCtx.audioCtx.suspend());
    assert.equal(await audio(), 'suspended');
    await b.page.touchscreen.tap(b.layout.ground.x, b.layout.ground.y);
    await b.page.waitForFunction(() => AL.currentCtx.audioCtx.state === 'running');

    await setHidden(true);
    await b.page.waitForFunction(() => AL.currentCtx.audioCtx.state === 'suspended');
    const frames = await b.page.evaluate(() => window.twofold.frames);
    await b.page.waitForTimeout(500);
    assert.equal(await b.page.evaluate(() => window.twofold.frames), frames);

    await setHidden(false);
    await waitFrames(b.page, 3);
    assert.equal(await audio(), 'running');
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

// ---- display caps ---------------------------------------------------------------------------------

test('a phone at 3 device pixels per CSS pixel gets 2; the page setting changes the pixels and the frame rate', T, async () => {
  const three = { ...PHONE, deviceScaleFactor: 3 };
  const size = (b) => b.page.evaluate(() => [canvas.width, canvas.height]);
  let b = await openDemo(three);
  try {
    assert.deepEqual(await size(b), [780, 1688]);
    // Taps land where they are drawn at the capped resolution too.
    await b.page.touchscreen.tap(b.layout.button.x, b.layout.button.y);
    assert.equal(await swatchTaps(b), '1');

    // At most the capped rate: a 20 fps cap draws no more than 20 frames a second.
    await b.page.evaluate(() => window.twofold.setDisplay({ maxFps: 20 }));
    await waitFrames(b.page, 2);
    const rate = await b.page.evaluate(async () => {
      const f0 = window.twofold.frames, t0 = performance.now();
      await new Promise((resolve) => setTimeout(resolve, 2000));
      return (window.twofold.frames - f0) * 1000 / (performance.now() - t0);
    });
    assert.ok(rate > 0 && rate <= 21, `${rate.toFixed(1)} frames a second under a cap of 20`);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }

  // The address sets the full device resolution and the page keeps it for the next visits.
  b = await launch(three);
  try {
    await b.page.goto(server.url + 'demo/?pixels=3&fps=0');
    await waitFrames(b.page);
    assert.deepEqual(await size(b), [1170, 2532]);
    await b.page.goto(server.url + 'demo/');
    await waitFrames(b.page);
    assert.deepEqual(await size(b), [1170, 2532]);
    assert.deepEqual(await b.page.evaluate(() => window.twofold.display), { maxPixelRatio: 3, maxFps: 0 });
    // Nonsense falls back to the caps.
    await b.page.goto(server.url + 'demo/?pixels=lots&fps=-5');
    await waitFrames(b.page);
    assert.deepEqual(await size(b), [780, 1688]);
    assert.deepEqual(await b.page.evaluate(() => window.twofold.display), { maxPixelRatio: 2, maxFps: 60 });
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

// The page gives the canvas its drawing size before it makes the WebGL context; the program then
// finds it right and leaves it, since each change of size makes the browser allocate the
// drawing buffers again (a tenth of the start-up on a phone-sized canvas).
test('the canvas has the program\'s drawing size before the program starts, at each pixel ratio and cap', T, async () => {
  const cases = [
    { device: PHONE, query: '', size: [780, 1688] },
    { device: { ...PHONE, deviceScaleFactor: 3 }, query: '', size: [780, 1688] },  // capped at 2
    { device: { ...PHONE, deviceScaleFactor: 3 }, query: '?pixels=3', size: [1170, 2532] },
    { device: PHONE, query: '?pixels=1.5', size: [585, 1266] },
    { device: DESKTOP, query: '', size: [450, 800] },  // the portrait shape in a landscape window
  ];
  for (const c of cases) {
    const b = await launch(c.device);
    try {
      // Every change of the canvas's size after its context was made, up to the first frame.
      await b.page.addInitScript(() => {
        window.sizeChanges = [];
        const made = new WeakSet();
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (...args) {
          made.add(this);
          return getContext.apply(this, args);
        };
        for (const side of ['width', 'height']) {
          const own = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side);
          Object.defineProperty(HTMLCanvasElement.prototype, side, {
            get() { return own.get.call(this); },
            set(value) {
              if (made.has(this) && window.twofold.frames === 0 && Number(value) !== own.get.call(this))
                window.sizeChanges.push(`${side} ${own.get.call(this)} -> ${value}`);
              own.set.call(this, value);
            },
          });
        }
      });
      await b.page.goto(server.url + 'demo/' + c.query);
      await waitFrames(b.page);
      const label = JSON.stringify(c.device.viewport) + ` x${c.device.deviceScaleFactor} ${c.query}`;
      assert.deepEqual(await b.page.evaluate(() => [canvas.width, canvas.height]), c.size, label);
      assert.deepEqual(await b.page.evaluate(() => window.sizeChanges), [], label);
      assert.deepEqual(b.errors, [], label);
    } finally {
      await b.close();
    }
  }
});

// ---- offline ------------------------------------------------------------------------------------

test('after the first visit both pages start with the server gone', T, async () => {
  const own = await serve(siteDir);
  const b = await launch();
  const controlled = () => b.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    return new URL(navigator.serviceWorker.controller.scriptURL).pathname;
  });
  try {
    // Each page keeps its own files: visiting one must not clear the other's.
    await b.page.goto(own.url + '?seed=5');
    await waitFrames(b.page);
    assert.equal(await controlled(), '/sw.js');
    await b.page.goto(own.url + 'demo/');
    await waitFrames(b.page);
    assert.equal(await controlled(), '/demo/sw.js');
    await own.close();

    for (const path of ['demo/?seed=9', '']) {
      await b.page.goto(own.url + path);
      await waitFrames(b.page);
      assert.equal(await b.page.title(), path ? 'Twofold web demo' : 'Twofold');
    }
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

// ---- delivery by the local server ---------------------------------------------------------------

test('the local server sends the game compressed over HTTP/1.1, and a second visit downloads nothing', T, async () => {
  const own = await servePython(siteDir);
  const b = await launch();
  try {
    const cdp = await b.context.newCDPSession(b.page);
    await cdp.send('Network.enable');
    const responses = new Map(), bytes = new Map();
    cdp.on('Network.responseReceived', (e) => responses.set(e.requestId, e.response));
    cdp.on('Network.loadingFinished', (e) => bytes.set(e.requestId, e.encodedDataLength));
    const wire = () => [...bytes.values()].reduce((a, n) => a + n, 0);
    const fetchedBy = (name) => [...responses.values()].find((r) => r.url.endsWith(name));

    await b.page.goto(own.url);
    await waitFrames(b.page);
    const wasm = fetchedBy('twofold.wasm');
    assert.equal(wasm.protocol, 'http/1.1');
    // The build's brotli copy: Chromium accepts it from localhost.
    assert.equal(wasm.headers['Content-Encoding'], 'br');
    assert.equal(wasm.mimeType, 'application/wasm');
    assert.equal(fetchedBy('icon-192.png').headers['Content-Encoding'], undefined);  // PNG is compressed already
    // The offline worker takes what the page fetched from the browser's cache: the page's own
    // downloads are all there is, well under a megabyte.
    await b.page.evaluate(() => navigator.serviceWorker.ready);
    await b.page.evaluate(async () => {
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    });
    assert.ok(wire() < 1024 * 1024, `a first visit moved ${wire()} bytes`);
    const twice = [...responses.values()].filter((r) => r.url.endsWith('.wasm') || r.url.endsWith('.data'));
    assert.equal(twice.length, 2, twice.map((r) => r.url).join(', '));  // the program and its assets, once each

    bytes.clear();
    await b.page.goto(own.url);
    await waitFrames(b.page, 3);
    assert.ok(wire() < 8 * 1024, `a second visit moved ${wire()} bytes`);  // at most the worker's update check
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
    await own.close();
  }
});

// The files of the page in `folder`: what its offline worker caches, the worker, and the icons its
// manifest and its shell name for installing it; with `copies`, also the compressed copies the
// build writes beside each one but the images.
function pageFiles(folder, copies = false) {
  const worker = readFileSync(join(siteDir, folder, 'sw.js'), 'utf8');
  const listed = [...worker.match(/const FILES = \[(.*)\];/)[1].matchAll(/'([^']+)'/g)].map((m) => m[1]);
  const manifest = JSON.parse(readFileSync(join(siteDir, folder, 'manifest.webmanifest'), 'utf8'));
  const shell = readFileSync(join(siteDir, folder, 'index.html'), 'utf8');
  const linked = [...shell.matchAll(/<link rel="(?:icon|apple-touch-icon)"[^>]* href="([^"]+)"/g)].map((m) => m[1]);
  const files = [...new Set([...listed.filter((f) => f !== './'), 'sw.js', ...manifest.icons.map((i) => i.src), ...linked])];
  return files.flatMap((f) => (copies && !f.endsWith('.png') ? [f, f + '.br', f + '.gz'] : [f])).map((f) => join(folder, f));
}

test('the local server serves the pages\' own files and nothing else of the build', T, async () => {
  const expected = [...pageFiles('', true), ...pageFiles('demo', true)].sort();
  const present = readdirSync(siteDir, { recursive: true }).filter((f) => statSync(join(siteDir, f)).isFile()).sort();
  assert.deepEqual(present, expected);

  const own = await servePython(siteDir);
  try {
    const status = async (path) => (await fetch(own.url + path, { redirect: 'manual' })).status;
    for (const f of expected) assert.equal(await status(f), 200, f);
    for (const path of ['build.ninja', 'CMakeCache.txt', 'compile_commands.json', 'cmake_install.cmake', 'include_links/',
      'CMakeFiles/', 'web_demo_build/', 'demo/CMakeFiles/', 'site/index.html', '..%2Fbuild.ninja'])
      assert.equal(await status(path), 404, path);
    assert.equal(await status('demo'), 301);
  } finally {
    await own.close();
  }
});

// ---- the game page ------------------------------------------------------------------------------

test('each page describes itself for search results, as its manifest does', T, async () => {
  const b = await launch();
  try {
    for (const path of ['', 'demo/']) {
      await b.page.goto(server.url + path);
      const [description, manifest] = await b.page.evaluate(async () => [
        document.querySelector('meta[name="description"]')?.content,
        (await (await fetch('manifest.webmanifest')).json()).description,
      ]);
      assert.ok(description && description.length >= 50 && description.length <= 160, `${path}: ${description}`);
      assert.equal(manifest, description, path);
    }
  } finally {
    await b.close();
  }
});



test('the game page starts and draws', T, async () => {
  const b = await launch();
  try {
    await b.page.goto(server.url);
    await waitFrames(b.page);
    const shot = await capture(b.page);
    const box = await canvasBox(b.page);
    const corners = [shot.at(box.width * 0.5, box.height * 0.1), shot.at(box.width * 0.5, box.height * 0.9)];
    assert.notDeepEqual(corners[0], corners[1], 'top and bottom of the screen look the same');
  } finally {
    await b.close();
  }
});

test('the game page logs no errors while it starts', T, async () => {
  const b = await launch();
  try {
    await b.page.goto(server.url);
    await waitFrames(b.page, 30);
    assert.deepEqual(b.errors, []);
  } finally {
    await b.close();
  }
});

// Where the start screen's controls are, in CSS pixels: the interface is laid out in 1080x1920
// reference units scaled by the geometric mean of the width and height ratios.
function gameLayout(box) {
  const s = Math.sqrt((box.width / 1080) * (box.height / 1920));
  const mid = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const window = { x: mid.x, y: mid.y - 20 * s };  // the settings window's centre
  return {
    gear: { x: box.x + box.width - (70 + 75) * s, y: box.y + (210 + 75) * s },
    header: { x: window.x, y: window.y - (380 - 85) * s },
    switchOf: (row) => ({ x: window.x + (380 - 36 - 110) * s, y: window.y - (105 - row * 180) * s }),
    close: { x: window.x + (430 - 28 - 55) * s, y: window.y - (380 - 30 - 55) * s },
    empty: { x: mid.x, y: box.y + box.height * 0.38 },  // between the title and the hint: the road
  };
}
const SETTINGS_BLUE = [43, 125, 233];

test('the game\'s settings: auto-fire shoots without a hold, and vibration off silences the shots', T, async () => {
  const b = await launch();
  await b.page.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => window.vibrations.push(ms) > 0;
  });
  const progress = async () => JSON.parse(await stored(b.page, 'twofold.progress'));
  try {
    await b.page.goto(server.url);
    await waitFrames(b.page);
    const at = gameLayout(await canvasBox(b.page));
    await b.page.touchscreen.tap(at.gear.x, at.gear.y);
    await waitFrames(b.page, 2);
    assert.equal(nearest((await capture(b.page)).at(at.header.x, at.header.y), { header: SETTINGS_BLUE }), 'header');
    await b.page.touchscreen.tap(at.switchOf(2).x, at.switchOf(2).y);  // auto-fire on
    await waitFrames(b.page, 2);
    assert.equal((await progress()).autoFire, 1);
    await b.page.touchscreen.tap(at.close.x, at.close.y);
    await b.page.touchscreen.tap(at.empty.x, at.empty.y);  // a tap on the road starts the level
    await b.page.waitForFunction(() => window.vibrations.length >= 3, null, { timeout: 20000 });

    // Again with vibration off: the same shots, not one buzz.
    await b.page.reload();
    await waitFrames(b.page);
    await b.page.touchscreen.tap(at.gear.x, at.gear.y);
    await waitFrames(b.page, 2);
    await b.page.touchscreen.tap(at.switchOf(1).x, at.switchOf(1).y);
    await waitFrames(b.page, 2);
    assert.equal((await progress()).vibration, 0);
    await b.page.touchscreen.tap(at.close.x, at.close.y);
    await b.page.touchscreen.tap(at.empty.x, at.empty.y);
    await waitFrames(b.page, 60);
    assert.deepEqual(await b.page.evaluate(() => window.vibrations), []);
    // The camera routine's own debug line, written once the level runs, is no error.
    assert.deepEqual(b.errors.filter((e) => e !== 'burasi bittii.'), []);
  } finally {
    await b.close();
  }
});

// ---- recording a play (?record=1) ---------------------------------------------------------------

test('?record=1 records the play: the button saves it, and the headless program replays it', T, async () => {
  const b = await launch();
  try {
    await b.page.goto(server.url + '?record=1');
    await waitFrames(b.page);
    const at = gameLayout(await canvasBox(b.page));
    await b.page.touchscreen.tap(at.empty.x, at.empty.y);  // starts the level
    await b.page.waitForFunction(() => window.twofold.readRecording().includes('#@ check '), null, { timeout: 20000 });
    assert.ok(await b.page.isVisible('#record'), 'the save button shows');
    const saved = b.page.waitForEvent('download');
    await b.page.click('#record');
    const download = await saved;
    assert.match(download.suggestedFilename(), /^twofold-play-.*\.rec$/);
    const text = await b.page.evaluate(() => window.twofold.readRecording());
    for (const line of ['#@ recording 1', '#@ mode browser', '#@ clock real', '#@ dt 1 ', '#@ check '])
      assert.ok(text.includes(line), `the recording has "${line}"`);
    assert.match(text, /\n[0-9.e-]+ finger 0 down [0-9.]+ [0-9.]+\n/, 'the tap is recorded');
    // The page's own scripts set up the button and the offer after a level without an error.
    assert.deepEqual(b.errors.filter((e) => e !== 'burasi bittii.'), []);
    assert.equal(await b.page.evaluate(() => typeof window.twofold.onLevelEnded), 'function');

    // What a developer does with it: the headless program plays it again.
    const dir = mkdtempSync(join(tmpdir(), 'twofold-rec-'));
    const file = join(dir, 'play.rec');
    writeFileSync(file, text);
    const program = join(siteDir, '..', '..', 'release', 'twofold-headless');
    if (existsSync(program)) {
      const run = spawnSync(program, ['--headless', '--replay', file, '--summary'], { encoding: 'utf8' });
      rmSync(dir, { recursive: true, force: true });
      assert.equal(run.status, 0, run.stderr);
    }
  } finally {
    await b.close();
  }
});
