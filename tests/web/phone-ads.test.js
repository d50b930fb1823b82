// The ads as a phone player meets them (390 x 844 CSS pixels at three device
// pixels, whose bands above and below the game hold the banners, and
// 360 x 740 at two, whose bands are too low for them, so that they lie over
// the game's edges; by touch): two defeats in a row, each with a reward offer that
// works; a tap on a full-screen ad at the moment it comes opens nothing, and
// its buttons keep clear of the control that opened it; the review request
// and a full-screen ad never show at once; no button and not the message
// box under a banner. Every step waits for a state of the game, never for a
// guessed time: where a tap must land within a moment of the game's time,
// the test holds the game's clock and moves it on a step at a time.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, describe, test: nodeTest } = require('node:test');
const { serve } = require('./static-server.js');
const { launch, reached } = require('./browser.js');
const { openPhone, sessionSteps, tappable } = require('./phone.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');

// The flash of a blow, which takes taps.
const flashing = (d) => Boolean(d.objects.Main?.Kuro?.shown || d.objects.Main?.Kuro2?.shown);
// Overlays over the battle: a full-screen ad and the review dialog, shown
// when their panels are (a waiting one keeps its panel hidden).
const adShown = (d) => Boolean(d.objects.HouseAd?.HouseAdCanvas?.shown);
const reviewShown = (d) => Boolean(d.objects.ReviewDialog?.ReviewCanvas?.shown);
// A full-screen ad's cover, up for its first 0.8 s of the game's time.
const GuardSteps = 48;

// Kept by the page: whether the review and an ad were ever up together, in
// any frame or any step the test moved the game on by. The flash's helper,
// for the predicates that run in the page.
const watchOverlays = `(() => {
  window.solmeaFlashing = ${flashing};
  window.solmeaBothShown = false;
  const adShown = ${adShown}, reviewShown = ${reviewShown};
  window.solmeaLook = (d) => {
    if (d && adShown(d) && reviewShown(d)) window.solmeaBothShown = true;
  };
  const look = () => {
    if (window.Module && Module.started) solmeaLook(Module.solmeaDump());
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

const overlaps = (a, b) =>
  a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];

// Holds the game's clock, or lets it go (web/app/PageTestHook.cpp): held,
// the game takes taps but plays no step until the test gives it one.
const hold = (phone, held) =>
  phone.page.evaluate((h) => Module._solmea_page_hold_clock(h ? 1 : 0), held);

// Moves the held game on one step of its clock at a time (1/60 s of its
// time) until the predicate, a function of a dump and the value run in the
// page, holds: { dump, steps }, or null after maxSteps steps of the game's
// time. The page's policy allows no eval, so the predicate's source is
// written into the function the page runs.
function stepUntil(phone, predicate, value = null, maxSteps = 120) {
  const inPage = new Function('value', `
    const predicate = ${predicate.toString()};
    for (let steps = 0; ; steps += 1) {
      const d = Module.solmeaDump();
      window.solmeaLook(d);
      if (predicate(d, value)) return { dump: d, steps };
      if (steps === ${maxSteps}) return null;
      Module._solmea_page_step(1);
    }`);
  return phone.page.evaluate(inPage, value);
}

// A tap with the game's clock held, and the game's answer: the dump once
// the tap has landed. The clock stays held, so what the tap asked for (a
// scene, an ad) comes only with the steps the test gives.
async function tapHeld(phone, state, scene, name) {
  await hold(phone, true);
  const before = state.lastTap?.count ?? 0;
  await phone.tap(state, scene, name);
  return phone.waitFor((d, n) => (d.lastTap?.count ?? 0) > n, before);
}

// Every shown button and the message box, of every scene, clear of the banners.
function assertClearOfBanners(d, where) {
  for (const [scene, objects] of Object.entries(d.objects)) {
    for (const [name, object] of Object.entries(objects)) {
      const control = 'enabled' in object || name === 'PageObj01';
      // A cover over the whole screen is not a control a player aims at.
      if (!control || !object.shown || !object.rect || object.rect[3] >= 1900) continue;
      for (const banner of d.banners)
        assert.ok(!overlaps(object.rect, banner.rect),
          `${where}: the ${banner.position} banner ${banner.rect} covers ${scene}.${name} ${object.rect}`);
    }
  }
}

// The ad that has come to the front at this step of the held game: its
// buttons lie clear of the control whose tap opened it; a tap on its play
// button opens nothing and leaves it up; only after 0.8 s of the game's time
// does its cover go. Lets the clock go.
async function tapTheAdAtOnce(phone, d, opener) {
  const ad = d.objects.HouseAd;
  const play = Object.keys(ad).find((name) => name.endsWith('PlayBtn') && ad[name].shown);
  assert.ok(play, 'the ad shows a play button');
  for (const [name, object] of Object.entries(ad))
    if ('enabled' in object && object.shown && name !== 'HouseAdTapGuard')
      assert.ok(!overlaps(object.rect, opener),
        `the ad's ${name} ${object.rect} lies under the control that opened it ${opener}`);
  const answer = await tapHeld(phone, d, 'HouseAd', play);
  assert.ok(!reached(answer, 'HouseAd', play),
    `the play button took the tap at the ad's first step: ${JSON.stringify(answer.lastTap)}`);
  assert.ok(adShown(answer), 'the ad went on a tap at its first step');
  assert.deepEqual(phone.errors.filter((e) => e.startsWith('a link opened')), []);
  const uncovered = await stepUntil(phone, (s) => !s.objects.HouseAd?.HouseAdTapGuard?.shown);
  // The step it came at and the rounding of the steps' sum aside.
  assert.ok(uncovered && uncovered.steps >= GuardSteps - 3 && uncovered.steps <= GuardSteps + 1,
    `the cover went after ${uncovered?.steps} steps, not 0.8 s`);
  await hold(phone, false);
}

