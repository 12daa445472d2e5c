// The browser build on a phone: Debian's chromium, headless, 390x844 at 3x with touch.
// Every press and drag goes through the browser's own touch input; the game's test hook
// only says where a control is and what the game state is.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { serve } from './server.mjs';
import { relay } from './wire.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.PINBLOOM_WEB_DIR || join(root, 'build', 'web');
const shots = process.env.PINBLOOM_WEB_SHOTS || join(root, 'build', 'web-test');
const browserPath = process.env.PINBLOOM_CHROMIUM || '/usr/bin/chromium';

const phone = {
  executablePath: browserPath,
  headless: true,
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
  // No GPU here: WebGL2 through the software rasteriser.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
};

const desktop = { ...phone, viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

/** Console errors and uncaught exceptions of a page; every console line goes to `lines`. */
function watch(page, name, lines = []) {
  const errors = [];
  page.on('console', (m) => {
    if (process.env.PINBLOOM_WEB_VERBOSE) console.log(`[${name}] ${m.type()}: ${m.text()}`);
    lines.push(m.text());
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(`uncaught: ${e.message}`));
  return errors;
}

/** The game's answer; a point comes back in the page's CSS pixels, converted in the same
 * moment, as the canvas may change its pixel count between frames. */
async function probe(page, question) {
  return page.evaluate((q) => {
    if (!window.Module || !Module.calledRun) return null;
    const answer = JSON.parse(Module.ccall('pinbloom_test_probe', 'string', ['string'], [q]));
    if (!Array.isArray(answer)) return answer;
    const c = Module.canvas;
    const r = c.getBoundingClientRect();
    return [r.left + (answer[0] * r.width) / c.width, r.top + (answer[1] * r.height) / c.height];
  }, question);
}

async function until(page, question, accept, what, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await probe(page, question);
    if (accept(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: "${question}" still answered ${JSON.stringify(last)}`);
}

/** A point the game reported, as the touch and mouse calls take it. */
function onPage(point) {
  return { x: point[0], y: point[1] };
}

async function tapUi(page, name) {
  const at = await until(page, `ui:${name}`, (p) => Array.isArray(p), `the ${name} button to show`);
  const p = onPage(at);
  await page.touchscreen.tap(p.x, p.y);
}

/** One finger down on `from`, eight moves to `to`, a short rest, and up: a player's pull. */
async function drag(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 8, radiusY: 8, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= 8; ++i) {
    const s = i / 8;
    await page.waitForTimeout(16);
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: point({ x: from.x + (to.x - from.x) * s, y: from.y + (to.y - from.y) * s }),
    });
  }
  await page.waitForTimeout(100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function audioState(page) {
  return page.evaluate(() => Module.SDL2?.audioContext?.state ?? 'none');
}

async function gameFramesPerSecond(page, ms = 2000) {
  return page.evaluate(async (span) => {
    const f0 = Module.pinbloomFrames, t0 = performance.now();
    await new Promise((r) => setTimeout(r, span));
    return ((Module.pinbloomFrames - f0) * 1000) / (performance.now() - t0);
  }, ms);
}

/** A fresh phone (its own profile) at `scale`, the terms accepted and level 1 in play. */
async function openPhone(url, scale) {
  const profile = mkdtempSync(join(tmpdir(), `pinbloom-web-${scale}x-`));
  const context = await chromium.launchPersistentContext(profile, { ...phone, deviceScaleFactor: scale });
  const page = context.pages()[0] || (await context.newPage());
  const errors = watch(page, `${scale}x`);
  await page.goto(url);
  await until(page, 'status', (s) => s && s.inLevel, 'the first level to load', 60000);
  await tapUi(page, 'Accept');
  await until(page, 'active:ConsentDialog/Panel', (a) => a === false, 'the terms to close');
  return {
    page, errors,
    close: async () => {
      await context.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Pulls level 1's start pin the way a player does. */
async function pullStartPin(page) {
  const pin = await until(page, 'level:#start', Array.isArray, 'the start pin');
  const a = onPage(await probe(page, 'level:#start/Loop1'));
  const b = onPage(await probe(page, 'level:#start/Loop2'));
  const from = onPage(pin);
  await drag(page, from, { x: from.x + (b.x - a.x) * 0.6, y: from.y + (b.y - a.y) * 0.6 });
}

describe('Pinbloom in a phone browser', () => {
  let server, profile, context, page, errors;
  const lines = [];

  before(async () => {
    assert.ok(existsSync(join(site, 'index.html')), `no build in ${site}: run ./scripts/web.sh first`);
    mkdirSync(shots, { recursive: true });
    profile = mkdtempSync(join(tmpdir(), 'pinbloom-web-'));
    server = await serve(site);
    context = await chromium.launchPersistentContext(profile, phone);
    page = context.pages()[0] || (await context.newPage());
    errors = watch(page, 'first', lines);
  });

  after(async () => {
    await context?.close().catch(() => {});
    await server?.close().catch(() => {});
    if (profile) rmSync(profile, { recursive: true, force: true });
  });

  test('a cold load starts the first level with no console error', async () => {
    const t0 = Date.now();
    await page.goto(server.url);
    const status = await until(page, 'status', (s) => s && s.inLevel, 'the first level to load');
    const seconds = (Date.now() - t0) / 1000;
    console.log(`cold load to the first level: ${seconds.toFixed(2)} s`);
    assert.equal(status.level, 1);
    // Device pixels, not CSS pixels, but no more than the canvas's budget (about 2x of the
    // phone's 3x, less when frames come slowly), in the page's shape.
    const [w, h] = status.drawable;
    assert.ok(w >= 390 && h >= 844 && w * h <= 1400000, `a canvas of ${w}x${h}`);
    assert.ok(Math.abs(w / h - 390 / 844) < 0.01, `a canvas of ${w}x${h}`);
    assert.equal(await page.evaluate(() => document.getElementById('loading').classList.contains('done')), true);
    assert.deepEqual(errors, []);
  });

  test('the terms are accepted by a tap on the button', async () => {
    await until(page, 'active:ConsentDialog/Panel', (a) => a === true, 'the terms to show');
    // Headless chromium lets pages play sound at once; a phone holds it until the first touch.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    assert.equal(await audioState(page), 'suspended');
    await tapUi(page, 'Accept');
    await until(page, 'active:ConsentDialog/Panel', (a) => a === false, 'the terms to close after the tap');
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
    assert.deepEqual(errors, []);
  });

  test('level 1 is won by touch alone', async () => {
    const pin = await until(page, 'level:#start', Array.isArray, 'the start pin');
    const loop1 = await probe(page, 'level:#start/Loop1');
    const loop2 = await probe(page, 'level:#start/Loop2');
    assert.ok(Array.isArray(loop1) && Array.isArray(loop2), 'the start pin has its two loops');
    // The balls drop first; a player waits for them to settle on the pin.
    await page.waitForTimeout(1200);
    const from = onPage(pin);
    const a = onPage(loop1), b = onPage(loop2);
    const to = { x: from.x + (b.x - a.x) * 0.6, y: from.y + (b.y - a.y) * 0.6 };
    await drag(page, from, to);
    await page.waitForTimeout(400);
    await page.screenshot({ path: join(shots, 'level1-play.png') });
    console.log(`frame rate during play: ${(await gameFramesPerSecond(page)).toFixed(1)} fps`);
    await until(page, 'active:WinForm', (a) => a === true, 'the win screen', 45000);
    const status = await probe(page, 'status');
    assert.equal(status.level, 2, 'a win moves the saved level on');
    // The analytics events reach the console as well as their files.
    const finish = lines.find((l) => l.startsWith('analytics events: ') && l.includes('"event":"level_finish"'));
    assert.ok(finish, 'a level_finish event in the console');
    assert.equal(JSON.parse(finish.slice('analytics events: '.length)).params.level, 1);
    await page.waitForTimeout(1500); // the stars and the cheer come in
    await page.screenshot({ path: join(shots, 'win.png') });
    assert.deepEqual(errors, []);
  });

  test("the win card's home button opens the garden, where the won flower earns coins", async () => {
    await tapUi(page, 'Home');
    await until(page, 'active:MetaForm', (a) => a === true, 'the garden screen');
    // The carrier brings the won flower to the stand, and it pays.
    await until(page, 'status', (s) => s && s.coins > 0, 'a payout from the flower', 30000);
    await page.screenshot({ path: join(shots, 'garden.png') });
    assert.deepEqual(errors, []);
  });

  test('play goes on with level 2, and a reload shows it again with the same coins', async () => {
    await tapUi(page, 'Play');
    const before = await until(page, 'status', (s) => s && s.inLevel && s.level === 2, 'level 2 to load');
    assert.ok(before.coins > 0);
    await page.evaluate(() => Module.pinbloomStored());
    await page.reload();
    const after = await until(page, 'status', (s) => s && s.inLevel, 'a level after the reload');
    assert.equal(after.level, 2);
    assert.equal(after.coins, before.coins);
    assert.equal(await probe(page, 'active:ConsentDialog/Panel'), false, 'the accepted terms are remembered');
    assert.deepEqual(errors, []);
  });

  test('two fingers on the screen reach the game as two touches at once', async () => {
    const cdp = await page.context().newCDPSession(page);
    const fingers = [{ x: 120, y: 700, id: 1 }, { x: 270, y: 720, id: 2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers });
    await until(page, 'status', (s) => s && s.touches === 2, 'both fingers down');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers.map((f) => ({ ...f, y: f.y - 40 })) });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until(page, 'status', (s) => s && s.touches === 0, 'both fingers lifted');
    await cdp.detach();
    // Nothing of the page moved: no scroll, no zoom.
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
    assert.deepEqual(errors, []);
  });

  test('on a desktop screen the canvas stays portrait and the mouse plays', async () => {
    const other = mkdtempSync(join(tmpdir(), 'pinbloom-web-desktop-'));
    const wide = await chromium.launchPersistentContext(other, desktop);
    try {
      const p = wide.pages()[0] || (await wide.newPage());
      const wideErrors = watch(p, 'desktop');
      await p.goto(server.url);
      await until(p, 'active:ConsentDialog/Panel', (a) => a === true, 'the terms to show');
      const box = await p.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return { w: r.width, h: r.height };
      });
      assert.equal(box.h, 800);
      assert.ok(Math.abs(box.w / box.h - 9 / 16) < 0.01, `a 9:16 canvas, not ${box.w}x${box.h}`);
      assert.equal(await p.evaluate(() => document.getElementById('upright').classList.contains('shown')), false,
        'no card on a desktop window');
      const at = onPage(await until(p, 'ui:Accept', Array.isArray, 'the Accept button'));
      await p.mouse.click(at.x, at.y);
      await until(p, 'active:ConsentDialog/Panel', (a) => a === false, 'the terms to close after the click');
      assert.deepEqual(wideErrors, []);
    } finally {
      await wide.close();
      rmSync(other, { recursive: true, force: true });
    }
  });

  test("a browser set to German shows the game in German, as the browser's languages ask", async () => {
    const other = mkdtempSync(join(tmpdir(), 'pinbloom-web-de-'));
    const german = await chromium.launchPersistentContext(other, { ...phone, locale: 'de-DE' });
    try {
      const p = german.pages()[0] || (await german.newPage());
      const germanErrors = watch(p, 'de');
      await p.goto(server.url);
      await until(p, 'active:ConsentDialog/Panel', (a) => a === true, 'the terms to show');
      assert.equal(await probe(p, 'language'), 'de');
      await until(p, 'text:ConsentDialog/Panel/Card/Accept/Caption', (t) => t === 'Akzeptieren',
        'the terms button in German');
      assert.deepEqual(germanErrors, []);
    } finally {
      await german.close();
      rmSync(other, { recursive: true, force: true });
    }
  });

  test('a phone held sideways pauses the game under a card until it is upright again', async () => {
    const other = mkdtempSync(join(tmpdir(), 'pinbloom-web-sideways-'));
    const sideways = await chromium.launchPersistentContext(other, { ...phone, viewport: { width: 844, height: 390 } });
    try {
      const p = sideways.pages()[0] || (await sideways.newPage());
      const sidewaysErrors = watch(p, 'sideways');
      await p.goto(server.url);
      await p.waitForFunction(() => window.Module && Module.pinbloomFrames > 0, null, { timeout: 60000 });
      const card = () => p.evaluate(() => document.getElementById('upright').classList.contains('shown'));
      const frames = () => p.evaluate(() => Module.pinbloomFrames);
      assert.equal(await card(), true, 'the card is up');
      const f0 = await frames();
      await p.waitForTimeout(1000);
      assert.equal(await frames(), f0, 'the game is paused under it');
      await p.screenshot({ path: join(shots, 'landscape-card.png') });
      await p.setViewportSize({ width: 390, height: 844 });
      await p.waitForFunction(() => !document.getElementById('upright').classList.contains('shown'), null, { timeout: 5000 });
      await until(p, 'status', (s) => s && s.inLevel, 'the game to go on upright');
      assert.ok((await frames()) > f0, 'upright, the game plays on');
      assert.deepEqual(sidewaysErrors, []);
    } finally {
      await sideways.close();
      rmSync(other, { recursive: true, force: true });
    }
  });

  test("the connection check asks with the browser's HEAD request and reads its status", async () => {
    // 200 means online; any other answer, a refused connection or no answer at all reads as
    // the status or 0, as on the desktop.
    const cases = [
      [server.url + 'status/200', 200],
      [server.url + 'status/503', 503],
      ['http://127.0.0.1:9/', 0],
      [server.url + 'silent', 0], // after the check's 5 s
    ];
    for (const [url, expected] of cases) {
      assert.equal(await probe(page, 'head:' + url), true);
      const status = await until(page, 'head?', (s) => s !== null, `an answer from ${url}`, 10000);
      assert.equal(status, expected, url);
    }
  });

  test('with the network cut after the first load the game still starts', async () => {
    await context.close();
    context = null;
    await server.close();
    const offline = await chromium.launchPersistentContext(profile, { ...phone, offline: true });
    context = offline;
    const second = offline.pages()[0] || (await offline.newPage());
    const secondErrors = watch(second, 'offline');
    await second.goto(server.url);
    const status = await until(second, 'status', (s) => s && s.level >= 2, 'the game to start offline');
    assert.ok(status.level >= 2, 'the progress is there offline too');
    await second.waitForTimeout(1000);
    assert.deepEqual(secondErrors, []);
  });

  test('a store damaged in any of its files comes back whole from its copy, or the player is told', async () => {
    await context.close();
    server = await serve(site, server.port);
    context = await chromium.launchPersistentContext(profile, phone);
    // On the game's origin, without the game running: one change to the browser's stored files.
    const damage = async (change) => {
      const p = context.pages()[0] || (await context.newPage());
      await p.goto(server.url + 'manifest.webmanifest');
      await p.evaluate(async (change) => {
        const db = await new Promise((resolve, reject) => {
          const r = indexedDB.open('/data');
          r.onsuccess = () => resolve(r.result);
          r.onerror = () => reject(r.error);
        });
        const tx = db.transaction('FILE_DATA', 'readwrite');
        const files = tx.objectStore('FILE_DATA');
        const get = (key) => new Promise((resolve) => { const r = files.get(key); r.onsuccess = () => resolve(r.result); });
        const noise = (n) => {
          const b = new Uint8Array(n);
          for (let i = 0; i < n; ++i) b[i] = (i * 7919 + 13) & 255;
          return b;
        };
        for (const [how, name] of change) {
          const key = '/data/' + name;
          const entry = await get(key);
          if (how === 'delete') { files.delete(key); continue; }
          if (how === 'replace') { files.put('not a file', key); continue; }
          if (!entry) throw new Error(`no ${name} to damage`);
          let contents = new Uint8Array(0);
          if (how === 'noise') contents = noise(Math.max(entry.contents.length, 8192));
          if (how === 'noise' && name === 'prefs.db') contents.set(new TextEncoder().encode('SQLite format 3\0'));
          files.put({ ...entry, contents, timestamp: new Date() }, key);
        }
        await new Promise((resolve, reject) => { tx.oncomplete = resolve; tx.onerror = () => reject(tx.error); });
        db.close();
      }, change);
    };
    const cases = [
      ['noise over the store, with its header', [['noise', 'prefs.db']], 'kept'],
      ['the store emptied, its log gone', [['empty', 'prefs.db'], ['delete', 'prefs.db-wal']], 'kept'],
      ['the store gone', [['delete', 'prefs.db'], ['delete', 'prefs.db-wal'], ['delete', 'prefs.db-shm']], 'kept'],
      ['the store replaced by something else', [['replace', 'prefs.db']], 'kept'],
      ['noise in its log', [['noise', 'prefs.db-wal']], 'kept'],
      ['noise in its shared-memory file', [['noise', 'prefs.db-shm']], 'kept'],
      ['noise in the copy', [['noise', 'prefs.db.last-good']], 'kept'],
      ['the store and its copy gone', [['delete', 'prefs.db'], ['delete', 'prefs.db.last-good'], ['delete', 'prefs.db-wal']], 'told'],
    ];
    let before = null;
    for (const [what, change, outcome] of cases) {
      const p = context.pages()[0] || (await context.newPage());
      if (!before) {
        await p.goto(server.url);
        before = await until(p, 'status', (s) => s && s.inLevel, 'a level before the damage');
        assert.ok(before.level >= 2, 'a game with progress to lose');
        await p.evaluate(() => Module.pinbloomStored());
      }
      await damage(change);
      const lines = [];
      p.on('console', (m) => lines.push(m.text()));
      await p.goto(server.url);
      const status = await until(p, 'status', (s) => s && s.inLevel, `a level after ${what}`);
      if (outcome === 'kept') {
        assert.equal(status.level, before.level, `${what}: the game goes on where it was`);
        assert.equal(status.coins, before.coins, what);
        assert.equal(await probe(p, 'active:SaveNotice/Panel'), false, `${what}: nothing lost, nothing told`);
      } else {
        assert.equal(status.level, 1, `${what}: a new game`);
        assert.equal(await until(p, 'active:SaveNotice/Panel', (a) => a === true, `${what}: the notice`), true);
        await p.screenshot({ path: join(shots, 'store-lost-notice.png') });
      }
      // Whatever came back is written out again before the next damage.
      await p.evaluate(() => Module.pinbloomStored());
      p.removeAllListeners('console');
      console.log(`damaged store, ${what}: ${outcome === 'kept' ? 'the game came back whole' : 'a new game, and the notice'}`);
    }
  });
});

describe('Frame rate on a dense screen', () => {
  let server;
  before(async () => { server = await serve(site); });
  after(async () => { await server?.close().catch(() => {}); });

  test('level 1 plays at device scale 1 and 3 side by side; both frame rates are printed', async () => {
    // Both phones play at once, so a machine busy with other work slows both alike and the
    // ratio stays meaningful. Printed, not asserted: timings depend on the machine.
    const phones = [await openPhone(server.url, 1), await openPhone(server.url, 3)];
    try {
      // The balls drop onto the pin first.
      await phones[1].page.waitForTimeout(1200);
      await phones[1].page.screenshot({ path: join(shots, 'level1-3x.png') });
      await Promise.all(phones.map(({ page }) => pullStartPin(page)));
      const fps = await Promise.all(phones.map(({ page }) => gameFramesPerSecond(page, 10000)));
      const [ratio, drawn] = await phones[1].page.evaluate(() => [
        Module.canvas.width / Module.canvas.getBoundingClientRect().width, Module.pinbloomRenderScale]);
      console.log(`frame rate over 10 s of level 1: ${fps[0].toFixed(1)} fps at 1x, ${fps[1].toFixed(1)} fps at 3x ` +
        `(${Math.round((100 * fps[1]) / fps[0])} % of 1x; the 3x canvas has ${ratio.toFixed(2)} pixels per point, ` +
        `${(ratio * drawn).toFixed(2)} of them drawn)`);
      for (const f of fps) assert.ok(f > 0, 'the game draws frames');
      for (const { errors } of phones) assert.deepEqual(errors, []);
    } finally {
      for (const p of phones) await p.close();
    }
  });
});

/** `./scripts/web.sh --serve --no-build` on a free port: the README's way to play the build. */
async function webShServe() {
  const port = await new Promise((resolve) => {
    const probePort = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probePort.address();
      probePort.close(() => resolve(port));
    });
  });
  const child = spawn(join(root, 'scripts', 'web.sh'), ['--serve', '--no-build'], {
    env: { ...process.env, PORT: String(port) }, stdio: 'ignore',
  });
  for (let i = 0; i < 100; ++i) {
    if (await fetch(`http://127.0.0.1:${port}/index.html`).then((r) => r.ok, () => false)) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  return { port, close: async () => { child.kill(); } };
}

async function serveHere() {
  const s = await serve(site);
  return { port: s.port, close: s.close };
}

describe('Downloads', () => {
  const servers = [['a compressing server', serveHere], ['web.sh --serve', webShServe]];
  for (const [name, start] of servers) {
    test(`${name}: a first visit fetches each file once, a second visit almost nothing`, async () => {
      const server = await start();
      const wire = await relay(server.port);
      const profile = mkdtempSync(join(tmpdir(), 'pinbloom-web-wire-'));
      try {
        const visit = async (last) => {
          const context = await chromium.launchPersistentContext(profile, phone);
          const page = context.pages()[0] || (await context.newPage());
          const errors = watch(page, name);
          await page.goto(wire.url);
          await until(page, 'status', (s) => s && s.inLevel, 'the first level', 60000);
          // The page is kept once the game runs; the visit is over when it is.
          await page.waitForFunction(async () => {
            for (const n of await caches.keys())
              if (await (await caches.open(n)).match(location.href)) return true;
            return false;
          }, null, { timeout: 10000, polling: 200 });
          if (last) await page.waitForTimeout(1000);
          await context.close();
          assert.deepEqual(errors, []);
          return wire.take();
        };
        const first = await visit(false);
        const second = await visit(true);
        const kb = (b) => (b / 1024).toFixed(1);
        console.log(`${name}: first visit ${(first.bytes / 1048576).toFixed(2)} MB on the wire in ` +
          `${first.requests.length} requests (${first.requests.join(', ')}); second visit ${kb(second.bytes)} KB ` +
          `in ${second.requests.length} (${second.requests.join(', ')})`);
        const counts = {};
        for (const r of first.requests) counts[r] = (counts[r] || 0) + 1;
        for (const [r, n] of Object.entries(counts)) assert.equal(n, 1, `${r} fetched ${n} times on a first visit`);
        for (const f of ['pinbloom.wasm', 'pinbloom.data', 'pinbloom.js'])
          assert.ok(!second.requests.some((r) => r.includes(f)), `${f} fetched again on a second visit`);
      } finally {
        await wire.close();
        await server.close();
        rmSync(profile, { recursive: true, force: true });
      }
    });
  }
});

describe('Saves', () => {
  test('a reload after each save point of level 1 brings back the record as it was saved', async () => {
    const server = await serve(site);
    const profile = mkdtempSync(join(tmpdir(), 'pinbloom-web-saves-'));
    const context = await chromium.launchPersistentContext(profile, phone);
    try {
      const page = context.pages()[0] || (await context.newPage());
      const errors = watch(page, 'saves');
      await page.goto(server.url);
      await until(page, 'status', (s) => s && s.inLevel, 'the first level', 60000);
      let last = await probe(page, 'stored');
      // The fields a reload must bring back; the moments and counters of the visit itself move.
      const kept = (r) => r && JSON.stringify([r.Level, r.Coins, r.TutorAnalitics, r.AdsPersonalization, r.Flowers]);
      const reloadAfter = async (what, act) => {
        await act();
        const saved = await until(page, 'stored', (r) => r && JSON.stringify(r) !== JSON.stringify(last), `a save after ${what}`);
        await page.evaluate(() => Module.pinbloomStored());
        await page.reload();
        await until(page, 'status', (s) => s && s.inLevel, `a level after reloading at ${what}`, 60000);
        last = await probe(page, 'stored');
        assert.equal(kept(last), kept(saved), `${what}: the reload brought back the saved record`);
        console.log(`save point "${what}": level ${last.Level}, ${last.Coins} coins, kept across a reload`);
      };
      await reloadAfter('the terms accepted', async () => {
        await tapUi(page, 'Accept');
      });
      assert.equal(await probe(page, 'active:ConsentDialog/Panel'), false, 'the terms stay accepted');
      await reloadAfter('the first pin pulled', async () => {
        await page.waitForTimeout(1200);
        await pullStartPin(page);
      });
      await reloadAfter('level 1 won', async () => {
        await page.waitForTimeout(1200);
        await pullStartPin(page);
        await until(page, 'active:WinForm', (a) => a === true, 'the win screen', 45000);
      });
      assert.equal((await probe(page, 'status')).level, 2);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await server.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });
});
