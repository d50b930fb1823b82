// The deployment itself on an emulated phone: the ranking server serves the
// deployable site (build-web/site/, a copy) with --web-root beside its API,
// one origin for both, and the page finds the ranking at its own origin with
// no ?ranking= to name it. The game's files come compressed with the caching
// their names ask for and the worker keeps the build; the board lists a record
// sent to the server; with the server stopped and the phone offline a
// reload plays the kept build with its save and the board says it is
// unavailable; with the server back on its port and database the board
// lists the record again. The steps build on each other.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]   (SOLMEA_RANKING_SERVER: the
// ranking server, default build/solmea-ranking-server)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test: nodeTest } = require('node:test');
const { launch } = require('./browser.js');
const {
  openPhone, patience, rankingServerBinary, sessionSteps, startRankingServer, tappable,
} = require('./phone.js');
const { onAPortTheKernelKeepsFree } = require('./ports.js');
const { contentSecurityPolicy, siteFiles } = require('./static-server.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');
const shotsDir = path.resolve(root, process.env.SOLMEA_WEB_SHOTS || path.join(buildDir, 'shots'));
const labels = JSON.parse(fs.readFileSync(path.join(root, 'assets/texts/ja/labels.json'), 'utf8'));
const record = { name: 'ミオナ', score: 4321 };
const test = sessionSteps(nodeTest);

let work;
let siteDir;
let server;
let browser;
let phone;
// Every answer the page got, in order: its path, status, whether the
// worker gave it, and a promise of its headers.
const answers = [];
// The paths of the requests the browser said it could not load.
const unloaded = [];
let saved;

