// A phone's first visit: the page shows the title's picture and the
// download's progress before the game's code has come, and the music comes
// after the game's first frame, each track starting once it has. The files
// are held back by the test (Playwright's routes) rather than slowed, so
// every wait is on the page's own state: its marks, its progress bar, the
// music's record (Module.solmeaLateAssets) and the game's dump.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { serve } = require('./static-server.js');
const { answerTo, launch, patience, reached, screenshotColours, waitForDump } = require('./browser.js');
const { pagePoint, phoneDevice } = require('./phone.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');
const shotsDir = path.resolve(root, process.env.SOLMEA_WEB_SHOTS || path.join(buildDir, 'shots'));
const firstTrack = '/assets/audio/bgm01.ogg';

let server;
let browser;

before(async () => {
  fs.mkdirSync(shotsDir, { recursive: true });
  server = await serve(buildDir);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A route that holds every request it matches until release() is called.
async function holdBack(context, pattern) {
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const held = [];
  await context.route(pattern, async (route) => {
    held.push(route.request().url());
    await released;
    await route.continue();
  });
  return { held, release };
}

async function openPhone(locale) {
  const context = await browser.newContext({ ...phoneDevice, locale });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  return { context, page, errors };
}

const marked = (name) => performance.getEntriesByName(name).length > 0;
const tracksOf = (files) => files.filter((file) => file.endsWith('.ogg'));

// Touches the middle of an object of the dump and waits for the game's answer.
async function touch(page, object) {
  const placed = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const { x, y, width, height } = canvas.getBoundingClientRect();
    return { box: { x, y, width, height }, buffer: { width: canvas.width, height: canvas.height } };
  });
  const [x, y, width, height] = object.rect;
  const point = pagePoint(placed, x + width / 2, y + height / 2);
  return answerTo(page, () => page.touchscreen.tap(point.x, point.y));
}

describe('before the code has come', () => {
  for (const [locale, loading] of [['ja-JP', '読み込み中…'], ['en-US', 'Loading…']]) {
    test(`${locale}: the title's picture and a moving progress bar, then the game over them`, async () => {
      const { context, page, errors } = await openPhone(locale);
      try {
        const code = await holdBack(context, '**/solmea.wasm');
        await page.goto(server.url);
        // The data comes while the code is held: the bar moves for it.
        await page.waitForFunction(() => performance.getEntriesByName('solmea-picture-shown').length > 0 &&
          Number(document.getElementById('solmea-progress').getAttribute('aria-valuenow')) > 0, null, patience);
        assert.equal(await page.evaluate(() => Module.started), false);
        assert.ok(code.held.length > 0, 'the code was not asked for before the game');
        assert.equal(await page.locator('#status').textContent(), loading);
        const pictures = await page.evaluate(() => [...document.querySelectorAll('#solmea-splash img')]
          .map((picture) => picture.complete && picture.naturalWidth > 0));
        assert.deepEqual(pictures, [true, true]);
        const shot = await page.locator('#solmea-splash').screenshot({ path: path.join(shotsDir, `load-${locale}.png`) });
        const picture = await screenshotColours(page, shot);
        assert.ok(picture.colours >= 32 && picture.commonest < 0.9, `the picture looks blank: ${JSON.stringify(picture)}`);

        code.release();
        await page.waitForFunction(marked, 'solmea-first-frame', patience);
        assert.equal(await page.locator('#solmea-splash').isVisible(), false);
        assert.equal(await page.evaluate(() => document.getElementById('solmea-progress').getAttribute('aria-valuenow')),
          '100');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

test('the sound comes after the first frame, and the battle\'s track plays once it has', async () => {
  const { context, page, errors } = await openPhone('ja-JP');
  try {
    const music = await holdBack(context, '**/late/audio/bgm01.ogg');
    await page.goto(server.url);
    await page.waitForFunction(marked, 'solmea-first-frame', patience);
    const fetchedBeforeTheFrame = await page.evaluate(() => {
      const [frame] = performance.getEntriesByName('solmea-first-frame');
      return performance.getEntriesByType('resource')
        .filter((entry) => entry.name.includes('/late/') && entry.startTime < frame.startTime)
        .map((entry) => entry.name);
    });
    assert.deepEqual(fetchedBeforeTheFrame, []);

    // The first battle asks for its track while it is still held back: the
    // battle goes on without it, and no other track comes before it.
    const tutorial = await waitForDump(page, (d) => d.objects.Main?.StartTuBtn?.shown, null, patience);
    const answer = await touch(page, tutorial.objects.Main.StartTuBtn);
    assert.ok(reached(answer, 'Main', 'StartTuBtn'), JSON.stringify(answer.lastTap));
    await page.waitForFunction((track) => Module.solmeaLateAssets.awaited.includes(track), firstTrack, patience);
    assert.deepEqual(music.held.map((url) => new URL(url).pathname), ['/late/audio/bgm01.ogg']);
    const { arrived: before, startedLate } = await page.evaluate(() => Module.solmeaLateAssets);
    assert.deepEqual([tracksOf(before), startedLate], [[], []]);

    music.release();
    await page.waitForFunction((track) => Module.solmeaLateAssets.startedLate.includes(track), firstTrack, patience);
    assert.equal(tracksOf(await page.evaluate(() => Module.solmeaLateAssets.arrived))[0], firstTrack);
    // The rest follow, one at a time; the effects had come before.
    await page.waitForFunction(() => Module.solmeaLateAssets.done, null, patience);
    const arrived = await page.evaluate(() => Module.solmeaLateAssets.arrived);
    assert.equal(tracksOf(arrived).length, 10);
    assert.equal(arrived.filter((file) => file.endsWith('.wav')).length, 7);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
