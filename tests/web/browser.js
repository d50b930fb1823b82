// Debian's chromium under playwright-core, shared by the browser tests and
// the first-frame benchmark, and what they share: the wait on the running
// game and the count of a screenshot's colours.
'use strict';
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

module.exports = { chromiumPath, launch, screenshotColours, waitForDump };
