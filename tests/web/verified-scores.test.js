// The page against a ranking server run with --verified-scores, serving the
// site on its own origin: the first send registers the install (that
// battle, played before the server's secret, is refused), and a battle
// played after it is taken with its total, replayed on the server from the
// journal the page sent. The steps build on each other.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]   (SOLMEA_RANKING_SERVER: the
// ranking server, default build/solmea-ranking-server)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test: nodeTest } = require('node:test');
const { launch, reached, untilUncovered } = require('./browser.js');
const {
  openPhone, rankingServerBinary, sessionSteps, startRankingServer, tappable,
} = require('./phone.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');
const test = sessionSteps(nodeTest);
const battleButtons = ['AttackBtn', 'DefendBtn', 'EvadeBtn', 'SkillBtn', 'BTN'];

let work;
let server;
let browser;
let phone;

before(async () => {
  assert.ok(fs.existsSync(path.join(buildDir, 'site', 'index.html')),
    `no site in ${buildDir}/site; scripts/build-web.sh makes it`);
  assert.ok(fs.existsSync(rankingServerBinary()), `no ranking server at ${rankingServerBinary()}`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'solmea-verified-'));
  const siteDir = path.join(work, 'site');
  fs.cpSync(path.join(buildDir, 'site'), siteDir, { recursive: true });
  server = await startRankingServer({
    webRoot: siteDir, dir: work, extraArgs: ['--verified-scores', '--max-body-bytes', '65536'],
  });
  browser = await launch();
  phone = await openPhone(browser);
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

// Closes what a battle's end may bring up over the battle: the house ad,
// and at the install's first battle end the review request, which comes
// after any ad.
async function clearTheBattleEnd(askedForReview) {
  let reviewed = askedForReview;
  for (;;) {
    const state = await phone.waitFor((d, done) => (done && d.scenes.join() === 'Main') ||
      solmeaTappable(d, 'HouseAd', 'HouseAdCloseBtn') ||
      solmeaTappable(d, 'ReviewDialog', 'ReviewNotNowBtn'), reviewed);
    if (state.scenes.join() === 'Main') return state;
    if (state.scenes.includes('HouseAd')) {
      await phone.tapWhenReady('HouseAd', 'HouseAdCloseBtn');
      await phone.waitFor((d) => !d.scenes.includes('HouseAd'));
    } else {
      await phone.tapWhenReady('ReviewDialog', 'ReviewNotNowBtn');
      await phone.waitFor((d) => !d.scenes.includes('ReviewDialog'));
      reviewed = true;
    }
  }
}

// Plays by touch to the next battle's end page; the dump there.
async function playToTheBattleEnd() {
  let state = await phone.dump();
  const askedForReview = state.save.ReviewInt === 1;
  if (state.session.PageInt === 9) state = await phone.tapWhenReady('Main', 'BTN');
  for (let taps = 0; ; taps += 1) {
    assert.ok(taps < 400, `the battle did not end after ${taps} taps`);
    state = await phone.waitFor((d, names) => (d.session.PageInt === 9 && d.objects.Main.RankObj?.shown) ||
      names.some((n) => solmeaTappable(d, 'Main', n)), battleButtons);
    if (state.session.PageInt === 9 && state.objects.Main.RankObj?.shown) return clearTheBattleEnd(askedForReview);
    const name = battleButtons.find((n) => tappable(state, 'Main', n) &&
      (n !== 'SkillBtn' || state.session.SkillCoolInt <= 0));
    if (!name) continue;
    state = await phone.tapForAnswer(state, 'Main', name);
    if (!reached(state, 'Main', name)) state = await untilUncovered(phone.page, state);
  }
}

// The battle end's ranking button, a name, the send button: the board's
// answer (the record's row, or its message that the send failed).
async function send() {
  await phone.tapWhenReady('Main', 'RankObj');
  await phone.waitFor((d) => solmeaTappable(d, 'Ranking', 'SendBtn'));
  await phone.tapWhenReady('Ranking', 'NameInput');
  const field = phone.page.locator('#solmea-text-field');
  await field.waitFor({ state: 'visible' });
  await field.fill('ミオナ');
  await phone.waitFor((d) => d.objects.Ranking.NameInput.text === 'ミオナ');
  // The save that carries the install's key: the first one goes plainly,
  // is answered 401 and is sent again once the install has registered.
  const saved = phone.page.waitForResponse((r) => r.request().method() === 'POST' &&
    new URL(r.url()).pathname === '/v1/classes/HiScore/objects' &&
    r.request().headers().authorization !== undefined);
  await phone.tapWhenReady('Ranking', 'SendBtn');
  const status = (await saved).status();
  await phone.waitFor((d) => d.objects.Ranking?.HighScoreTxt?.text !== '送信中...');
  await phone.page.waitForFunction(() => !Module.saveStoring());
  await phone.tapWhenReady('Ranking', 'CloseBtn');
  await phone.waitFor((d) => d.scenes.join() === 'Main');
  return status;
}

async function board() {
  const answer = await fetch(`${server.url}/v1/classes/HiScore/objects`);
  return (await answer.json()).results;
}

test('a battle before the registration is refused, the install registered by that send',
  async () => {
    await phone.page.goto(`${server.url}/`);
    await phone.tapWhenReady('Main', 'StartTuBtn');
    await playToTheBattleEnd();
    assert.equal(await send(), 422, 'the first battle\'s score is refused');
    assert.deepEqual(await board(), []);
  });

test('a battle after it is replayed on the server and taken with its total', async () => {
  let end;
  for (let battle = 0; battle < 10; battle += 1) {
    end = await playToTheBattleEnd();
    if (end.session.SumDamage > 0) break;
  }
  assert.ok(end.session.SumDamage > 0, 'a battle that landed a blow');
  assert.equal(await send(), 201, 'the score is taken');
  const results = await board();
  assert.deepEqual(results.map((r) => [r.name, r.score]), [['ミオナ', end.session.SumDamage]]);
});
