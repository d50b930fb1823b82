// The save on the page: one tab writes at a time and hands the game over to
// another without losing what either saved; a tab without Web Locks never
// writes over a newer save of another; a bad stored entry is set aside and
// the rest of the save used; a write the browser refuses is tried again,
// with the player told; the browser is asked to keep the storage, and the
// site says when it refused. The save each test starts from is made by the
// headless driver and stored as the page stores it.
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { serve } = require('./static-server.js');
const { answerTo, launch, patience, reached, waitForDump } = require('./browser.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');
const shotsDir = path.resolve(root, process.env.SOLMEA_WEB_SHOTS || path.join(buildDir, 'shots'));
const folder = '/home/web_user/.local/share/solmea-rpg';
const viewport = { width: 540, height: 960 };
const words = {
  openElsewhere: 'ゲームは別のタブで開いています。',
  movedOn: 'ゲームは別のタブで続いています。',
  newerElsewhere: '別のタブで保存されたため、このタブは保存を止めました。',
  playHere: 'このタブで遊ぶ',
};

// The driver's flushes, one per `save`: save.prev holds the state before the last.
const before100 = { StartTuF: true, Lv: 7 };
const saved = { ...before100, StatusInt: 100 };
function madeSave() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'solmea-page-save-'));
  execFileSync(process.execPath, [path.join(buildDir, 'solmea-headless.js'), '--headless', '--data-dir', dir],
    { input: 'save StartTuF true\nsave Lv 7\nsave StatusInt 100\n', stdio: ['pipe', 'ignore', 'inherit'] });
  const files = fs.readdirSync(dir).filter((name) => /^(install\.key|save\.dat|save\.prev|prefs\.json)$/.test(name))
    .map((name) => ({ name, bytes: [...fs.readFileSync(path.join(dir, name))] }));
  fs.rmSync(dir, { recursive: true });
  return files;
}

let server;
let site;
let browser;
let files;

before(async () => {
  files = madeSave();
  server = await serve(buildDir);
  site = await serve(path.join(buildDir, 'site'));
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  await site?.close();
});

// Stores the files as the page keeps them, from a page of the same origin
// without the game; `bad` replaces one entry with what a damaged store held.
async function storeSave(context, url, bad = null) {
  const page = await context.newPage();
  await page.goto(`${url}no-game-here`);
  await page.evaluate(async ({ folder, files, bad }) => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open(folder, 21);
      request.onupgradeneeded = () => {
        request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const entries = {
      string: { timestamp: new Date(), mode: 0o100600, contents: 'not the bytes of a file' },
      folder: { timestamp: new Date(), mode: 0o40700 },
      null: null,
    };
    const transaction = db.transaction('FILE_DATA', 'readwrite');
    for (const file of files) {
      const entry = { timestamp: new Date(), mode: 0o100600, contents: new Uint8Array(file.bytes) };
      const replaced = bad && bad.name === file.name;
      transaction.objectStore('FILE_DATA').put(replaced ? entries[bad.entry] : entry, `${folder}/${file.name}`);
    }
    await new Promise((resolve, reject) => {
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    });
    db.close();
  }, { folder, files, bad });
  await page.close();
}

// A tab of the game, with the console lines and errors it had.
async function openTab(context, url) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  page.on('pageerror', (error) => page.lines.push(`uncaught: ${error.message}`));
  await page.goto(url);
  return page;
}

const started = (page) => waitForDump(page, (d) => d.objects.Main && !d.loading, null, patience);

function centre(object) {
  const [x, y, width, height] = object.rect;
  return { x: (x + width / 2) / 2, y: (y + height / 2) / 2 };
}

async function tap(page, state, name) {
  const answer = await answerTo(page, () => page.mouse.click(centre(state.objects.Main[name]).x,
    centre(state.objects.Main[name]).y));
  assert.ok(reached(answer, 'Main', name), `${name}: ${JSON.stringify(answer.lastTap)}`);
  return answer;
}

// Progress as a player makes it: five status points put into STR on the
// status screen, which saves at once; returns the points left.
async function spendPoints(page) {
  let state = await waitForDump(page, (d) => d.objects.Main?.StatusBtn?.shown ||
    d.objects.Main?.StatusSTRBtn?.shown, null, patience);
  if (!state.objects.Main.StatusSTRBtn?.shown) {
    await tap(page, state, 'StatusBtn');
    state = await waitForDump(page, (d) => d.objects.Main.StatusSTRBtn?.shown, null, patience);
  }
  const points = state.save.StatusInt;
  await tap(page, state, 'StatusSTRBtn');
  state = await waitForDump(page, (d, p) => d.save.StatusInt < p, points, patience);
  await page.waitForFunction(() => !Module.saveStoring(), null, patience);
  return state.save.StatusInt;
}

