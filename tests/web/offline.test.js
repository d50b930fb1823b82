// The deployable site (build-web/site/) on an emulated phone, served as its
// production server would (tests/web/static-server.js: compressed siblings,
// hashed names kept for good): the first visit installs the service worker
// with the whole build; offline, a reload plays the kept build with its save
// and the ranking board says it is unavailable; back online the board loads
// from a ranking server the test starts; a new build served is played on
// the next load and replaces the kept one. The steps build on each other.
//
// "Offline" is the context's offline mode and both servers stopped, so no
// answer can come from the network whatever the browser's emulation covers
// (it has not always reached service workers).
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]   (SOLMEA_RANKING_SERVER:
// the ranking server, default build/solmea-ranking-server)
'use strict';
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { serve, siteFiles } = require('./static-server.js');
const {
  answerTo, launch, patience, reached, untilUncovered, waitForDump,
} = require('./browser.js');
const { rankingServerBinary, startRankingServer } = require('./phone.js');
const { onAPortTheKernelKeepsFree } = require('./ports.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');
const rankingBinary = rankingServerBinary();
const phone = {
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, locale: 'ja-JP',
};
const labels = JSON.parse(fs.readFileSync(path.join(root, 'assets/texts/ja/labels.json'), 'utf8'));
const recordName = 'ミオナ';

// The ranking server on 127.0.0.1 (port 0: any free one), over the test's
// folder's store, letting pages of the site's origin use it.
const startRanking = (siteOrigin, port = 0) =>
  startRankingServer({ origin: siteOrigin, dir: work, port });

let work;
let site;
let ranking;
let browser;
let context;
let page;
let siteUrl;
let pageUrl;
let saved;
const errors = [];

const cacheName = (dir) => /const SOLMEA_CACHE = "([^"]+)"/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
const loaderName = (dir) => /<script async src="(solmea\.[0-9a-f]{16}\.js)">/
  .exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];

before(async () => {
  assert.ok(fs.existsSync(path.join(buildDir, 'site', 'sw.js')),
    `no site in ${buildDir}/site; scripts/build-web.sh makes it`);
  assert.ok(fs.existsSync(rankingBinary),
    `no ranking server at ${rankingBinary}; build it (cmake --build build --target solmea-ranking-server) ` +
    'or set SOLMEA_RANKING_SERVER');
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'solmea-offline-'));
  fs.cpSync(path.join(buildDir, 'site'), path.join(work, 'site'), { recursive: true });
  // Both come back on their ports after the offline steps.
  site = await onAPortTheKernelKeepsFree((port) => serve(path.join(work, 'site'), port));
  siteUrl = site.url;
  ranking = await onAPortTheKernelKeepsFree((port) => startRanking(new URL(siteUrl).origin, port));
  const record = await fetch(`${ranking.url}/v1/classes/HiScore/objects`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ name: recordName, score: 4321 }),
  });
  assert.equal(record.status, 201);
  pageUrl = `${siteUrl}?ranking=${encodeURIComponent(ranking.url)}`;
  browser = await launch();
  context = await browser.newContext(phone);
  await context.addInitScript(pageHelpers);
  page = await context.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
});