before(async () => {
  assert.ok(fs.existsSync(path.join(buildDir, 'site', 'index.html')),
    `no site in ${buildDir}/site; scripts/build-web.sh makes it`);
  assert.ok(fs.existsSync(rankingServerBinary()),
    `no ranking server at ${rankingServerBinary()}; build the native tree or set SOLMEA_RANKING_SERVER`);
  fs.mkdirSync(shotsDir, { recursive: true });
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'solmea-site-origin-'));
  siteDir = path.join(work, 'site');
  fs.cpSync(path.join(buildDir, 'site'), siteDir, { recursive: true });
  // It comes back on its port for the last step.
  server = await onAPortTheKernelKeepsFree((port) => startRankingServer({ webRoot: siteDir, dir: work, port }));
  browser = await launch();
  phone = await openPhone(browser);
  phone.page.on('response', (response) => {
    // The pictures the page draws from blob: URLs (web/page-pictures.js)
    // are its own memory, no server's answer.
    if (response.url().startsWith('blob:')) return;
    answers.push({
      path: new URL(response.url()).pathname,
      status: response.status(),
      headers: response.allHeaders().catch(() => ({})),
      fromWorker: response.fromServiceWorker(),
    });
  });
  phone.page.on('console', (message) => {
    if (message.text().startsWith('Failed to load resource'))
      unloaded.push(new URL(message.location().url).pathname);
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// The paths the page's caches hold, once they are the whole site (the
// worker fills its cache as it installs).
function keptPaths(wanted) {
  return phone.page.evaluate(async ({ wanted }) => {
    const held = async () => {
      const paths = [];
      for (const name of await caches.keys()) {
        const requests = await (await caches.open(name)).keys();
        paths.push(...requests.map((request) => new URL(request.url).pathname));
      }
      return paths.sort();
    };
    for (;;) {
      const paths = await held();
      if (paths.join() === wanted.join()) return paths;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }, { wanted });
}

// A load of the page that ends with the game's first frame drawn.
async function load(how) {
  await how();
  await phone.page.waitForFunction(
    () => performance.getEntriesByName('solmea-first-frame').length > 0, null, patience);
  return phone.waitFor(() => true);
}

// Opens the ranking board through the battle scene's options and waits for
// its rows or its message row.
async function openBoard() {
  const state = await phone.waitFor((d) => solmeaTappable(d, 'Main', 'RankingBtn') ||
    solmeaTappable(d, 'Main', 'OptionBtn'));
  if (!tappable(state, 'Main', 'RankingBtn')) await phone.tapWhenReady('Main', 'OptionBtn');
  await phone.tapWhenReady('Main', 'RankingBtn');
  return phone.waitFor((d) => ['UnavailableNode', 'NameText', 'NotFoundNode']
    .some((name) => d.objects.Ranking?.[name]?.shown));
}

// While the ranking cannot be reached its requests fail and the game logs
// them: the errors of the page but those, which must be the ranking's alone.
function errorsButTheRanking() {
  assert.deepEqual(unloaded.filter((url) => !url.startsWith('/v1/')), [], 'files the page could not load');
  return phone.errors.filter((error) =>
    !/^console (error: Failed to load resource: net::ERR_|warning: \[error\] ranking )/.test(error));
}

async function closeBoard() {
  await phone.tapWhenReady('Ranking', 'CloseBtn');
  await phone.waitFor((d) => !d.scenes.includes('Ranking'));
}

test('the page comes from the ranking server, compressed and cached as its names ask, ' +
  'and the worker keeps it', async () => {
  const { origin } = new URL(server.url);
  await load(() => phone.page.goto(`${origin}/`));
  const page = answers.find((answer) => answer.path === '/');
  assert.equal(page?.status, 200, JSON.stringify(answers.map((answer) => answer.path)));
  const pageHeaders = await page.headers;
  assert.equal(pageHeaders['cache-control'], 'no-cache');
  assert.ok(pageHeaders.etag, 'the page has an ETag to ask again with');
  // The page plays under the policy the browser tests' static server sends
  // too (no console error below says it refused anything).
  const pageText = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8');
  assert.equal(pageHeaders['content-security-policy'], contentSecurityPolicy(pageText));
  assert.match(pageHeaders['content-security-policy'], /frame-ancestors 'none'/);
  assert.equal(pageHeaders['referrer-policy'], 'no-referrer');
  assert.equal(pageHeaders['x-content-type-options'], 'nosniff');
  // The game's files under their hashed names, from the network the first time.
  for (const extension of ['wasm', 'data', 'js']) {
    const pattern = new RegExp(`^/solmea\\.[0-9a-f]{16}\\.${extension}$`);
    const answer = answers.find((a) => pattern.test(a.path) && a.status === 200 && !a.fromWorker);
    assert.ok(answer, `no ${extension} from the server: ${JSON.stringify(answers.map((a) => a.path))}`);
    const headers = await answer.headers;
    assert.equal(headers['content-encoding'], 'br', answer.path);
    assert.equal(headers['cache-control'], 'public, max-age=31536000, immutable', answer.path);
  }
  await phone.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, patience);
  const files = siteFiles(siteDir);
  assert.deepEqual(await keptPaths(files), files);
  await phone.assertDrawn(shotsDir, 'site-origin-1-loaded');
  assert.deepEqual(phone.errors, []);
});

test('the board lists a record of the server at the page\'s own origin', async () => {
  const sent = await fetch(`${server.url}/v1/classes/HiScore/objects`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(record),
  });
  assert.equal(sent.status, 201);
  assert.equal(phone.page.url(), `${server.url}/`, 'the page is named without ?ranking=');
  // The tutorial closed is the save the offline reload must keep.
  await phone.tapWhenReady('Main', 'StartTuBtn');
  await phone.waitFor((d) => d.save.StartTuF === true && !d.objects.Main.StartTuBtn?.shown);
  const board = await openBoard();
  assert.equal(board.objects.Ranking.NameText?.text, record.name, JSON.stringify(board.objects.Ranking));
  await phone.assertDrawn(shotsDir, 'site-origin-2-board');
  await closeBoard();
  await phone.page.waitForFunction(() => !Module.saveStoring(), null, patience);
  saved = (await phone.dump()).save;
  assert.deepEqual(phone.errors, []);
});

test('with the server stopped and the phone offline, the kept build plays with its save', async () => {
  await phone.context.setOffline(true);
  await server.close();
  const before = answers.length;
  const state = await load(() => phone.page.reload());
  assert.deepEqual(state.save, saved);
  const fromTheNetwork = answers.slice(before).filter((answer) => !answer.fromWorker);
  assert.deepEqual(fromTheNetwork.map((answer) => answer.path), [], 'answers the worker did not give');
  await phone.assertDrawn(shotsDir, 'site-origin-3-offline');
  const board = await openBoard();
  assert.ok(board.objects.Ranking.UnavailableNode?.shown, JSON.stringify(board.objects.Ranking));
  assert.equal(board.objects.Ranking.UnavailableNode.text, labels['label.ranking.unavailable']);
  assert.deepEqual(errorsButTheRanking(), []);
});

test('with the server back on its port and database, the board lists the record again',
  async () => {
    server = await startRankingServer({ webRoot: siteDir, dir: work, port: server.port });
    await phone.context.setOffline(false);
    // The game's client fails what it asks in the moment after a dead
    // server without asking: as a player would, close the board and open it
    // again until it is asked.
    let board = await phone.dump();
    while (board.objects.Ranking.UnavailableNode?.shown) {
      await closeBoard();
      board = await openBoard();
    }
    assert.equal(board.objects.Ranking.NameText?.text, record.name, JSON.stringify(board.objects.Ranking));
    await phone.assertDrawn(shotsDir, 'site-origin-4-back');
    assert.deepEqual(errorsButTheRanking(), []);
  });
