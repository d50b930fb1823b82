// Debian's chromium under playwright-core, shared by the browser tests and
// the first-frame benchmark, and what they share: the waits on the running
// game, its answer to a tap, and the count of a screenshot's colours.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

// The browser: SOLMEA_CHROMIUM when set, else chromium found on PATH.
function chromiumPath(environment = process.env) {
  if (environment.SOLMEA_CHROMIUM) return environment.SOLMEA_CHROMIUM;
  for (const dir of (environment.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH; install Debian\'s chromium or set SOLMEA_CHROMIUM');
}

// Headless, WebGL through SwiftShader, which chromium leaves off unless
// asked on a machine without a GPU; extra flags after those.
function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      ...extraArgs],
  });
}

// Waits until the game running in the page has a dump that satisfies the
// predicate, a function of the dump and the value that runs in the page, and
// returns that dump. The predicate's source is written into the function
// the page runs: the page's Content-Security-Policy allows no eval.
async function waitForDump(page, predicate, value, options) {
  const inPage = new Function('value', `
    if (!window.Module || !Module.started) return false;
    const state = Module.solmeaDump();
    return state && (${predicate.toString()})(state, value) ? state : false;`);
  const handle = await page.waitForFunction(inPage, value, options);
  return handle.jsonValue();
}

// No limit of time: every wait ends on an answer of the game or the page,
// however slow the machine (tests/web/run.sh stops a run that hangs).
const patience = { timeout: 0 };

// Does `touch`, a tap on the page, and waits for the game's answer to it:
// the dump once the tap has landed (its lastTap says what took it, or that
// nothing did) and the scene the tap may have asked for has loaded.
async function answerTo(page, touch, options = patience) {
  const before = await page.evaluate(
    () => (window.Module?.started && Module.solmeaDump()?.lastTap?.count) || 0);
  await touch();
  return waitForDump(page, (d, n) => (d.lastTap?.count ?? 0) > n && !d.loading, before, options);
}

// Whether the tap a dump answered landed on that object of that scene.
const reached = (d, scene, name) =>
  d.lastTap?.took?.scene === scene && d.lastTap.took.object === name;

// After a tap that something else took: waits until that is no longer shown
// (the flash of a blow goes off, a dialog closes), so that the tap again is
// not taken by it too. A banner stays where it is, which fails the test.
function untilUncovered(page, answer, options = patience) {
  const took = answer.lastTap.took;
  if (!took) return answer;  // nothing took it: the finger came up elsewhere
  assert.ok(took.scene, `a banner took a tap meant for the game: ${JSON.stringify(took)}`);
  return waitForDump(page, (d, t) => !d.objects[t.scene]?.[t.object]?.shown, took, options);
}

// How many colours (to 4 bits a channel) a PNG screenshot holds and how much
// of it the commonest one covers, decoded by the page's browser.
function screenshotColours(page, png) {
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context2d = canvas.getContext('2d');
    context2d.drawImage(image, 0, 0);
    const pixels = context2d.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = ((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    return { colours: counts.size, commonest: Math.max(...counts.values()) / (pixels.length / 4) };
  }, png.toString('base64'));
}

module.exports = {
  answerTo, chromiumPath, launch, patience, reached, screenshotColours, untilUncovered, waitForDump,
};