after(async () => {
  await browser?.close();
  await site?.close();
  await ranking?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

async function goOffline() {
  await context.setOffline(true);
  await site.close();
  await ranking.close();
}

async function goOnline() {
  site = await serve(path.join(work, 'site'), Number(new URL(siteUrl).port));
  ranking = await startRanking(new URL(siteUrl).origin, ranking.port);
  await context.setOffline(false);
}

const dump = () => page.evaluate(() => Module.solmeaDump());

// Waits until the running game's dump satisfies the predicate, a function
// of the dump and the given value that runs in the page; returns that dump.
const waitForGame = (predicate, value = null, options = patience) =>
  waitForDump(page, predicate, value, options);

// The page's caches' names once the predicate (a function of them and the
// given value, run in the page) holds; they change as workers come and go.
// Its source is written into the function the page runs: the page's
// Content-Security-Policy allows no eval.
function keptCaches(predicate, value) {
  const inPage = new Function('{ value }', `return (async () => {
    const holds = (${predicate.toString()});
    for (;;) {
      const names = await caches.keys();
      if (holds(names, value)) return names;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  })();`);
  return page.evaluate(inPage, { value });
}

// The caches' names and, when there is one, the paths its requests name.
const kept = () => page.evaluate(async () => {
  const names = await caches.keys();
  const requests = names.length === 1 ? await (await caches.open(names[0])).keys() : [];
  return { names, paths: requests.map((request) => new URL(request.url).pathname).sort() };
});

// A load of the page that ends with the game's first frame drawn.
async function load(how) {
  await how();
  await page.waitForFunction(() => performance.getEntriesByName('solmea-first-frame').length > 0, null, patience);
  return waitForGame(() => true);
}

// A tap in the middle of where a reference rectangle (1080 x 1920) lies,
// and the game's answer to it: the game's picture is fitted into the
// canvas's box, centred, with bars where the shapes differ.
async function tap(object) {
  const box = await page.locator('canvas').boundingBox();
  const scale = Math.min(box.width / 1080, box.height / 1920);
  const [x, y, width, height] = object.rect;
  return answerTo(page, () => page.touchscreen.tap(
    box.x + (box.width - 1080 * scale) / 2 + (x + width / 2) * scale,
    box.y + (box.height - 1920 * scale) / 2 + (y + height / 2) * scale));
}

// Taps that object of the scene until the tap reaches it (something may
// lie over it for a moment); returns the game's answer.
async function tapUntilReached(scene, name) {
  for (;;) {
    const state = await waitForGame((d, [s, n]) => shown(d, s, n), [scene, name]);
    const answer = await tap(shown(state, scene, name));
    if (reached(answer, scene, name)) return answer;
    await untilUncovered(page, answer);
  }
}

const shown = (d, scene, name) => {
  const object = d.objects[scene]?.[name];
  return object && object.shown && object.enabled !== false ? object : null;
};
const battleButtons = ['AttackBtn', 'DefendBtn', 'EvadeBtn', 'SkillBtn', 'BTN'];

// What the battle's end may open over the game: the house ad (half the
// ends; its close control comes after its countdown) and the review request
// (the first end of an install), each with the control that leaves it. The
// scene loaded last is drawn on top and takes the taps.
const overlays = {
  HouseAd: { canvas: 'HouseAdCanvas', leave: 'HouseAdCloseBtn' },
  ReviewDialog: { canvas: 'ReviewCanvas', leave: 'ReviewNotNowBtn' },
};
const topOverlay = (d, layers) => [...d.scenes].reverse()
  .find((scene) => layers[scene] && d.objects[scene]?.[layers[scene].canvas]?.shown);
// The same helpers in the page, for the predicates that run there.
const pageHelpers = `window.shown = ${shown}; window.topOverlay = ${topOverlay};`;

// Leaves every overlay until the end page's ranking button is free to tap;
// with review, once the review request has come.
async function clearOverlays(review) {
  // The review may wait behind an ad that came first: it is asked for once loaded.
  if (review) await waitForGame((d) => d.scenes.includes('ReviewDialog'));
  for (;;) {
    // The top overlay once it can be left, or none.
    const state = await waitForGame((d, layers) => {
      const top = topOverlay(d, layers);
      return top ? shown(d, top, layers[top].leave) : shown(d, 'Main', 'RankObj');
    }, overlays);
    const top = topOverlay(state, overlays);
    if (!top) return state;
    await tapUntilReached(top, overlays[top].leave);
    await waitForGame((d, [scene, canvas]) => !d.objects[scene]?.[canvas]?.shown, [top, overlays[top].canvas]);
  }
}

// Taps through the battle until its end page, where the ranking's button is,
// and leaves what opens over it.
async function playToTheEnd({ review }) {
  let state = await dump();
  for (let taps = 0; state.session.PageInt !== 9; ) {
    assert.ok(taps < 300, `the battle did not end after ${taps} taps (page ${state.session.PageInt})`);
    const name = battleButtons.find((candidate) => shown(state, 'Main', candidate));
    if (!name) {
      state = await waitForGame((d, names) => d.session.PageInt === 9 || names.some((n) => shown(d, 'Main', n)),
        battleButtons);
      continue;
    }
    state = await tap(shown(state, 'Main', name));
    taps += 1;
    // A tap that something over the button took (the flash of a blow) is
    // tapped again once that has gone.
    if (!reached(state, 'Main', name)) state = await untilUncovered(page, state);
  }
  return clearOverlays(review);
}

// Opens the ranking board from the end page and waits for its rows or its
// message row.
async function openBoard() {
  await tapUntilReached('Main', 'RankObj');
  return waitForGame((d) => ['UnavailableNode', 'NameText', 'NotFoundNode']
    .some((name) => d.objects.Ranking?.[name]?.shown));
}

test('a first visit installs the worker, which keeps the whole build', async () => {
  await load(() => page.goto(pageUrl));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, patience);
  assert.deepEqual(await kept(), { names: [cacheName(path.join(work, 'site'))], paths: siteFiles(path.join(work, 'site')) });
  // The big files came compressed by brotli, from their siblings.
  for (const extension of ['.wasm', '.data', '.js']) {
    const answer = site.served.find((entry) => entry.path.endsWith(extension) && entry.status === 200);
    assert.equal(answer?.encoding, 'br', `${extension}: ${JSON.stringify(answer)}`);
  }
  // The tutorial closed is the save to keep.
  await tapUntilReached('Main', 'StartTuBtn');
  await waitForGame((d) => d.save.StartTuF === true);
  await page.waitForFunction(() => !Module.saveStoring(), null, patience);
  saved = (await dump()).save;
  assert.deepEqual(errors, []);
});

test('offline, a reload plays the kept build with its save', async () => {
  await goOffline();
  const state = await load(() => page.reload());
  assert.deepEqual(state.save, saved);
  assert.equal(await page.evaluate(() => document.querySelector('script[async]').getAttribute('src')),
    loaderName(path.join(work, 'site')));
  assert.deepEqual(errors, []);
});

test('offline, the ranking board says it is unavailable', async () => {
  await playToTheEnd({ review: true });
  const board = await openBoard();
  assert.ok(board.objects.Ranking.UnavailableNode?.shown, JSON.stringify(board.objects.Ranking));
  assert.equal(board.objects.Ranking.UnavailableNode.text, labels['label.ranking.unavailable']);
  assert.deepEqual(errors, []);
});

test('back online, the board loads the ranking again', async () => {
  await goOnline();
  // The game's client fails what it asks in the moment after a dead server
  // without asking: as a player would, close the board and open it again
  // until it is asked.
  let board = await dump();
  while (board.objects.Ranking.UnavailableNode?.shown) {
    await tapUntilReached('Ranking', 'CloseBtn');
    await waitForGame((d) => !d.scenes.includes('Ranking') && shown(d, 'Main', 'RankObj'));
    board = await openBoard();
  }
  assert.equal(board.objects.Ranking.NameText?.text, recordName, JSON.stringify(board.objects.Ranking));
  // The ranking's answers went by the cache: it still holds the site alone.
  assert.deepEqual(await kept(), { names: [cacheName(path.join(work, 'site'))], paths: siteFiles(path.join(work, 'site')) });
  assert.deepEqual(errors, []);
});

test('a new build served is played on the next load, and offline after it', async () => {
  // The same game with one more line in its loader, made into a site by the
  // build's own step over the served one.
  const build = path.join(work, 'build');
  fs.mkdirSync(path.join(build, 'site-page'), { recursive: true });
  fs.copyFileSync(path.join(buildDir, 'site-page', 'index.html'), path.join(build, 'site-page', 'index.html'));
  for (const name of ['solmea.wasm', 'solmea.data', 'late']) fs.symlinkSync(path.join(buildDir, name), path.join(build, name));
  fs.writeFileSync(path.join(build, 'solmea.js'),
    `${fs.readFileSync(path.join(buildDir, 'solmea.js'), 'utf8')}\n// the next build\n`);
  const before = { loader: loaderName(path.join(work, 'site')), cache: cacheName(path.join(work, 'site')) };
  const made = spawnSync('python3', [path.join(root, 'web', 'make-site.py'), build, path.join(work, 'site')],
    { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const next = { loader: loaderName(path.join(work, 'site')), cache: cacheName(path.join(work, 'site')) };
  assert.notEqual(next.loader, before.loader);
  assert.notEqual(next.cache, before.cache);

  // The next load asks the network for the page first and finds the new
  // worker, which takes over and keeps only its own build. (That load plays
  // the new build too, unless the network took longer than the worker's
  // patience for the page; its own install asks for /index.html.)
  const answered = site.served.length;
  await load(() => page.reload());
  assert.ok(site.served.slice(answered).some((answer) => answer.path === '/' && answer.status === 200),
    JSON.stringify(site.served.slice(answered)));
  assert.deepEqual(await keptCaches((names, name) => names.length === 1 && names[0] === name, next.cache),
    [next.cache]);

  await goOffline();
  const state = await load(() => page.reload());
  assert.equal(await page.evaluate(() => document.querySelector('script[async]').getAttribute('src')), next.loader);
  assert.deepEqual(state.save.StartTuF, true);
  assert.deepEqual(errors, []);
});