async function noticeSays(page, text) {
  await page.waitForFunction((t) => {
    const box = document.getElementById('solmea-tab-notice');
    return box && box.style.display !== 'none' && box.firstChild.textContent === t;
  }, text, patience);
}

const playHere = (page) => page.getByRole('button', { name: words.playHere }).click();

test('a second tab takes the game over, and neither loses what it saved', async () => {
  const context = await browser.newContext({ viewport, locale: 'ja-JP' });
  await storeSave(context, server.url);
  const first = await openTab(context, server.url);
  await started(first);
  assert.equal(await spendPoints(first), 95);

  const second = await openTab(context, server.url);
  await noticeSays(second, words.openElsewhere);
  assert.equal(await second.evaluate(() => Boolean(window.Module?.started)), false, 'the second tab waits');
  // The first tab plays on meanwhile.
  assert.equal(await spendPoints(first), 90);

  await playHere(second);
  await noticeSays(first, words.movedOn);
  const taken = await started(second);
  assert.equal(taken.save.StatusInt, 90, 'the second tab goes on from the first tab\'s last save');
  assert.equal(await spendPoints(second), 85);

  // And back: the first tab plays here again from the second's save.
  await playHere(first);
  await noticeSays(second, words.movedOn);
  const back = await started(first);
  assert.equal(back.save.StatusInt, 85);
  assert.equal(back.save.Lv, 7);
  for (const page of [first, second]) {
    assert.deepEqual(page.lines.filter((line) => /uncaught|could not/.test(line)), []);
  }
  await context.close();
});

// Holds the stored save's entries in a transaction of a page of the same
// origin without the game, so that the game's write-backs wait, until the
// returned function lets go.
async function holdStore(context, url) {
  const page = await context.newPage();
  await page.goto(`${url}no-game-here`);
  await page.evaluate((folder) => new Promise((resolve, reject) => {
    const request = indexedDB.open(folder, 21);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const files = request.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      window.holding = true;
      // A transaction lasts while it has requests.
      const keep = () => { if (window.holding) files.count().onsuccess = keep; };
      files.count().onsuccess = () => { keep(); resolve(); };
    };
  }), folder);
  return async () => {
    await page.evaluate(() => { window.holding = false; });
    await page.close();
  };
}

test('a tab hands the game over only once its save on the way is stored, and then keeps still', async () => {
  const context = await browser.newContext({ viewport, locale: 'ja-JP' });
  await storeSave(context, server.url);
  const first = await openTab(context, server.url);
  let state = await waitForDump(first, (d) => d.objects.Main?.StatusBtn?.shown && !d.loading, null, patience);
  await tap(first, state, 'StatusBtn');
  state = await waitForDump(first, (d) => d.objects.Main.StatusSTRBtn?.shown, null, patience);
  await first.waitForFunction(() => !Module.saveStoring(), null, patience);
  const letGo = await holdStore(context, server.url);
  await tap(first, state, 'StatusSTRBtn');
  await waitForDump(first, (d) => d.save.StatusInt === 95, null, patience);
  assert.equal(await first.evaluate(() => Module.saveStoring()), true, 'the save waits for the store');

  const second = await openTab(context, server.url);
  await noticeSays(second, words.openElsewhere);
  await playHere(second);
  await letGo();
  await noticeSays(first, words.movedOn);
  assert.equal((await started(second)).save.StatusInt, 95);

  // The tab that stopped stays silent when touched: the page resumes a
  // suspended sound at every touch, a closed one never.
  await first.evaluate(() => {
    const audio = Module.SDL2.audioContext;
    window.soundAfterTouch = audio.state === 'closed' ? 'closed' : new Promise((resolve) => {
      audio.addEventListener('statechange', () => resolve(audio.state), { once: true });
    });
  });
  await first.mouse.click(20, 20);
  assert.equal(await first.evaluate(() => window.soundAfterTouch), 'closed');
  await context.close();
});

// A press on the status screen writes the journal and then the save: two
// write-backs asked for at once, of which the second is dropped with the
// first when that finds the newer save; the tab then has nothing on its way.
test('without Web Locks a tab never writes over a newer save of another', async () => {
  const context = await browser.newContext({ viewport, locale: 'ja-JP' });
  await context.addInitScript(() => { delete Navigator.prototype.locks; });
  await storeSave(context, server.url);
  const first = await openTab(context, server.url);
  const second = await openTab(context, server.url);
  await started(first);
  await started(second);
  assert.ok(first.lines.some((line) => line.includes('no Web Locks')), first.lines.join('\n'));
  assert.equal(await spendPoints(first), 95);
  assert.equal(await spendPoints(first), 90);
  // The second tab still plays from 100: its save would undo the first's.
  assert.equal(await spendPoints(second), 95);
  await noticeSays(second, words.newerElsewhere);

  await first.reload();
  assert.equal((await started(first)).save.StatusInt, 90);
  // The stopped tab goes on from the newer save.
  await Promise.all([second.waitForEvent('load'), playHere(second)]);
  assert.equal((await started(second)).save.StatusInt, 90);
  await context.close();
});

