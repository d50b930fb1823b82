// The ads as a phone player meets them (390 x 844 CSS pixels at three device
// pixels, by touch): two defeats in a row, each with a reward offer that
// works; a tap on a full-screen ad while its first moment's cover is up
// opens nothing; the review request and a full-screen ad never show at
// once. Every step waits for a state of the game, never for a guessed time.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, describe, test: nodeTest } = require('node:test');
const { serve } = require('./static-server.js');
const { launch } = require('./browser.js');
const { openPhone, sessionSteps, tappable } = require('./phone.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');

// The flash of a blow, which takes taps.
const flashing = (d) => Boolean(d.objects.Main?.Kuro?.shown || d.objects.Main?.Kuro2?.shown);
// Overlays over the battle: a full-screen ad and the review dialog, shown
// when their panels are (a waiting one keeps its panel hidden).
const adShown = (d) => Boolean(d.objects.HouseAd?.HouseAdCanvas?.shown);
const reviewShown = (d) => Boolean(d.objects.ReviewDialog?.ReviewCanvas?.shown);

// Kept by the page every frame: whether the review and an ad were ever up
// together. The flash's helper, for the predicates that run in the page.
const watchOverlays = `(() => {
  window.solmeaFlashing = ${flashing};
  window.solmeaBothShown = false;
  const adShown = ${adShown}, reviewShown = ${reviewShown};
  const look = () => {
    const d = window.Module && Module.started ? Module.solmeaDump() : null;
    if (d && adShown(d) && reviewShown(d)) window.solmeaBothShown = true;
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
})();`;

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

// Closes what lies over the battle-end page, the one in front first; a
// full-screen ad first gets a tap on its play button while its cover is up.
// With review, once the review request (the first battle end's) has come.
async function clearOverlays(phone, seen, review) {
  if (review) await phone.waitFor((d) => d.scenes.includes('ReviewDialog'));
  let coverTapped = false;
  for (;;) {
    const d = await phone.waitFor((s, tapped) => s.scenes.join() === 'Main' ||
      solmeaTappable(s, 'ReviewDialog', 'ReviewNotNowBtn') ||
      (!tapped && s.objects.HouseAd?.HouseAdTapGuard?.shown) ||
      solmeaTappable(s, 'HouseAd', 'HouseAdCloseBtn'), coverTapped);
    if (d.scenes.join() === 'Main') return d;
    if (!coverTapped && d.objects.HouseAd?.HouseAdTapGuard?.shown) {
      await tapPlayUnderTheCover(phone, d);
      seen.guarded += 1;
      coverTapped = true;
    } else if (tappable(d, 'ReviewDialog', 'ReviewNotNowBtn')) {
      await phone.tap(d, 'ReviewDialog', 'ReviewNotNowBtn');
      await phone.waitFor((s) => !s.scenes.includes('ReviewDialog'));
    } else {
      await phone.tap(d, 'HouseAd', 'HouseAdCloseBtn');
      await phone.waitFor((s) => !s.scenes.includes('HouseAd'));
      coverTapped = false;
    }
  }
}

// Two of the game's frames, one per animation frame: a tap made before
// them has been taken.
const twoFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

// A tap on the shown creative's play button while the ad's cover is up:
// nothing opens, and the ad stays.
async function tapPlayUnderTheCover(phone, d) {
  const play = Object.keys(d.objects.HouseAd).find(
    (name) => name.endsWith('PlayBtn') && d.objects.HouseAd[name].shown);
  assert.ok(play, 'the ad shows a play button');
  await phone.tap(d, 'HouseAd', play);
  await twoFrames(phone.page);
  const after = await phone.dump();
  assert.ok(after.objects.HouseAd?.HouseAdTapGuard?.shown,
    'the cover was still up when the tap was taken (the game ran past 0.8 s before it came)');
  assert.ok(after.scenes.includes('HouseAd'));
  assert.deepEqual(phone.errors.filter((e) => e.startsWith('a link opened')), []);
}

