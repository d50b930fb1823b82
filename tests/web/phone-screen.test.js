// The page on a phone, in headless chromium's phone emulation: the canvas
// over the safe area at the device's pixel ratio (capped so that the game's
// 9:16 box inside it holds no more than its 1080 x 1920), the banners in
// the bands above and below the game where a tall phone has room for them
// and clear of the battle screen's buttons at every density, a phone turned
// sideways, taps, the wake lock, the sound, the language and the reminder.
// Each case waits for a state of the game or of the page, never for a
// guessed time.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { serve, servedPolicy } = require('./static-server.js');
const {
  answerTo, launch, patience, reached, screenshotColours, waitForDump,
} = require('./browser.js');
const { pagePoint: letterboxedPoint } = require('./phone.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');
const reference = { width: 1080, height: 1920 };

let server;
let browser;

before(async () => {
  server = await serve(buildDir);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A phone: a fresh context (so a fresh save) of that size, pixel ratio and
// language, with the page's console and errors kept. `insets` stand in for
// a notch, which chromium cannot emulate: the page's safe-area properties
// are set in its own style sheet, as env(safe-area-inset-*) would set them.
async function openPhone({ width = 390, height = 844, ratio = 3, locale = 'ja-JP', insets = null,
  initScripts = [] } = {}) {
  const context = await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: ratio, isMobile: true, hasTouch: true, locale,
  });
  for (const script of initScripts) await context.addInitScript(script);
  const page = await context.newPage();
  const phone = { context, page, console: [], errors: [] };
  page.on('console', (message) => phone.console.push(message.text()));
  page.on('pageerror', (error) => phone.errors.push(error.message));
  if (insets) {
    await page.route(/\/(index\.html)?(\?.*)?$/, async (route) => {
      const response = await route.fetch();
      const sides = Object.entries(insets).map(([side, px]) => `--solmea-inset-${side}: ${px}px;`);
      const body = (await response.text()).replace('</head>', `<style>:root { ${sides.join(' ')} }</style></head>`);
      // The page's policy admits its own inline style sheets, the new one too.
      const headers = { ...response.headers(), 'content-security-policy': servedPolicy(body) };
      await route.fulfill({ response, body, headers });
    });
  }
  await page.goto(server.url);
  return phone;
}

// Waits until the running game's dump satisfies the predicate (a function
// of the dump and the value, run in the page), and returns that dump.
const waitForGame = (page, predicate, value = null, options = patience) =>
  waitForDump(page, predicate, value, options);

// The page point of a reference point: the canvas's CSS box holds the
// game's 1080 x 1920 letterboxed in its drawing buffer.
async function pagePoint(page, x, y) {
  const layout = await page.evaluate(() => ({
    box: Module.canvas.getBoundingClientRect().toJSON(),
    buffer: { width: Module.canvas.width, height: Module.canvas.height },
  }));
  return letterboxedPoint(layout, x, y);
}

// A tap in the middle of the object, and the game's answer to it.
async function tapObject(page, object) {
  const [x, y, width, height] = object.rect;
  const point = await pagePoint(page, x + width / 2, y + height / 2);
  return answerTo(page, () => page.touchscreen.tap(point.x, point.y));
}

const overlaps = (a, b) =>
  a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];

// The screen as the page measured it, and the canvas as SDL sized it.
const screenOf = (page) => page.evaluate(() => ({
  measure: Module.solmeaScreen(),
  backing: { width: Module.canvas.width, height: Module.canvas.height },
  box: Module.canvas.getBoundingClientRect().toJSON(),
}));

// Where the canvas lies in a safe area (all of it, in whole CSS pixels), at
// the ratio that draws the game's 9:16 box inside it at most 1080 across,
// and its backing store's size.
function expectedCanvas(safe, ratio) {
  const width = Math.floor(safe.width);
  const height = Math.floor(safe.height);
  const gameWidth = Math.min(width, (height * 9) / 16);
  const pixelRatio = Math.min(ratio, reference.width / gameWidth);
  return {
    x: safe.x + (safe.width - width) / 2,
    y: safe.y + (safe.height - height) / 2,
    width,
    height,
    pixelRatio,
    backing: { width: Math.floor(width * pixelRatio), height: Math.floor(height * pixelRatio) },
  };
}

