// A new player's whole first session on a phone (390 x 844 CSS pixels at
// three device pixels each), by touch only, in Japanese: the title, the
// tutorial, a battle played to its end by touching the commands, the review
// dialog, the ranking sent to a ranking server of our own, the status
// screen, the gallery, and a reload that keeps the save. Then a shorter one
// in English. Every tap lands where the running game's dump shows its
// target and waits for the game's answer, which says what took it; every
// step waits for a state of the game, never for a guessed time or for a
// passing state to be seen, and ends in a screenshot that must show the
// game drawn.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]   (SOLMEA_WEB_SHOTS: where the
// screenshots go, default BUILD_WEB_DIR/shots/; SOLMEA_RANKING_SERVER: the
// ranking server, default build/solmea-ranking-server)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, describe, test: nodeTest } = require('node:test');
const { serve } = require('./static-server.js');
const { launch, reached, untilUncovered } = require('./browser.js');
const {
  noRankingServer, openPhone, patience, sessionSteps, startRankingServer,
  tappable: solmeaTappable,
} = require('./phone.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');
const shotsDir = path.resolve(root, process.env.SOLMEA_WEB_SHOTS || path.join(buildDir, 'shots'));

const noServer = noRankingServer();

// The battle's four commands, and the page each leads to when there is
// stamina for it (with none, every command leads to page 7).
const commands = [
  { button: 'AttackBtn', page: 3 },
  { button: 'DefendBtn', page: 6 },
  { button: 'EvadeBtn', page: 5 },
  { button: 'SkillBtn', page: 4 },
];
const noStaminaPage = 7;

// What a tap on the battle moves on.
const progress = (d) =>
  [d.session.PageInt, d.session.Page1TxtInt, d.session.Page10TxtInt, d.session.Turn].join();

// The flash of a landed blow, which lies over the whole battle and takes
// taps while it is on.
const flashing = (d) => Boolean(d.objects.Main.Kuro?.shown || d.objects.Main.Kuro2?.shown);

// The battle scene's continue control (the lower part of the screen), when
// no flash lies over it. (A flash that comes on as the control is tapped
// takes the tap; the game's answer says so.)
const canContinue = (d) => solmeaTappable(d, 'Main', 'BTN') && !flashing(d);

// The commands a tap would reach, on the command page with nothing over
// it: the skill only once it has cooled down. The same in node and, through
// the context's init script, in the page.
const choosable = (d) =>
  d.session.PageInt === 2 &&
  d.scenes.length === 1 &&
  !d.objects.Main.OptionObj?.shown &&
  ['AttackBtn', 'DefendBtn', 'EvadeBtn', 'SkillBtn'].filter(
    (name) =>
      solmeaTappable(d, 'Main', name) && (name !== 'SkillBtn' || d.session.SkillCoolInt <= 0),
  );

const helpers = `window.progress = ${progress}; window.flashing = ${flashing};
  window.canContinue = ${canContinue}; window.choosable = ${choosable};`;

// Plays the battle to its end page by touch, choosing the commands in turn,
// and checks that each tap that reached what it aimed at did its part: a
// command led to its own page, the continue control to the next line or
// page. A tap that something over its button took (the flash of a blow) is
// tapped again once that has gone. Returns the end page's dump and the
// commands used.
async function playBattleToItsEnd(phone, shotName) {
  let state = await phone.dump();
  const used = new Set();
  let turn = 0;
  for (let taps = 0; state.session.PageInt !== 9; taps += 1) {
    assert.ok(taps < 300,
      `the battle did not end after ${taps} taps (page ${state.session.PageInt})`);
    state = await phone.waitFor(
      (d) => d.session.PageInt === 9 || choosable(d)?.length || canContinue(d));
    if (state.session.PageInt === 9) break;
    const before = { progress: progress(state), STM: state.session.STM };
    const offered = choosable(state);
    const wanted = offered?.length ? commands.filter((c) => offered.includes(c.button)) : [];
    const command = wanted.length ? wanted[turn % wanted.length] : null;
    const button = command ? command.button : 'BTN';
    state = await phone.tapForAnswer(state, 'Main', button);
    if (!reached(state, 'Main', button)) {
      state = await untilUncovered(phone.page, state);
      continue;
    }
    if (!state.lastTap.pressed) continue;  // held back as the tap came: tapped again
    if (command) {
      turn += 1;
      const expected = before.STM <= 0 ? noStaminaPage : command.page;
      assert.equal(state.session.PageInt, expected,
        `a tap on ${command.button} led to page ${state.session.PageInt}, not ${expected}`);
      used.add(command.button);
      if (used.size === 1) await phone.assertDrawn(shotsDir, `${shotName}-command`);
    } else {
      assert.notEqual(progress(state), before.progress, 'a tap on the continue control moved nothing');
    }
  }
  // The end page is carried out once the scene has reloaded on it.
  const end = await phone.waitFor((d) => d.session.PageInt === 9 && d.objects.Main.RankObj?.shown);
  return { end, used };
}