// From the battle screen to a lost battle's end page, by attacking until
// stamina or hit points run out.
async function loseBattle(phone) {
  let state = await phone.dump();
  for (let taps = 0; state.session.PageInt !== 9; taps += 1) {
    assert.ok(taps < 300, `the battle did not end after ${taps} taps`);
    state = await phone.waitFor((d) => d.session.PageInt === 9 ||
      (d.session.PageInt === 2 && d.scenes.length === 1 && solmeaTappable(d, 'Main', 'AttackBtn')) ||
      (solmeaTappable(d, 'Main', 'BTN') && !window.solmeaFlashing(d)));
    if (state.session.PageInt === 9) break;
    await phone.tap(state, 'Main', state.session.PageInt === 2 ? 'AttackBtn' : 'BTN');
    // Taken by the game within its next frames; a tap the flash took is
    // tapped again once the flash is over, by the next round.
    await twoFrames(phone.page);
    state = await phone.dump();
  }
  return phone.waitFor((d) => d.session.PageInt === 9 && d.objects.Main.RankObj?.shown);
}

describe('ads on a phone, two defeats in a row', () => {
  const test = sessionSteps(nodeTest);
  let phone;
  const seen = { guarded: 0 };

  before(async () => {
    phone = await openPhone(browser, { initScripts: [watchOverlays] });
    await phone.page.goto(server.url);
  });

  after(async () => {
    await phone?.close();
  });

  test('the tutorial closed and the fastest message speed chosen', async () => {
    await phone.tapWhenReady('Main', 'StartTuBtn');
    await phone.tapWhenReady('Main', 'OptionBtn');
    await phone.tapWhenReady('Main', 'MessageSpeed3Btn');
    await phone.waitFor((d) => d.objects.Main.MessageSpeed3Mark?.shown);
    await phone.tapWhenReady('Main', 'OptionCloseBtn');
  });

  for (const defeat of [1, 2]) {
    test(`defeat ${defeat}: the reward offer works and pays`, async () => {
      const end = await loseBattle(phone);
      assert.ok(end.session.HP <= 0, 'the battle was lost');
      await clearOverlays(phone, seen, defeat === 1);
      const offer = await phone.waitForTappable('Main', 'AdsBtn');
      const lv = offer.save.Lv;
      await phone.tap(offer, 'Main', 'AdsBtn');
      await phone.waitFor((d) => d.scenes.includes('HouseAd'));
      await clearOverlaysAfterTheReward(phone, seen);
      const paid = await phone.waitFor((d) => d.scenes.join() === 'Main' && d.session.PageInt === 1);
      assert.ok(paid.save.Lv > lv, `the reward paid no levels (Lv ${lv} to ${paid.save.Lv})`);
    });
  }

  test('every full-screen ad took no tap under its cover; the review never lay over an ad',
    async () => {
      assert.ok(seen.guarded >= 2, `only ${seen.guarded} ads were tapped under their cover`);
      assert.equal(await phone.page.evaluate(() => window.solmeaBothShown), false);
      assert.deepEqual(phone.errors, []);
    });
});

// The rewarded ad: a tap under its cover, then watched to its end and closed.
async function clearOverlaysAfterTheReward(phone, seen) {
  const opened = await phone.waitFor((d) => d.objects.HouseAd?.HouseAdTapGuard?.shown ||
    solmeaTappable(d, 'HouseAd', 'HouseAdCloseBtn'));
  if (opened.objects.HouseAd.HouseAdTapGuard?.shown) {
    await tapPlayUnderTheCover(phone, opened);
    seen.guarded += 1;
  }
  const watched = await phone.waitFor((d) => d.objects.HouseAd?.HouseAdEarned?.shown &&
    solmeaTappable(d, 'HouseAd', 'HouseAdCloseBtn'));
  await phone.tap(watched, 'HouseAd', 'HouseAdCloseBtn');
}
