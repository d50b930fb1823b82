// A transfer code on phones: one browser context plays a battle, sends its
// score to the board and makes a code; a fresh context (a new phone, with
// nothing stored) restores the whole save and the board record with it,
// and its next send updates that same record. A wrong password is refused,
// a spent code is refused, and five wrong tries lock a code even for its
// right password. Every step taps where the running game's dump shows its
// target and waits for the game's answer.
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
  noRankingServer, openPhone, patience, sessionSteps, startRankingServer,
  tappable: solmeaTappable,
} = require('./phone.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');

const noServer = noRankingServer();

let site;
let ranking;
let browser;

before(async () => {
  if (noServer) return;
  site = await serve(buildDir);
  ranking = await startRankingServer({ origin: new URL(site.url).origin });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await ranking?.close();
  await site?.close();
});

// The key the game keeps the ranking server's record id under: one per
// server origin (src/ranking/RecordIdKey.h).
const recordKey = () => `board_HiScore_objectId@${new URL(ranking.url).origin}`;

// A new phone with the game open, past its tutorial, on the battle.
async function newPhone() {
  const phone = await openPhone(browser, { locale: 'ja-JP' });
  const address = new URL(site.url);
  address.searchParams.set('ranking', ranking.url);
  await phone.page.goto(address.href);
  await phone.tapWhenReady('Main', 'StartTuBtn');
  await phone.waitFor((d) => d.save.StartTuF === true && !d.objects.Main.StartTuBtn?.shown);
  return phone;
}

// Plays the battle to its end page with the attack command and the
// continue control, then closes what the first end brings (the review
// request, a house ad) until the battle scene is alone again.
async function playBattle(phone) {
  for (let taps = 0; ; taps += 1) {
    assert.ok(taps < 400, 'the battle did not end');
    const state = await phone.waitFor((d) => d.session.PageInt === 9 ||
      (d.scenes.length === 1 && (solmeaTappable(d, 'Main', 'AttackBtn') || solmeaTappable(d, 'Main', 'BTN'))));
    if (state.session.PageInt === 9) break;
    const button = solmeaTappable(state, 'Main', 'AttackBtn') && state.session.PageInt === 2 ? 'AttackBtn' : 'BTN';
    const answer = await phone.tapForAnswer(state, 'Main', button);
    if (!reached(answer, 'Main', button)) await untilUncovered(phone.page, answer);
  }
  // The first battle end always asks for a review, a moment after the page
  // comes (or once a house ad that came first is closed).
  let reviewed = false;
  for (;;) {
    const state = await phone.waitFor((d, done) => solmeaTappable(d, 'ReviewDialog', 'ReviewNotNowBtn') ||
      solmeaTappable(d, 'HouseAd', 'HouseAdCloseBtn') ||
      (done && d.scenes.join() === 'Main' && solmeaTappable(d, 'Main', 'OptionBtn')), reviewed);
    const [scene, button] = state.scenes.includes('HouseAd') ? ['HouseAd', 'HouseAdCloseBtn']
      : state.scenes.includes('ReviewDialog') ? ['ReviewDialog', 'ReviewNotNowBtn'] : [];
    if (!scene) return state;
    await phone.tapWhenReady(scene, button);
    await phone.waitFor((d, s) => !d.scenes.includes(s), scene);
    reviewed = reviewed || scene === 'ReviewDialog';
  }
}

// Sends the battle's score under that name: from the battle end page's
// board, else from the option menu's.
async function sendScore(phone, name) {
  const state = await phone.dump();
  if (state.session.PageInt === 9) {
    await phone.tapWhenReady('Main', 'RankObj');
  } else {
    await phone.tapWhenReady('Main', 'OptionBtn');
    await phone.tapWhenReady('Main', 'RankingBtn');
  }
  await phone.tapWhenReady('Ranking', 'NameInput');
  const field = phone.page.locator('#solmea-text-field');
  await field.fill(name);
  await phone.waitFor((d, n) => d.objects.Ranking.NameInput.text === n, name);
  await phone.tapWhenReady('Ranking', 'SendBtn');
  const sent = await phone.waitFor(
    (d, k) => /^[0-9a-f]{32}$/.test(d.prefs[k] || '') && !d.objects.Ranking.SendBtn.enabled &&
      d.objects.Ranking.NameText, recordKey());
  await phone.tapWhenReady('Ranking', 'CloseBtn');
  await phone.waitFor((d) => d.scenes.join() === 'Main');
  return sent;
}

// Opens the transfer panel from the option menu.
async function openTransfer(phone) {
  const state = await phone.dump();
  if (!state.objects.Main.OptionObj?.shown) await phone.tapWhenReady('Main', 'OptionBtn');
  await phone.tapWhenReady('Main', 'TransferBtn');
  return phone.waitForTappable('Transfer', 'TransferMakeBtn');
}