// Taps that object with the clock held; if the tap brings a full-screen ad
// to the front (opens it, or closes what it waited behind), the ad's first
// moment is checked at once. `opens`: whether the answer to the tap may
// bring one; `mustOpen`: the tap is the reward offer's. Lets the clock go;
// returns the game's answer to the tap.
async function tapThatMayOpenAnAd(phone, state, scene, name, seen,
  { opens = () => true, mustOpen = false } = {}) {
  const opener = state.objects[scene][name].rect;
  const answer = await tapHeld(phone, state, scene, name);
  if (!opens(answer)) {
    await hold(phone, false);
    return answer;
  }
  // Loads take a step each (the battle's page, then the ad), and an ad that
  // waited comes forward at the step its turn comes.
  const settled = await stepUntil(phone, (d) => !d.loading &&
    (Boolean(d.objects.HouseAd?.HouseAdCanvas?.shown) || !d.scenes.includes('HouseAd') ||
      Boolean(d.objects.ReviewDialog?.ReviewCanvas?.shown)), null, 30);
  assert.ok(settled, `the game did not settle after the tap on ${scene}.${name}`);
  if (adShown(settled.dump)) {
    await tapTheAdAtOnce(phone, settled.dump, opener);
    seen.guarded += 1;
  } else {
    assert.ok(!mustOpen, `the tap on ${scene}.${name} opened no ad (scenes ${settled.dump.scenes})`);
    await hold(phone, false);
  }
  return answer;
}

// Closes what lies over the battle-end page, the one in front first. With
// review, once the review request (the first battle end's) has come.
async function clearOverlays(phone, seen, review) {
  if (review) await phone.waitFor((d) => d.scenes.includes('ReviewDialog'));
  for (;;) {
    const d = await phone.waitFor((s) => s.scenes.join() === 'Main' ||
      solmeaTappable(s, 'ReviewDialog', 'ReviewNotNowBtn') ||
      solmeaTappable(s, 'HouseAd', 'HouseAdCloseBtn'));
    if (d.scenes.join() === 'Main') return d;
    if (tappable(d, 'ReviewDialog', 'ReviewNotNowBtn')) {
      // An ad waiting behind the review comes forward on this tap.
      await tapThatMayOpenAnAd(phone, d, 'ReviewDialog', 'ReviewNotNowBtn', seen,
        { opens: (answer) => answer.scenes.includes('HouseAd') });
      await phone.waitFor((s) => !s.scenes.includes('ReviewDialog'));
    } else {
      await phone.tap(d, 'HouseAd', 'HouseAdCloseBtn');
      await phone.waitFor((s) => !s.scenes.includes('HouseAd'));
    }
  }
}