function assertCanvas(screen, expected, label) {
  // The page lays out in 1/64 pixels.
  const near = (a, b) => Math.abs(a - b) < 0.05;
  assert.ok(
    near(screen.box.x, expected.x) && near(screen.box.y, expected.y) &&
      near(screen.box.width, expected.width) && near(screen.box.height, expected.height),
    `${label}: canvas at ${JSON.stringify(screen.box)}, expected ${JSON.stringify(expected)}`,
  );
  assert.ok(near(screen.measure.pixelRatio, expected.pixelRatio), `${label}: pixel ratio`);
  assert.ok(
    Math.abs(screen.backing.width - expected.backing.width) <= 1 &&
      Math.abs(screen.backing.height - expected.backing.height) <= 1,
    `${label}: backing ${JSON.stringify(screen.backing)}, expected ${JSON.stringify(expected.backing)}`,
  );
  const gameScale = Math.min(screen.backing.width / reference.width,
    screen.backing.height / reference.height);
  assert.ok(gameScale <= 1 + 1e-3,
    `${label}: the game drawn at ${gameScale} of its reference size in ${JSON.stringify(screen.backing)}`);
}

// The CSS pixels of each band, above and below the game's 9:16 box
// centred in a canvas box.
function bandOf(box) {
  return (box.height - Math.min(box.height, (box.width * 16) / 9)) / 2;
}

// The tutorial's button, closed by a tap, opens the battle screen; a tap
// is one press, acted on at its release, and the browser's own mouse
// events that would follow a touch never reach the game.
async function toTheBattle(page) {
  const tutorial = await waitForGame(page, (d) => d.objects.Main?.StartTuBtn?.shown && d.banners.length === 2);
  const answer = await tapObject(page, tutorial.objects.Main.StartTuBtn);
  assert.ok(reached(answer, 'Main', 'StartTuBtn'), JSON.stringify(answer.lastTap));
  return waitForGame(page, (d) => !d.objects.Main?.StartTuBtn?.shown && d.objects.Main?.OptionBtn?.shown);
}

