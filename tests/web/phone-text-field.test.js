// The ranking's name field on a phone: the page's own HTML input lies over
// the game's field while it is shown, so that the first tap on it focuses
// the input within the tap (iOS opens the keyboard only then), which gives
// the game's field the keyboard; what is typed there, in
// Latin letters, Japanese and through an input method's composition, is the
// game's. The page is opened as a phone (390 x 844 at 3x, touch) and tapped
// by touch where the dump of the running game shows its objects.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { serve } = require('./static-server.js');
const { launch, patience, reached, untilUncovered, waitForDump } = require('./browser.js');
const { openPhone } = require('./phone.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');
const shotsDir = path.resolve(root, process.env.SOLMEA_WEB_SHOTS || path.join(buildDir, 'shots'));

let server;
let browser;
let phone;
let page;
let field;
const errors = [];

before(async () => {
  fs.mkdirSync(shotsDir, { recursive: true });
  server = await serve(buildDir);
  browser = await launch();
  // What the input's focus and the tap's events were, in order: each of
  // the tap's events as its dispatch begins (the window's capture) and, for
  // touchend and click, whether the input was focused as it ends (the
  // window's bubbling listener, the dispatch's last stage).
  const tapLog = () => {
    const log = (window.tapLog = []);
    const focused = () => document.activeElement?.id === 'solmea-text-field';
    for (const type of ['touchstart', 'touchend', 'mousedown', 'mouseup', 'click'])
      window.addEventListener(type, () => log.push(`${type} begins`), true);
    for (const type of ['touchend', 'click'])
      window.addEventListener(type, () => log.push(`${type} ends ${focused() ? 'focused' : 'unfocused'}`));
    document.addEventListener('focus', (event) => {
      if (event.target.id === 'solmea-text-field') log.push('focus');
    }, true);
  };
  phone = await openPhone(browser, { locale: 'ja-JP', initScripts: [tapLog] });
  page = phone.page;
  page.on('pageerror', (error) => errors.push(error.message));
  field = page.locator('#solmea-text-field');
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Waits until the running game's dump satisfies the predicate, a function
// of the dump and the given value that runs in the page, and returns that
// dump.
const waitForGame = (predicate, value = null, options = patience) =>
  waitForDump(page, predicate, value, options);

const nameInput = () => waitForGame((d) => d.objects.Ranking?.NameInput);
const dumpedName = async () => (await nameInput()).objects.Ranking.NameInput;

// A reference rect as the page's CSS box.
async function pageRect([x, y, width, height]) {
  const from = await phone.pointAt(x, y);
  const to = await phone.pointAt(x + width, y + height);
  return { x: from.x, y: from.y, width: to.x - from.x, height: to.y - from.y };
}

// Taps the object of that scene once a tap would reach it until the game's
// answer satisfies `done` (a predicate as for waitForGame) or the tap
// pressed it, then waits for `done`: something may lie over the object for
// a moment and take the tap, and a button may be held back as it comes in.
async function tapUntil(scene, name, done) {
  for (let tries = 1; ; ++tries) {
    const state = await waitForGame(
      (d, [s, n]) => d.objects[s]?.[n]?.shown && d.objects[s][n].enabled !== false, [scene, name]);
    const answer = await phone.tapForAnswer(state, scene, name);
    if (done(answer)) return answer;
    if (reached(answer, scene, name) && answer.lastTap.pressed) return waitForGame(done);
    assert.ok(tries < 10, `taps on ${scene}.${name} went to ${JSON.stringify(answer.lastTap)}`);
    if (!reached(answer, scene, name)) await untilUncovered(page, answer);
  }
}

// The name field's input is up, focused, holding what the game's field holds.
async function assertFieldUp() {
  await waitForGame((d) => d.objects.Ranking?.NameInput?.focused === true);
  await field.waitFor({ state: 'visible', ...patience });
  await page.waitForFunction(() => document.activeElement?.id === 'solmea-text-field', null, patience);
  assert.equal(await field.inputValue(), (await dumpedName()).text);
}

// The input lies on the game's name field, within a pixel, once the page
// has laid it out after a resize.
async function assertOverTheField() {
  const rect = (await dumpedName()).rect;
  for (;;) {
    const want = await pageRect(rect);
    const box = await field.boundingBox();
    const misses = ['x', 'y', 'width', 'height'].filter((side) => Math.abs(box[side] - want[side]) >= 1);
    if (misses.length === 0) return;
    await page.waitForTimeout(50);
  }
}

// The game dropped the field's focus: the input is blurred and still lies
// over the field, which is still shown, for the next tap.
async function assertFieldDropped() {
  await waitForGame((d) => d.objects.Ranking?.NameInput?.shown && !d.objects.Ranking.NameInput.focused);
  await page.waitForFunction(() => document.activeElement?.id !== 'solmea-text-field', null, patience);
  await assertOverTheField();
}

// The field went with the board: so did the input.
async function assertFieldGone() {
  await field.waitFor({ state: 'hidden', ...patience });
  assert.equal(await field.evaluate((input) => getComputedStyle(input).display), 'none');
  assert.notEqual(await page.evaluate(() => document.activeElement?.id), 'solmea-text-field');
}

// One tap on the name field, as a player's: no second one if it is missed.
// The game's answer says the field took it.
async function tapTheName() {
  const state = await nameInput();
  const answer = await phone.tapForAnswer(state, 'Ranking', 'NameInput');
  assert.ok(reached(answer, 'Ranking', 'NameInput'), JSON.stringify(answer.lastTap));
}

// The page's element at the middle of the game's name field.
async function elementOnTheField() {
  const r = await pageRect((await dumpedName()).rect);
  return page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.id, [r.x + r.width / 2, r.y + r.height / 2]);
}

// The steps build on each other, as one player's visit to the board.
test('the ranking opens on a phone, through the options of the battle', async () => {
  await page.goto(server.url);
  await tapUntil('Main', 'StartTuBtn', (d) => d.objects.Main.OptionBtn?.shown);
  await tapUntil('Main', 'OptionBtn', (d) => d.objects.Main.RankingBtn?.shown);
  const state = await tapUntil('Main', 'RankingBtn', (d) => d.objects.Ranking?.NameInput?.shown);
  assert.equal(state.objects.Ranking.NameInput.text, '');
  assert.deepEqual(errors, []);
});

test('before any tap, the unseen input lies over the shown name field, unfocused', async () => {
  await assertOverTheField();
  assert.equal(await elementOnTheField(), 'solmea-text-field');
  assert.notEqual(await page.evaluate(() => document.activeElement?.id), 'solmea-text-field');
  assert.equal((await dumpedName()).focused, undefined);
  assert.equal(await field.evaluate((input) => getComputedStyle(input).opacity), '0');
});

test('one tap on the name field focuses the input within the tap, for a phone keyboard', async () => {
  await page.evaluate(() => { window.tapLog.length = 0; });
  await tapTheName();
  await assertFieldUp();
  const log = await page.evaluate(() => window.tapLog);
  const focus = log.indexOf('focus');
  assert.ok(log.indexOf('touchstart begins') === 0 && focus > 0, `focused by the tap: ${log}`);
  assert.ok(log.indexOf('click ends focused') > focus, `focused before the tap's click ended: ${log}`);
  assert.equal(log.filter((entry) => entry === 'focus').length, 1, `focused once: ${log}`);
  await assertOverTheField();
  // Turned on its side, the page moves the input with the game's picture.
  await page.setViewportSize({ width: 844, height: 390 });
  await assertOverTheField();
  await page.setViewportSize({ width: 390, height: 844 });
  await assertOverTheField();
  const looks = await field.evaluate((input) => ({
    enterkeyhint: input.getAttribute('enterkeyhint'),
    autocomplete: input.getAttribute('autocomplete'),
    autocapitalize: input.getAttribute('autocapitalize'),
    fontSize: parseFloat(getComputedStyle(input).fontSize),
  }));
  assert.deepEqual(looks, { enterkeyhint: 'send', autocomplete: 'off', autocapitalize: 'off', fontSize: 16 });
});

test('Japanese and Latin text typed in the input is the game\'s, and game keys stay typed', async () => {
  await field.fill('ミオナ');
  await waitForGame((d) => d.objects.Ranking.NameInput.text === 'ミオナ');
  // Space and digits are keys of the battle's buttons: here they only type.
  await field.press('End');
  await field.pressSequentially(' Mio 12');
  const state = await waitForGame((d) => d.objects.Ranking.NameInput.text === 'ミオナ Mio 12');
  assert.deepEqual(state.scenes, ['Main', 'Ranking']);
  assert.equal(state.objects.Ranking.NameInput.focused, true);
  // A deletion and a caret moved within the input are edits of the game's text too.
  await field.press('Backspace');
  await field.press('Home');
  await field.pressSequentially('ソ');
  await waitForGame((d) => d.objects.Ranking.NameInput.text === 'ソミオナ Mio 1');
});

test('the input method\'s composition shows in the game\'s field until it is committed', async () => {
  await field.fill('ミ');
  await waitForGame((d) => d.objects.Ranking.NameInput.text === 'ミ');
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text: 'おな', selectionStart: 2, selectionEnd: 2 });
  let state = await waitForGame((d) => d.objects.Ranking.NameInput.composition === 'おな');
  assert.equal(state.objects.Ranking.NameInput.text, 'ミ', 'the composition is not the text yet');
  await page.locator('canvas').screenshot({ path: path.join(shotsDir, 'phone-composing.png') });
  await cdp.send('Input.insertText', { text: 'オナ' });
  state = await waitForGame((d) => d.objects.Ranking.NameInput.text === 'ミオナ');
  assert.equal(state.objects.Ranking.NameInput.composition, undefined);
  assert.equal(await field.inputValue(), 'ミオナ');
  await cdp.detach();
});

