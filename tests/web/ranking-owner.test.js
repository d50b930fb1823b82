// The player's record id on the page is the record's write key: it is kept
// per server origin and goes back only to the server that issued it, and
// ?ranking= takes only the origins the build lists. Two ranking servers of
// our own, both on loopback (which the build lists for local play), and a
// server the build does not list; every request the page makes is logged.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]   (SOLMEA_RANKING_SERVER: the
// ranking server, default build/solmea-ranking-server)
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, describe, test: nodeTest } = require('node:test');
const { serve } = require('./static-server.js');
const { launch, reached, untilUncovered } = require('./browser.js');
const {
  noRankingServer, openPhone, sessionSteps, startRankingServer, tappable,
} = require('./phone.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');

const noServer = noRankingServer();

// The predicates run in the page and, on an answer at hand, here as well.
globalThis.solmeaTappable = tappable;

// The key the game keeps a server's record id under (src/ranking/RecordIdKey.h).
const idKey = (url) => `board_HiScore_objectId@${new URL(url).origin}`;

let site;
let browser;

before(async () => {
  site = await serve(buildDir);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

describe('the record id stays with the server that issued it', { skip: noServer }, () => {
  const test = sessionSteps(nodeTest);
  let first;
  let second;
  let phone;
  let firstId;
  // Every request of the page, and what the page's console said.
  const requests = [];
  const warnings = [];

  before(async () => {
    const origin = new URL(site.url).origin;
    first = await startRankingServer({ origin });
    second = await startRankingServer({ origin });
    phone = await openPhone(browser, { locale: 'ja-JP' });
    // The pictures the page draws from blob: URLs (web/page-pictures.js)
    // never leave the page.
    phone.page.on('request', (request) => {
      if (!request.url().startsWith('blob:')) requests.push(`${request.method()} ${request.url()}`);
    });
    phone.page.on('console', (message) => warnings.push(message.text()));
  });

  after(async () => {
    await phone?.close();
    await first?.close();
    await second?.close();
  });

  // Taps the control until the game shows what the tap leads to; the
  // battle's continue control moves the battle on until the control is up.
  async function tapUntil(scene, name, done) {
    for (let tries = 1; ; ++tries) {
      const state = await phone.waitFor(
        (d, [s, n]) => solmeaTappable(d, s, n) || d.objects.Main?.BTN?.shown, [scene, name]);
      const target = tappable(state, scene, name) ? name : 'BTN';
      const answer = await phone.tapForAnswer(state, scene, target);
      if (done(answer)) return answer;
      if (target === name && reached(answer, scene, name) && answer.lastTap.pressed) {
        return phone.waitFor(done);
      }
      assert.ok(tries < 40, `taps on ${scene}.${name} went to ${JSON.stringify(answer.lastTap)}`);
      if (!reached(answer, scene, target)) await untilUncovered(phone.page, answer);
    }
  }

  // Opens the board through the battle's options, sends the score there and
  // closes it again; returns the dump once the send is answered.
  async function sendThroughTheOptions() {
    await tapUntil('Main', 'OptionBtn', (d) => d.objects.Main.RankingBtn?.shown);
    await tapUntil('Main', 'RankingBtn', (d) => solmeaTappable(d, 'Ranking', 'SendBtn'));
    await phone.tapWhenReady('Ranking', 'SendBtn');
    const sent = await phone.waitFor((d) => d.objects.Ranking?.NameText && !d.objects.Ranking.SendBtn.enabled);
    await phone.tapWhenReady('Ranking', 'CloseBtn');
    await phone.waitFor((d) => d.scenes.join() === 'Main');
    await phone.page.waitForFunction(() => !Module.saveStoring());
    return sent;
  }

  // The page, with ?ranking= naming the server.
  const pageNaming = (server) => {
    const address = new URL(site.url);
    address.searchParams.set('ranking', server);
    return address.href;
  };
  const toServer = (server) => requests.filter((line) => line.includes(`${server.url}/`));

  test('a first server issues the id, kept under its origin', async () => {
    await phone.page.goto(pageNaming(first.url));
    await tapUntil('Main', 'StartTuBtn', (d) => d.objects.Main.OptionBtn?.shown);
    const sent = await sendThroughTheOptions();
    firstId = sent.prefs[idKey(first.url)];
    assert.match(firstId, /^[0-9a-f]{32}$/);
    assert.equal(sent.prefs.board_HiScore_objectId, undefined, 'the old key is the device\'s');
    const record = await fetch(`${first.url}/v1/classes/HiScore/objects/${firstId}`);
    assert.equal(record.status, 200);
  });

  test('a link naming a second server never sends it the first one\'s id', async () => {
    await phone.page.goto(pageNaming(second.url));
    const sent = await sendThroughTheOptions();
    const secondId = sent.prefs[idKey(second.url)];
    assert.match(secondId, /^[0-9a-f]{32}$/);
    assert.notEqual(secondId, firstId);
    assert.equal(sent.prefs[idKey(first.url)], firstId, 'the first server\'s id is kept for it');
    assert.ok(toServer(second).some((line) => line.startsWith('POST ')), 'a record of its own');
    assert.deepEqual(toServer(second).filter((line) => line.includes(firstId)), []);
  });

  test('a server the build does not list is ignored, and the console says so', async () => {
    const unlisted = 'http://ranking.attacker.example:8480';
    const before = requests.length;
    await phone.page.goto(pageNaming(unlisted));
    await tapUntil('Main', 'OptionBtn', (d) => d.objects.Main.RankingBtn?.shown);
    await tapUntil('Main', 'RankingBtn', (d) => solmeaTappable(d, 'Ranking', 'SendBtn'));
    const board = await phone.waitFor((d) => d.objects.Ranking && !d.objects.Ranking.ReadingNode);
    assert.ok(warnings.some((text) => text.includes('does not list') && text.includes(unlisted)),
      warnings.join('\n'));
    const hosts = requests.slice(before).map((line) => new URL(line.split(' ')[1]).host);
    assert.deepEqual(hosts.filter((host) => host !== new URL(site.url).host), []);
    // The board is the device's own: nothing of either server's went anywhere.
    assert.deepEqual(requests.slice(before).filter((line) => line.includes(firstId)), []);
    assert.equal(board.prefs[idKey(first.url)], firstId);
    assert.deepEqual(phone.errors, []);
  });
});