// Some battle ends show the house ad, and the review request waits for it to
// close when it came first: closes it then. Returns the game once the
// review's button takes taps.
async function reviewAfterAnyAd(phone, button) {
  const first = await phone.waitFor((d, b) => solmeaTappable(d, 'ReviewDialog', b) ||
    solmeaTappable(d, 'HouseAd', 'HouseAdCloseBtn'), button);
  if (!solmeaTappable(first, 'ReviewDialog', button)) {
    await phone.tapWhenReady('HouseAd', 'HouseAdCloseBtn');
    await phone.waitFor((d) => !d.scenes.includes('HouseAd'));
  }
  return phone.waitForTappable('ReviewDialog', button);
}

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

describe('a first session on a phone, in Japanese', () => {
  const test = sessionSteps(nodeTest);
  let ranking;
  let phone;
  // The dumps the later steps compare with.
  let battleEnd;
  let beforeReload;

  before(async () => {
    if (!noServer) ranking = await startRankingServer({ origin: new URL(server.url).origin });
    phone = await openPhone(browser, { locale: 'ja-JP', initScripts: [helpers] });
  });

  after(async () => {
    await phone?.close();
    await ranking?.close();
  });

  test('the page loads on the phone and draws the title', async () => {
    const address = new URL(server.url);
    if (ranking) address.searchParams.set('ranking', ranking.url);
    await phone.page.goto(address.href);
    const title = await phone.waitFor((d) => d.scenes.includes('AdMob'));
    assert.equal(title.session.EigoF, false, 'a Japanese phone plays in Japanese');
    await phone.assertDrawn(shotsDir, 'phone-1-title');
    assert.deepEqual(phone.errors, []);
  });

  test('the title leads to the tutorial, which a tap closes', async () => {
    const tutorial = await phone.waitForTappable('Main', 'StartTuBtn');
    assert.deepEqual(tutorial.save, {}, 'a new player has no save');
    await phone.assertDrawn(shotsDir, 'phone-2-tutorial');
    await phone.tapWhenReady('Main', 'StartTuBtn');
    const encounter = await phone.waitFor(
      (d) => d.save.StartTuF === true && !d.objects.Main.StartTuBtn?.shown);
    assert.equal(encounter.session.PageInt, 1);
    await phone.assertDrawn(shotsDir, 'phone-3-encounter');
  });

  test('touching the commands plays the battle to its end', async () => {
    const { end, used } = await playBattleToItsEnd(phone, 'phone-4');
    battleEnd = end;
    assert.ok(used.size >= 2, `only ${[...used]} were touched`);
    assert.ok(end.session.Lv > 1, 'the battle pays out its levels');
    assert.equal(end.save.Lv, end.session.Lv);
    assert.equal(end.save.StatusInt, end.session.StatusInt);
    await phone.assertDrawn(shotsDir, 'phone-5-battle-end');
    assert.deepEqual(phone.errors, []);
  });

  test('the first battle end asks for a review; four stars are thanked and it closes', async () => {
    const asked = await reviewAfterAnyAd(phone, 'ReviewStar4Btn');
    assert.equal(asked.save.ReviewInt, 1, 'asked once per install');
    await phone.assertDrawn(shotsDir, 'phone-6-review');
    await phone.tapWhenReady('ReviewDialog', 'ReviewStar4Btn');
    const rated = await phone.waitFor((d) => d.objects.ReviewDialog?.ReviewThanks?.shown);
    const filled = [1, 2, 3, 4, 5].map(
      (star) => rated.objects.ReviewDialog[`ReviewStar${star}Full`].shown);
    assert.deepEqual(filled, [true, true, true, true, false]);
    await phone.assertDrawn(shotsDir, 'phone-7-review-thanks');
    await phone.waitFor((d) => !d.scenes.includes('ReviewDialog'));
    // Some battle ends show the house ad: its close button dismisses it.
    const shown = await phone.dump();
    if (shown.scenes.includes('HouseAd')) {
      await phone.tapWhenReady('HouseAd', 'HouseAdCloseBtn');
      await phone.waitFor((d) => !d.scenes.includes('HouseAd'));
    }
    const back = await phone.waitFor((d) => d.scenes.join() === 'Main');
    assert.equal(back.session.PageInt, 9);
  });

  describe('the ranking, on a ranking server of our own', { skip: noServer }, () => {
    let score;
    // The name the board shows: typed on the phone's keyboard, or the
    // game's own for a score sent without one.
    let name = '名無し';

    test('the battle end page opens the board with the score', async () => {
      await phone.tapWhenReady('Main', 'RankObj');
      const board = await phone.waitFor((d) => solmeaTappable(d, 'Ranking', 'SendBtn'));
      score = board.objects.Ranking.ScoreTxt.text;
      // The battle's total, rounded to a whole number with thousands marked.
      assert.match(score, /^\d{1,3}(,\d{3})*$/);
      assert.ok(Math.abs(Number(score.replaceAll(',', '')) - battleEnd.session.SumDamage) <= 0.5,
        `${score} for a total of ${battleEnd.session.SumDamage}`);
      assert.equal(board.objects.Ranking.NotFoundNode?.shown, true, 'a new server has no records');
      await phone.assertDrawn(shotsDir, 'phone-8-ranking');
    });

    const typing = 'a name typed into the page\'s text field shows in the game\'s';
    test(typing, async () => {
      await phone.tapWhenReady('Ranking', 'NameInput');
      const field = phone.page.locator('#solmea-text-field');
      await field.waitFor({ state: 'visible', ...patience });
      name = 'ミオナ';
      await field.fill(name);
      const typed = await phone.waitFor((d, n) => d.objects.Ranking.NameInput.text === n, name);
      assert.equal(typed.objects.Ranking.NameInput.text, name);
      await phone.assertDrawn(shotsDir, 'phone-9-ranking-name');
    });

    test('the send button sends the score, and the board shows it', async () => {
      await phone.tapWhenReady('Ranking', 'SendBtn');
      const sent = await phone.waitFor(
        (d, s) => d.objects.Ranking?.HighScoreTxt?.text === s && d.objects.Ranking.NameText, score);
      const row = sent.objects.Ranking;
      assert.deepEqual([row.NoText.text, row.NameText.text, row.ScoreText.text],
        ['1', name, score]);
      assert.equal(row.SendBtn.enabled, false);
      // Kept for the server's origin alone (src/ranking/RecordIdKey.h).
      const id = sent.prefs[`board_HiScore_objectId@${new URL(ranking.url).origin}`];
      assert.match(id, /^[0-9a-f]{32}$/);
      await phone.assertDrawn(shotsDir, 'phone-10-ranking-sent');
      // The server holds the record under the id the game keeps.
      const answer = await fetch(`${ranking.url}/v1/classes/HiScore/objects/${id}`);
      assert.equal(answer.status, 200);
      const record = await answer.json();
      assert.deepEqual([record.name, record.score], [name, battleEnd.session.SumDamage]);
      await phone.tapWhenReady('Ranking', 'CloseBtn');
      const closed = await phone.waitFor((d) => d.scenes.join() === 'Main');
      assert.equal(closed.session.PageInt, 9);
      assert.deepEqual(phone.errors, []);
    });
  });

  test('the status screen takes the new points by touch', async () => {
    const start = await phone.tapWhenReady('Main', 'StatusBtn');
    const points = start.session.StatusInt;
    assert.ok(points >= 5, `${points} points to assign`);
    assert.equal(start.save.StatusInt, points);
    const screen = await phone.waitFor((d) => solmeaTappable(d, 'Main', 'StatusSTRBtn'));
    await phone.assertDrawn(shotsDir, 'phone-11-status');
    // One step of 5 to each of the stats in turn, until the points run out;
    // the screen shows each statistic as it is saved.
    const stats = ['STR', 'HP', 'AGI', 'LUC', 'STM'];
    const shown = (d, stat) => Number(d.objects.Main[`${stat}Txt2`].text.replace(`${stat}:`, ''));
    let state = screen;
    for (let step = 0; state.session.StatusInt >= 5; step += 1) {
      const stat = stats[step % stats.length];
      const [left, value] = [state.session.StatusInt, shown(state, stat)];
      const label = `${stat}Txt2`;
      await phone.tapWhenReady('Main', `Status${stat}Btn`);
      state = await phone.waitFor(
        (d, [l, name, text]) => d.session.StatusInt !== l && d.objects.Main[name].text !== text,
        [left, label, state.objects.Main[label].text]);
      assert.deepEqual([state.session.StatusInt, shown(state, stat)], [left - 5, value + 5],
        `a tap on ${stat}'s button`);
      assert.equal(state.save[stat], value + 5);
    }
    assert.equal(state.save.StatusInt, points % 5);
    await phone.assertDrawn(shotsDir, 'phone-12-status-assigned');
    await phone.tapWhenReady('Main', 'StatusBackBtn');
    await phone.waitFor((d) => !d.objects.Main.StatusObj?.shown);
  });

  test('the gallery opens from the option panel, locked until a stage is cleared', async () => {
    await phone.tapWhenReady('Main', 'OptionBtn');
    await phone.tapWhenReady('Main', 'GalleryBtn');
    const gallery = await phone.waitFor((d) => solmeaTappable(d, 'Gallary', 'GallaryBackBtn'));
    const cleared = gallery.save.ClearInt || 0;
    // Entry N is under its lock cover KyaraNN until stage N is cleared.
    const entries = [...Array(10).keys()];
    const locked = entries.map(
      (i) => gallery.objects.Gallary[`Kyara${String(i + 1).padStart(2, '0')}`].shown);
    assert.deepEqual(locked, entries.map((i) => i >= cleared));
    await phone.assertDrawn(shotsDir, 'phone-13-gallery');
    // The first entry: its picture once the first stage is cleared, else
    // its lock cover takes the tap.
    const answer = await phone.tapForAnswer(gallery, 'Gallary', 'GallaryBtn01Obj');
    assert.deepEqual(answer.lastTap.took,
      { scene: 'Gallary', object: cleared >= 1 ? 'GallaryBtn01Obj' : 'Kyara01' });
    if (cleared >= 1) {
      await phone.waitFor((d) => d.objects.Gallary.KyaraMode?.shown);
      await phone.assertDrawn(shotsDir, 'phone-14-gallery-picture');
      await phone.tapWhenReady('Gallary', 'KyaraBackBtn');
    }
    const still = await phone.dump();
    assert.equal(still.objects.Gallary.KyaraMode?.shown ?? false, false);
    await phone.tapWhenReady('Gallary', 'GallaryBackBtn');
    beforeReload = await phone.waitFor(
      (d) => !d.scenes.includes('Gallary') && d.scenes.includes('Main'));
    assert.deepEqual(phone.errors, []);
  });

  test('no button of the session lay under a banner', async () => {
    assert.deepEqual([...phone.underBanners], [], 'buttons a banner covered in part');
  });

  test('a reload keeps the save: level, points, stage and the ranking record', async () => {
    await phone.page.waitForFunction(() => !Module.saveStoring(), null, patience);
    await phone.page.reload();
    const reloaded = await phone.waitFor((d) => d.scenes.includes('Main'));
    assert.deepEqual(reloaded.save, beforeReload.save);
    assert.deepEqual(reloaded.prefs, beforeReload.prefs);
    const keys = ['Lv', 'StatusInt', 'TekiInt', 'HP', 'STM', 'STR', 'AGI', 'LUC'];
    const kept = (d) => keys.map((key) => [key, d.session[key]]);
    assert.deepEqual(kept(reloaded), kept(beforeReload));
    // The finished tutorial stays finished: the battle scene opens on a battle.
    const battle = await phone.waitFor((d) => canContinue(d) || choosable(d)?.length);
    assert.ok(!battle.objects.Main.StartTuBtn?.shown);
    await phone.assertDrawn(shotsDir, 'phone-15-reloaded');
    assert.deepEqual(phone.errors, []);
  });
});