describe('the screen on phones', () => {
  const sizes = [[320, 568], [360, 740], [390, 844], [430, 932]];
  for (const ratio of [1, 2, 3]) {
    for (const [width, height] of sizes) {
      test(`${width} x ${height} at ratio ${ratio}: the game letterboxed in the canvas, the banners in its bands where they have room, clear of the buttons and the message box`, async () => {
        const phone = await openPhone({ width, height, ratio });
        try {
          const battle = await toTheBattle(phone.page);
          const screen = await screenOf(phone.page);
          assertCanvas(screen, expectedCanvas({ x: 0, y: 0, width, height }, ratio), `${width}x${height}@${ratio}`);
          // The device facts: physical pixels at the canvas's ratio, so the
          // banner's width in dp is the phone's CSS width.
          assert.deepEqual([screen.measure.width, screen.measure.height], [width, height]);
          // Every shown button, and the message box.
          const buttons = Object.entries(battle.objects.Main)
            .filter(([name, o]) => o.shown && ('enabled' in o || name === 'PageObj01') && o.rect);
          assert.ok(buttons.some(([name]) => name === 'PageObj01'), 'the message box is shown');
          assert.ok(buttons.some(([name]) => name === 'OptionBtn') && buttons.some(([name]) => name === 'StatusBtn'));
          const band = bandOf(screen.box);
          let inBands = 0;
          for (const banner of battle.banners) {
            // 15 % of the width, 50 to 90 dp high, across 1080 reference pixels.
            const heightDp = Math.min(90, Math.max(50, Math.round(width * 0.15)));
            assert.ok(Math.abs(banner.rect[3] - (reference.width * heightDp) / width) < 3,
              `${banner.position} banner ${banner.rect} is not ${width} dp wide`);
            for (const [name, object] of buttons)
              assert.ok(!overlaps(banner.rect, object.rect),
                `${banner.position} banner ${banner.rect} covers ${name} ${object.rect}`);
            // A dp is a CSS pixel: a band at least as high holds the banner
            // off the game, drawn there.
            if (band < heightDp) continue;
            assert.ok(!overlaps(banner.rect, [0, 0, reference.width, reference.height]),
              `${banner.position} banner ${banner.rect} over the game with a band of ${band} px`);
            const clip = {
              x: screen.box.x,
              y: banner.position === 'top' ? screen.box.y : screen.box.y + screen.box.height - band,
              width: screen.box.width,
              height: Math.floor(band),
            };
            const drawn = await screenshotColours(phone.page, await phone.page.screenshot({ clip }));
            assert.ok(drawn.colours >= 32, `the band ${banner.position} shows ${drawn.colours} colours`);
            inBands += 1;
          }
          // The tall phones have room for both.
          if (height * 10 >= width * 21) assert.equal(inBands, 2, `bands of ${band} px`);
          assert.deepEqual(phone.errors, []);
        } finally {
          await phone.context.close();
        }
      });
    }
  }

  test('a notch: the game inside the safe area, the device facts in physical pixels', async () => {
    const insets = { top: 47, bottom: 34 };
    const phone = await openPhone({ width: 390, height: 844, ratio: 3, insets });
    try {
      await toTheBattle(phone.page);
      const screen = await screenOf(phone.page);
      const safe = { x: 0, y: 47, width: 390, height: 844 - 47 - 34 };
      assertCanvas(screen, expectedCanvas(safe, 3), 'notch');
      assert.deepEqual(
        [screen.measure.insetTop, screen.measure.insetRight, screen.measure.insetBottom, screen.measure.insetLeft],
        [47, 0, 34, 0]);
      assert.deepEqual(phone.errors, []);
    } finally {
      await phone.context.close();
    }
  });

  test('sideways, a hint to turn back over the letterboxed game; upright again, the game fills the width',
    async () => {
      for (const [locale, words] of [['ja-JP', '縦向きでお遊びください'], ['en-US', 'Please turn your phone upright']]) {
        const phone = await openPhone({ width: 844, height: 390, ratio: 3, locale });
        try {
          const { page } = phone;
          await waitForGame(page, (d) => d.scenes.includes('Main'));
          const hint = page.locator('#solmea-turn-hint');
          assert.ok(await hint.isVisible(), `${locale}: no hint sideways`);
          assert.equal(await hint.textContent(), words);
          assertCanvas(await screenOf(page), expectedCanvas({ x: 0, y: 0, width: 844, height: 390 }, 3), 'sideways');
          await page.setViewportSize({ width: 390, height: 844 });
          await page.waitForFunction(() => Module.canvas.width === 1080, null, patience);
          assert.ok(!(await hint.isVisible()), `${locale}: the hint stays upright`);
          assertCanvas(await screenOf(page), expectedCanvas({ x: 0, y: 0, width: 390, height: 844 }, 3), 'upright');
          assert.deepEqual(phone.errors, []);
        } finally {
          await phone.context.close();
        }
      }
    });
});

describe('touch on the page', () => {
  test('a tap is one press at its place, acted on at its release, at every ratio', async () => {
    for (const ratio of [1, 2, 3]) {
      const phone = await openPhone({ ratio, initScripts: [countMouseEvents] });
      try {
        const { page } = phone;
        const tutorial = await waitForGame(page, (d) => d.objects.Main?.StartTuBtn?.shown);
        const [x, y, width, height] = tutorial.objects.Main.StartTuBtn.rect;
        const point = await pagePoint(page, x + width / 2, y + height / 2);
        const touch = await phone.context.newCDPSession(page);
        await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
        // Two frames with the finger down: nothing has happened yet.
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        assert.ok((await page.evaluate(() => Module.solmeaDump())).objects.Main.StartTuBtn.shown,
          `ratio ${ratio}: the button acted before the finger lifted`);
        await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        const battle = await waitForGame(page, (d) => d.save.StartTuF === true && !d.objects.Main.StartTuBtn.shown);
        assert.equal(battle.session.PageInt, 1, `ratio ${ratio}: one press, not two`);
        assert.deepEqual(await page.evaluate(() => window.solmeaMouseEvents), [],
          `ratio ${ratio}: the browser's mouse events after a touch reached the page`);
        // Nothing to zoom, scroll, select or open a menu on.
        const style = await page.evaluate(() => {
          const body = getComputedStyle(document.body);
          const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
          return {
            touchAction: getComputedStyle(Module.canvas).touchAction,
            overscroll: body.overscrollBehaviorY,
            select: body.userSelect || body.webkitUserSelect,
            viewport: document.querySelector('meta[name=viewport]').content,
            menuLetThrough: Module.canvas.dispatchEvent(menu),
          };
        });
        assert.equal(style.touchAction, 'none');
        assert.equal(style.overscroll, 'none');
        assert.equal(style.select, 'none');
        assert.match(style.viewport, /user-scalable=no/);
        assert.match(style.viewport, /maximum-scale=1/);
        assert.match(style.viewport, /viewport-fit=cover/);
        assert.equal(style.menuLetThrough, false, 'a long press opens a menu');
        assert.deepEqual(phone.errors, []);
      } finally {
        await phone.context.close();
      }
    }
  });
});