test('one bad stored entry is set aside and the rest of the save used', async () => {
  const cases = [
    { name: 'save.dat', entry: 'null', save: before100, log: /save\.dat is null, not a file; set aside as save\.dat\.bad-/ },
    { name: 'save.dat', entry: 'string', save: before100, log: /save\.dat holds a string where its contents belong; set aside/ },
    { name: 'prefs.json', entry: 'string', save: saved, log: /prefs\.json holds a string .*set aside as prefs\.json\.bad-/ },
    // A folder is a good entry; the store sets it aside, as on a desktop.
    { name: 'save.prev', entry: 'folder', save: saved, log: /save\.prev is a folder, not a file; set aside as save\.prev\.bad-/ },
  ];
  for (const bad of cases) {
    const context = await browser.newContext({ viewport, locale: 'ja-JP' });
    await storeSave(context, server.url, bad);
    const page = await openTab(context, server.url);
    const state = await started(page);
    const what = `${bad.name} as ${bad.entry}`;
    assert.deepEqual(state.save, bad.save, what);
    assert.ok(page.lines.some((line) => bad.log.test(line)), `${what}:\n${page.lines.join('\n')}`);
    assert.ok(!page.lines.some((line) => /could not be read|uncaught/.test(line)), page.lines.join('\n'));
    // And saving goes on.
    if (bad.save.StatusInt) assert.equal(await spendPoints(page), 95, what);
    await context.close();
  }
});

test('a save the browser refuses is tried again, and the player is told', async () => {
  const context = await browser.newContext({ viewport, locale: 'ja-JP' });
  // A storage that is full while window.solmeaFull is set.
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.solmeaFull) throw new DOMException('the storage is full', 'QuotaExceededError');
      return put.apply(this, args);
    };
  });
  await storeSave(context, server.url);
  const page = await openTab(context, server.url);
  await started(page);
  const notice = (d, text) => d.objects.Main?.SaveNoticeTxt?.shown && d.objects.Main.SaveNoticeTxt.text === text;
  await page.evaluate(() => { window.solmeaFull = true; });
  let state = await waitForDump(page, (d) => d.objects.Main?.StatusBtn?.shown, null, patience);
  await tap(page, state, 'StatusBtn');
  state = await waitForDump(page, (d) => d.objects.Main.StatusSTRBtn?.shown, null, patience);
  await tap(page, state, 'StatusSTRBtn');
  await waitForDump(page, notice, '空き容量が足りず、進行状況を保存できません', patience);
  fs.mkdirSync(shotsDir, { recursive: true });
  await page.locator('canvas').screenshot({ path: path.join(shotsDir, 'save-failing.png') });
  assert.ok(page.lines.some((line) => line.includes('QuotaExceededError')), page.lines.join('\n'));

  await page.evaluate(() => { window.solmeaFull = false; });
  await waitForDump(page, notice, '進行状況を保存しました', patience);
  await page.waitForFunction(() => !Module.saveStoring(), null, patience);
  await page.reload();
  assert.equal((await started(page)).save.StatusInt, 95);
  await context.close();
});

test('the site asks the browser once to keep the storage of a save, and says when it refused', async () => {
  for (const granted of [false, true]) {
    const context = await browser.newContext({ viewport, locale: 'ja-JP' });
    await context.addInitScript((answer) => {
      window.solmeaPersistAsked = 0;
      navigator.storage.persisted = async () => false;
      navigator.storage.persist = async () => { window.solmeaPersistAsked += 1; return answer; };
    }, granted);
    await storeSave(context, site.url);
    const page = await openTab(context, site.url);
    await started(page);
    // A save loaded is progress already: asked at once.
    await page.waitForFunction(() => window.solmeaPersistAsked > 0, null, patience);
    const note = page.locator('#solmea-storage-note');
    if (!granted) {
      await note.waitFor(patience);
      assert.match(await note.textContent(), /保持を認めなかった/);
      await page.mouse.click(10, 10);
      await note.waitFor({ state: 'detached', ...patience });
    }
    await spendPoints(page);
    await spendPoints(page);
    assert.equal(await page.evaluate(() => window.solmeaPersistAsked), 1, 'asked once');
    assert.equal(await note.count(), 0, 'told once');
    await context.close();
  }
});