// From the battle screen to a lost battle's end page, by attacking until
// stamina or hit points run out; the tap that ends the battle may open an
// interstitial, checked at its first step.
async function loseBattle(phone, seen) {
  let state = await phone.dump();
  for (let taps = 0; state.session.PageInt !== 9; taps += 1) {
    assert.ok(taps < 300, `the battle did not end after ${taps} taps`);
    // The page a tap moved to is loaded at the next step.
    state = await phone.waitFor((d) => !d.loading && (d.session.PageInt === 9 ||
      (d.session.PageInt === 2 ? d.scenes.length === 1 && solmeaTappable(d, 'Main', 'AttackBtn')
        : solmeaTappable(d, 'Main', 'BTN') && !window.solmeaFlashing(d))));
    if (state.session.PageInt === 9) break;
    assertClearOfBanners(state, `page ${state.session.PageInt}`);
    // A tap the flash took is tapped again once the flash is over, by the
    // next round.
    state = await tapThatMayOpenAnAd(phone, state, 'Main',
      state.session.PageInt === 2 ? 'AttackBtn' : 'BTN', seen,
      { opens: (answer) => answer.session.PageInt === 9 });
  }
  const end = await phone.waitFor((d) => d.session.PageInt === 9 && d.objects.Main.RankObj?.shown);
  assertClearOfBanners(end, 'the battle end');
  return end;
}

const phones = [
  { label: '390 x 844', device: {} },
  { label: '360 x 740 at ratio 2',
    device: { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2 } },
];

for (const { label, device } of phones) describe(`ads on a phone of ${label}, two defeats in a row`, () => {
  const test = sessionSteps(nodeTest);
  let phone;
  const seen = { guarded: 0 };

  before(async () => {
    phone = await openPhone(browser, { initScripts: [watchOverlays], device });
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
    assertClearOfBanners(await phone.dump(), 'the option panel');
    await phone.tapWhenReady('Main', 'OptionCloseBtn');
  });

  for (const defeat of [1, 2]) {
    test(`defeat ${defeat}: the reward offer works and pays`, async () => {
      const end = await loseBattle(phone, seen);
      assert.ok(end.session.HP <= 0, 'the battle was lost');
      await clearOverlays(phone, seen, defeat === 1);
      // The offer works within a few seconds of the game's time: its ad
      // loads half a second after the last one showed.
      await hold(phone, true);
      const ready = await stepUntil(phone, (d) => !d.loading && solmeaTappable(d, 'Main', 'AdsBtn'),
        null, 600);
      assert.ok(ready, 'the reward offer did not become ready in 10 s of the game');
      const offer = ready.dump;
      const lv = offer.save.Lv;
      const guarded = seen.guarded;
      await tapThatMayOpenAnAd(phone, offer, 'Main', 'AdsBtn', seen, { mustOpen: true });
      assert.equal(seen.guarded, guarded + 1, 'the rewarded ad was not checked at its first step');
      const watched = await phone.waitFor((d) => d.objects.HouseAd?.HouseAdEarned?.shown &&
        solmeaTappable(d, 'HouseAd', 'HouseAdCloseBtn'));
      await phone.tap(watched, 'HouseAd', 'HouseAdCloseBtn');
      const paid = await phone.waitFor((d) => d.scenes.join() === 'Main' && d.session.PageInt === 1);
      assert.ok(paid.save.Lv > lv, `the reward paid no levels (Lv ${lv} to ${paid.save.Lv})`);
    });
  }

  test('the review never lay over an ad; no tapped button lay under a banner', async () => {
    assert.ok(seen.guarded >= 2, `only ${seen.guarded} ads were tapped at their first step`);
    assert.equal(await phone.page.evaluate(() => window.solmeaBothShown), false);
    assert.deepEqual([...phone.underBanners], [], 'buttons a banner covered in part');
    assert.deepEqual(phone.errors, []);
  });
});