// Mouse events the page receives, in window.solmeaMouseEvents.
function countMouseEvents() {
  window.solmeaMouseEvents = [];
  for (const type of ['mousedown', 'mouseup'])
    window.addEventListener(type, (event) => window.solmeaMouseEvents.push(event.type), true);
}

// A wake lock that keeps its requests in window.solmeaWakeLock; as a
// browser does, a hidden page's lock is released. `refuse`: every request
// is refused.
function stubWakeLock(refuse) {
  const log = { requests: 0, releases: 0, held: null };
  window.solmeaWakeLock = log;
  const wakeLock = {
    request(type) {
      log.requests += 1;
      if (refuse) return Promise.reject(new DOMException('not allowed', 'NotAllowedError'));
      const sentinel = new EventTarget();
      sentinel.type = type;
      sentinel.released = false;
      sentinel.release = () => {
        if (sentinel.released) return Promise.resolve();
        sentinel.released = true;
        log.releases += 1;
        log.held = null;
        sentinel.dispatchEvent(new Event('release'));
        return Promise.resolve();
      };
      log.held = sentinel;
      return Promise.resolve(sentinel);
    },
  };
  Object.defineProperty(navigator, 'wakeLock', { value: wakeLock, configurable: true });
}

// document.visibilityState as the test sets it (window.solmeaShow(false)
// hides the page), with the event a browser sends.
function stubVisibility() {
  let state = 'visible';
  Object.defineProperty(document, 'visibilityState', { get: () => state, configurable: true });
  Object.defineProperty(document, 'hidden', { get: () => state === 'hidden', configurable: true });
  window.solmeaShow = (shown) => {
    state = shown ? 'visible' : 'hidden';
    if (!shown && navigator.wakeLock && window.solmeaWakeLock?.held) window.solmeaWakeLock.held.release();
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

describe('the page while shown and hidden', () => {
  test('the screen is kept on while shown, asked again when shown again', async () => {
    const phone = await openPhone({ initScripts: [[stubWakeLock, false], [stubVisibility]].map(asScript) });
    try {
      const { page } = phone;
      await waitForGame(page, (d) => d.scenes.includes('Main'));
      await page.waitForFunction(() => window.solmeaWakeLock.held !== null, null, patience);
      assert.equal(await page.evaluate(() => window.solmeaWakeLock.requests), 1);
      await page.evaluate(() => window.solmeaShow(false));
      assert.equal(await page.evaluate(() => window.solmeaWakeLock.held), null);
      await page.evaluate(() => window.solmeaShow(true));
      await page.waitForFunction(() => window.solmeaWakeLock.held !== null, null, patience);
      assert.equal(await page.evaluate(() => window.solmeaWakeLock.requests), 2);
      // The game letting the screen sleep lets go of the lock.
      await page.evaluate(() => Module.solmeaKeepScreenOn(false));
      assert.equal(await page.evaluate(() => window.solmeaWakeLock.held), null);
      assert.deepEqual(phone.errors, []);
    } finally {
      await phone.context.close();
    }
  });

  for (const [label, script, line] of [
    ['without the API', () => { delete Navigator.prototype.wakeLock; }, /wake lock: this browser has no screen wake lock/],
    ['refused', [stubWakeLock, true], /wake lock: refused \(NotAllowedError\)/],
  ]) {
    test(`a wake lock ${label}: one line in the console, no error`, async () => {
      const phone = await openPhone({ initScripts: [asScript(script)] });
      try {
        await waitForGame(phone.page, (d) => d.scenes.includes('Main'));
        // The game asked at its start; asked again, the page says nothing more.
        await phone.page.evaluate(() => Module.solmeaKeepScreenOn(true));
        const said = () => phone.console.filter((text) => line.test(text));
        await waitUntil(() => said().length > 0);
        await phone.page.evaluate(() => Module.solmeaKeepScreenOn(true));
        await phone.page.evaluate(() => new Promise((done) => setTimeout(done, 0)));
        assert.equal(said().length, 1, `console: ${JSON.stringify(phone.console)}`);
        assert.deepEqual(phone.errors, []);
      } finally {
        await phone.context.close();
      }
    });
  }

  test('sound starts at the first tap, pauses while hidden and plays on when shown', async () => {
    const phone = await openPhone({ initScripts: [stubVisibility, gestureBoundAudio] });
    try {
      const { page } = phone;
      const state = () => page.evaluate(() => Module.SDL2?.audioContext?.state);
      const tutorial = await waitForGame(page, (d) => d.objects.Main?.StartTuBtn?.shown);
      assert.equal(await state(), 'suspended', 'sound before any gesture');
      await tapObject(page, tutorial.objects.Main.StartTuBtn);
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, patience);
      await page.evaluate(() => window.solmeaShow(false));
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', null, patience);
      await page.evaluate(() => window.solmeaShow(true));
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, patience);
      assert.deepEqual(phone.errors, []);
    } finally {
      await phone.context.close();
    }
  });
});