describe('a shorter first session on a phone, in English', () => {
  const test = sessionSteps(nodeTest);
  let phone;

  before(async () => {
    phone = await openPhone(browser, { locale: 'en-US', initScripts: [helpers] });
  });

  after(async () => {
    await phone?.close();
  });

  test('an English phone gets the game in English, through the tutorial', async () => {
    await phone.page.goto(server.url);
    const tutorial = await phone.waitForTappable('Main', 'StartTuBtn');
    assert.equal(tutorial.session.EigoF, true);
    await phone.assertDrawn(shotsDir, 'phone-en-1-tutorial');
    await phone.tapWhenReady('Main', 'StartTuBtn');
    await phone.waitFor((d) => d.save.StartTuF === true && !d.objects.Main.StartTuBtn?.shown);
  });

  test('the battle played by touch ends in English, and the review can wait', async () => {
    const { end } = await playBattleToItsEnd(phone, 'phone-en-2');
    assert.match(end.objects.Main.MainTxtE.text, /[A-Za-z]/);
    assert.equal(end.objects.Main.MainTxt.text, '');
    const asked = await reviewAfterAnyAd(phone, 'ReviewNotNowBtn');
    await phone.assertDrawn(shotsDir, 'phone-en-3-review');
    await phone.tapWhenReady('ReviewDialog', 'ReviewNotNowBtn');
    await phone.waitFor((d) => !d.scenes.includes('ReviewDialog'));
    await phone.assertDrawn(shotsDir, 'phone-en-4-battle-end');
    assert.deepEqual(phone.errors, []);
  });
});