test('the name keeps 32 characters, counted as the game counts them', async () => {
  const cases = [
    { typed: 'abcdefghij'.repeat(4), kept: 'abcdefghij'.repeat(3) + 'ab' },
    // Two UTF-16 units each: a limit in the page's units would keep 16.
    { typed: '😀'.repeat(40), kept: '😀'.repeat(32) },
    { typed: 'ソルメア'.repeat(10), kept: 'ソルメア'.repeat(8) },
  ];
  for (const { typed, kept } of cases) {
    await field.fill('');
    await field.pressSequentially(typed);
    await waitForGame((d, k) => d.objects.Ranking.NameInput.text === k, kept);
    assert.equal(await field.inputValue(), kept, 'the cut name goes back into the input');
  }
});

test('Enter sends the name, and the board shows it', async () => {
  await field.fill('ミオナ');
  await waitForGame((d) => d.objects.Ranking.NameInput.text === 'ミオナ');
  await field.press('Enter');
  await assertFieldDropped();
  const state = await waitForGame((d) =>
    Object.entries(d.objects.Ranking).some(([key, o]) => key.startsWith('NameText') && o.text === 'ミオナ'));
  assert.deepEqual(state.scenes, ['Main', 'Ranking']);
});

test('the keyboard closing leaves the text in the game; a tap elsewhere blurs the input, closing the board hides it', async () => {
  // Tapped once more, the field laid over by the blurred input takes the keyboard again.
  await tapTheName();
  await assertFieldUp();
  await field.fill('ソルメア');
  await field.evaluate((input) => input.blur());
  let state = await waitForGame((d) => d.objects.Ranking.NameInput.text === 'ソルメア');
  assert.equal(state.objects.Ranking.NameInput.focused, true);
  assert.ok(await field.isVisible(), 'the input stays over the field for the next tap');
  await tapUntil('Ranking', 'CaptionTxt', (d) => !d.objects.Ranking.NameInput.focused);
  await assertFieldDropped();
  state = await dumpedName();
  assert.equal(state.text, 'ソルメア');
  // Keys on the page reach the game again: Escape closes the board.
  await page.keyboard.press('Escape');
  await waitForGame((d) => !d.scenes.includes('Ranking'));
  await assertFieldGone();
  assert.deepEqual(errors, []);
});