// Waits for something the test sees outside the page (the console's lines
// as they reach node).
async function waitUntil(condition) {
  while (!condition()) await new Promise((done) => setTimeout(done, 50));
}

// Headless chromium plays sound without a gesture; a phone's browser does
// not: a context starts suspended and resumes only once the page has been
// activated (a tap's end, a click, a key; not a touch's start). Before
// that, resume() waits, as the browser's does.
function gestureBoundAudio() {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      super.suspend();
    }
    resume() {
      return navigator.userActivation.hasBeenActive ? super.resume() : new Promise(() => {});
    }
  };
}

// An init script from a function, or from [function, argument].
function asScript(script) {
  if (typeof script === 'function') return { content: `(${script})()` };
  const [fn, arg] = script;
  return { content: `(${fn})(${JSON.stringify(arg)})` };
}

describe('the language and the reminder', () => {
  for (const [locale, english, loading, title] of [
    ['ja-JP', false, '読み込み中…', 'ソルメアRPG'], ['en-US', true, 'Loading…', 'Solmea RPG']]) {
    test(`${locale}: the game and the page speak the browser's language; no reminder, said once`, async () => {
      const phone = await openPhone({ locale, initScripts: [asScript(stubNotifications)] });
      try {
        const { page } = phone;
        const state = await waitForGame(page, (d) => d.scenes.includes('Main') && d.prefs.PushF === 1);
        assert.equal(state.session.EigoF, english);
        assert.equal(await page.evaluate(() => document.documentElement.lang), english ? 'en' : 'ja');
        assert.equal(await page.locator('#status').textContent(), loading);
        assert.equal(await page.title(), title);
        const reminder = 'reminder: a web page cannot schedule a notification for tomorrow; none registered';
        const said = () => phone.console.filter((text) => text.includes(reminder));
        await waitUntil(() => said().length > 0);
        assert.equal(said().length, 1);
        assert.equal(await page.evaluate(() => window.solmeaPermissionAsked), 0, 'a permission prompt');
        assert.deepEqual(phone.errors, []);
      } finally {
        await phone.context.close();
      }
    });
  }
});

// Notification permission requests, counted in window.solmeaPermissionAsked.
function stubNotifications() {
  window.solmeaPermissionAsked = 0;
  if (window.Notification) {
    Notification.requestPermission = () => {
      window.solmeaPermissionAsked += 1;
      return Promise.resolve('denied');
    };
  }
}