// Types into the panel's one field through the page's text field, then
// taps OK; resolves once the panel has moved on from what it showed.
async function enter(phone, text) {
  const before = await phone.waitForTappable('Transfer', 'TransferInput');
  const prompt = before.objects.Transfer.TransferPromptTxt.text;
  await phone.tapWhenReady('Transfer', 'TransferInput');
  await phone.page.locator('#solmea-text-field').fill(text);
  await phone.waitFor((d, t) => d.objects.Transfer.TransferInput.text === t, text);
  await phone.tapWhenReady('Transfer', 'TransferOkBtn');
  return phone.waitFor((d, p) => d.objects.Transfer.TransferCloseBtn.enabled !== false &&
    (!d.objects.Transfer.TransferInput?.shown || d.objects.Transfer.TransferPromptTxt.text !== p ||
     d.objects.Transfer.TransferMessageTxt.text !== ''), prompt);
}

async function makeCode(phone, password) {
  await phone.tapWhenReady('Transfer', 'TransferMakeBtn');
  const made = await enter(phone, password);
  const code = made.objects.Transfer.TransferCodeTxt.text;
  assert.match(code, /^[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}$/, JSON.stringify(made.objects.Transfer));
  assert.match(made.objects.Transfer.TransferMessageTxt.text, /30日間/);
  return code;
}

// A restore of code and password; resolves to the panel's answer.
async function restore(phone, code, password) {
  await phone.tapWhenReady('Transfer', 'TransferRestoreBtn');
  await enter(phone, code);
  return enter(phone, password);
}

const refusal = /引き継げませんでした/;

describe('a transfer code between two phones', { skip: noServer }, () => {
  const test = sessionSteps(nodeTest);
  let oldPhone;
  let phone;
  let played;
  let code;
  let recordId;

  after(async () => {
    await oldPhone?.close();
    await phone?.close();
  });

  test('the first phone plays a battle, sends its score and makes a code', async () => {
    oldPhone = await newPhone();
    await playBattle(oldPhone);
    const sent = await sendScore(oldPhone, 'ミオナ');
    recordId = sent.prefs[recordKey()];
    await openTransfer(oldPhone);
    code = await makeCode(oldPhone, 'みおな22');
    played = await oldPhone.dump();
    assert.ok(played.save.Lv > 1 && played.save.StatusInt > 0, JSON.stringify(played.save));
  });

  test('a fresh phone refuses a wrong password and then restores the whole save', async () => {
    phone = await newPhone();
    await openTransfer(phone);
    const wrong = await restore(phone, code, 'みおな23');
    assert.match(wrong.objects.Transfer.TransferMessageTxt.text, refusal);
    assert.deepEqual(wrong.save, { StartTuF: true }, 'a refusal changes nothing');
    // Typed as a player may: small letters and spaces.
    const restored = await restore(phone, code.toLowerCase().replaceAll('-', ' '), 'みおな22');
    assert.match(restored.objects.Transfer.TransferMessageTxt.text, /引き継ぎ完了/);
    assert.deepEqual(restored.save, played.save);
    assert.equal(restored.prefs[recordKey()], recordId);
    await phone.tapWhenReady('Transfer', 'TransferCloseBtn');
    const battle = await phone.waitFor((d) => d.scenes.join() === 'Main');
    assert.equal(battle.session.Lv, played.save.Lv);
  });

  test('the restored phone\'s next send updates the same record on the board', async () => {
    const sent = await sendScore(phone, 'ミオナ2');
    assert.equal(sent.prefs[recordKey()], recordId);
    const board = await (await fetch(`${ranking.url}/v1/classes/HiScore/objects?limit=100`)).json();
    assert.deepEqual(board.results.map((row) => row.name), ['ミオナ2']);
  });

  test('a spent code is refused, and five wrong tries lock a code', async () => {
    const third = await newPhone();
    try {
      await openTransfer(third);
      const spent = await restore(third, code, 'みおな22');
      assert.match(spent.objects.Transfer.TransferMessageTxt.text, refusal);
      const second = await makeCode(third, 'kagi');
      for (let i = 0; i < 5; i += 1) {
        const wrong = await restore(third, second, `wrong${i}`);
        assert.match(wrong.objects.Transfer.TransferMessageTxt.text, refusal);
      }
      const locked = await restore(third, second, 'kagi');
      assert.match(locked.objects.Transfer.TransferMessageTxt.text, refusal);
      assert.deepEqual(locked.save, { StartTuF: true });
    } finally {
      await third.close();
    }
  });
});
