// The page in Debian's headless chromium, played as a player would: taps on
// the canvas where the dump of the running game shows the buttons, each
// answered by the game. Every step waits for a state of the game, never for
// a guessed time, and ends in a screenshot that must show the game drawn.
//
// usage: tests/web/run.sh [BUILD_WEB_DIR]   (SOLMEA_WEB_SHOTS: where the
// screenshots go, default BUILD_WEB_DIR/shots/)
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { serve } = require('./static-server.js');
const {
  answerTo, launch, patience, reached, screenshotColours, untilUncovered, waitForDump,
} = require('./browser.js');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.SOLMEA_WEB_BUILD || 'build-web');
const shotsDir = path.resolve(root, process.env.SOLMEA_WEB_SHOTS || path.join(buildDir, 'shots'));
// The reference layout is 1080 x 1920; a 540 x 960 window shows it whole at
// half size, so a reference point is twice the page's.
const viewport = { width: 540, height: 960 };

// Every node that feeds the speakers feeds an AnalyserNode too, whose
// loudest sample so far the page keeps in window.solmeaPeak.
function listenToTheSpeakers() {
  window.solmeaPeak = 0;
  const connect = AudioNode.prototype.connect;
  const analysers = new Map();
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      let analyser = analysers.get(target.context);
      if (!analyser) {
        analyser = target.context.createAnalyser();
        analyser.fftSize = 2048;
        analysers.set(target.context, analyser);
        const samples = new Float32Array(analyser.fftSize);
        setInterval(() => {
          analyser.getFloatTimeDomainData(samples);
          for (const sample of samples) window.solmeaPeak = Math.max(window.solmeaPeak, Math.abs(sample));
        }, 10);
      }
      connect.call(this, analyser);
    }
    return connect.call(this, target, ...rest);
  };
}

let server;
let browser;
let context;
let page;
const errors = [];

before(async () => {
  fs.mkdirSync(shotsDir, { recursive: true });
  server = await serve(buildDir);
  browser = await launch();
  // In Japanese, the game's first language, whatever the machine's.
  context = await browser.newContext({ viewport, hasTouch: true, isMobile: true, locale: 'ja-JP' });
  await context.addInitScript(listenToTheSpeakers);
  await context.addInitScript(pageHelpers);
  page = await context.newPage();
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('response', (response) => {
    if (response.status() >= 400) console.log(`# ${response.status()} ${response.url()}`);
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const dump = () => page.evaluate(() => Module.solmeaDump());

// Waits until the running game's dump satisfies the predicate, a function
// of the dump and the given value that runs in the page, and returns that
// dump.
const waitForGame = (predicate, value = null, options = patience) =>
  waitForDump(page, predicate, value, options);

// The battle scene's button of that name when a tap would reach it.
const tappable = (d, name) => {
  const object = d.objects.Main?.[name];
  return object && object.shown && object.enabled !== false ? object : null;
};
// The buttons the battle may offer, the commands first.
const battleButtons = ['AttackBtn', 'DefendBtn', 'EvadeBtn', 'SkillBtn', 'BTN'];
// The same helper in the page, for the predicates that run there.
const pageHelpers = `window.tappable = ${tappable};`;

function centre(object) {
  const [x, y, width, height] = object.rect;
  return { x: (x + width / 2) / 2, y: (y + height / 2) / 2 };
}

// The canvas as a screenshot, saved under the step's name; the browser
// decodes it back to count its colours (to 4 bits a channel) and how much
// of it the commonest one covers.
async function screenshot(name) {
  const png = await page.locator('canvas').screenshot({ path: path.join(shotsDir, `${name}.png`) });
  return screenshotColours(page, png);
}

async function assertDrawn(name) {
  const picture = await screenshot(name);
  assert.ok(
    picture.colours >= 32 && picture.commonest < 0.9,
    `${name}: the canvas looks blank (${picture.colours} colours, the commonest on ` +
      `${Math.round(picture.commonest * 100)}%)`,
  );
}

// The steps build on each other, as one player's first session.
test('the page loads and draws the title', async () => {
  await page.goto(server.url);
  await waitForGame((d) => d.scenes.includes('AdMob'));
  await assertDrawn('1-title');
  assert.deepEqual(errors, []);
});

test('the title leads to the tutorial, which a click closes', async () => {
  const state = await waitForGame((d) => d.objects.Main?.StartTuBtn?.shown);
  await assertDrawn('2-tutorial');
  const { x, y } = centre(state.objects.Main.StartTuBtn);
  const answer = await answerTo(page, () => page.mouse.click(x, y));
  assert.ok(reached(answer, 'Main', 'StartTuBtn'), JSON.stringify(answer.lastTap));
  const battle = await waitForGame((d) => d.save.StartTuF === true && !d.objects.Main?.StartTuBtn?.shown);
  assert.equal(battle.session.PageInt, 1);
  await assertDrawn('3-encounter');
});

test('taps on the canvas play a battle to its end, with sound', async () => {
  let state = await dump();
  let taps = 0;
  let attackDrawn = false;
  while (state.session.PageInt !== 9) {
    assert.ok(taps < 300, `the battle did not end after ${taps} taps (page ${state.session.PageInt})`);
    const name = battleButtons.find((candidate) => tappable(state, candidate));
    if (!name) {
      // Between pages, or the continue control still held back.
      state = await waitForGame(
        (d, names) => d.session.PageInt === 9 || names.some((n) => tappable(d, n)), battleButtons);
      continue;
    }
    const { x, y } = centre(tappable(state, name));
    state = await answerTo(page, () => page.touchscreen.tap(x, y));
    taps += 1;
    // A tap that something over the button took (the flash of a blow) is
    // tapped again once that has gone.
    if (!reached(state, 'Main', name)) state = await untilUncovered(page, state);
    if (name === 'AttackBtn' && !attackDrawn) {
      await assertDrawn('4-attack');
      attackDrawn = true;
    }
  }
  await assertDrawn('5-battle-end');
  const peak = await page.evaluate(() => window.solmeaPeak);
  console.log(`${taps} taps; the loudest sample that reached the analyser: ${peak.toFixed(3)}`);
  assert.ok(peak > 0.001, `no sound reached the analyser (loudest sample ${peak})`);
  assert.deepEqual(errors, []);
});

test('the save survives a reload', async () => {
  await page.waitForFunction(() => !Module.saveStoring(), null, patience);
  const saved = (await dump()).save;
  await page.reload();
  const reloaded = await waitForGame(() => true);
  assert.deepEqual(reloaded.save, saved);
  // The finished tutorial stays finished: the battle scene opens on a battle.
  const battle = await waitForGame((d) => tappable(d, 'BTN') || tappable(d, 'AttackBtn'));
  assert.ok(!battle.objects.Main.StartTuBtn?.shown);
  await assertDrawn('6-reloaded');
  assert.deepEqual(errors, []);
});
