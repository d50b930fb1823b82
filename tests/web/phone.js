// The browser tests' phone: a context emulating a phone of 390 x 844 CSS
// pixels at three device pixels each, with touch; taps where the running
// game's dump shows an object, each answered by the game, waits for states
// of the game (never for a guessed time), screenshots that must show the
// game drawn, and a local ranking server for the page to send to.
'use strict';
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const {
  answerTo, patience, reached, screenshotColours, untilUncovered, waitForDump,
} = require('./browser.js');

const root = path.resolve(__dirname, '../..');
// The reference layout the dump's rects are in.
const reference = { width: 1080, height: 1920 };
const phoneDevice = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};

// The object of that scene when a tap would reach it: shown, and not a
// button held back.
function tappable(d, scene, name) {
  const object = d.objects[scene]?.[name];
  return object && object.shown && object.enabled !== false ? object : null;
}

// Where a reference point lies on the page, given the canvas's box on the
// page and the size of its drawing buffer. The game keeps its 9:16 area
// whole and centred in the buffer (bars at the sides or above and below),
// and the buffer is shown stretched over the canvas's box: a page that
// letterboxes the canvas itself, or one that only fills the window with it,
// both map right.
function pagePoint({ box, buffer }, x, y) {
  const scale = Math.min(buffer.width / reference.width, buffer.height / reference.height);
  const left = (buffer.width - reference.width * scale) / 2;
  const top = (buffer.height - reference.height * scale) / 2;
  return {
    x: box.x + ((left + x * scale) * box.width) / buffer.width,
    y: box.y + ((top + y * scale) * box.height) / buffer.height,
  };
}

// The reference point a tap aims at: the middle of the rect once the
// banners' strips over it are cut off (cut: whether any was), or the middle
// of the whole rect when banners cover all of it, so that the tap shows the
// fault.
function aim([x, y, width, height], banners) {
  let top = y;
  let bottom = y + height;
  for (const { position, rect } of banners) {
    const [, bannerY, , bannerHeight] = rect;
    if (position === 'top') top = Math.max(top, bannerY + bannerHeight);
    if (position === 'bottom') bottom = Math.min(bottom, bannerY);
  }
  const cut = top !== y || bottom !== y + height;
  const middle = top < bottom ? (top + bottom) / 2 : y + height / 2;
  return { x: x + width / 2, y: middle, cut };
}

// A phone's page in a new context of the browser, in the given language;
// initScripts run in the page before its own scripts; `device` names
// another phone's viewport and pixel ratio.
async function openPhone(browser, { locale = 'ja-JP', initScripts = [], device = {} } = {}) {
  const context = await browser.newContext({ ...phoneDevice, ...device, locale });
  await context.addInitScript(`window.solmeaTappable = ${tappable};`);
  for (const script of initScripts) await context.addInitScript(script);
  const page = await context.newPage();
  return new Phone(context, page);
}

class Phone {
  constructor(context, page) {
    this.context = context;
    this.page = page;
    // What went wrong in the page: uncaught errors, console errors, the
    // game's error lines and failed saves (which it writes as warnings),
    // and answers of 400 and above. The browser's own request for
    // /favicon.ico, which the page does not name, is not the game's.
    this.errors = [];
    this.underBanners = new Set();
    page.on('pageerror', (error) => this.errors.push(`uncaught: ${error.message}`));
    page.on('console', (message) => {
      const text = message.text();
      if (message.location().url.endsWith('/favicon.ico')) return;
      if (message.type() === 'error' || /^(\[error\]|save: )/.test(text))
        this.errors.push(`console ${message.type()}: ${text}`);
    });
    // A link the game opens is a tap that went where it should not.
    context.on('page', (opened) => this.errors.push(`a link opened: ${opened.url()}`));
    page.on('response', (response) => {
      if (response.status() >= 400) this.errors.push(`${response.status()} ${response.url()}`);
    });
  }

  close() {
    return this.context.close();
  }

  dump() {
    return this.page.evaluate(() => Module.solmeaDump());
  }

  // Waits until the running game's dump satisfies the predicate, a function
  // of the dump and the given value that runs in the page (where
  // solmeaTappable is at hand), and returns that dump.
  // On a time-out the error tells where the game was instead.
  async waitFor(predicate, value = null, options = patience) {
    try {
      return await this.waitForState(predicate, value, options);
    } catch (error) {
      if (error.name !== 'TimeoutError') throw error;
      error.message += `\nthe game was at: ${await this.describe().catch((e) => e.message)}`;
      throw error;
    }
  }

  waitForState(predicate, value, options) {
    return waitForDump(this.page, predicate, value, options);
  }

  // The scenes, the battle's page and what a tap would reach, in short.
  async describe() {
    const d = await this.dump();
    if (!d) return 'no game running';
    const reachable = Object.entries(d.objects).flatMap(([scene, objects]) =>
      Object.keys(objects)
        .filter((name) => 'enabled' in objects[name] && tappable(d, scene, name))
        .map((name) => `${scene}.${name}`));
    return `scenes ${d.scenes.join(', ')}; page ${d.session.PageInt}; ` +
      `tappable ${reachable.join(', ')}`;
  }

  // Waits until that object of the scene would take a tap, and returns the dump.
  waitForTappable(scene, name) {
    return this.waitFor((d, [s, n]) => solmeaTappable(d, s, n), [scene, name]);
  }

  // The page point of a reference point, through the canvas as it lies now.
  async pointAt(x, y) {
    const layout = await this.page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const { x, y, width, height } = canvas.getBoundingClientRect();
      const buffer = { width: canvas.width, height: canvas.height };
      return { box: { x, y, width, height }, buffer };
    });
    return pagePoint(layout, x, y);
  }

  // A finger's tap on the middle of what shows of that object in the dump:
  // the banners are drawn over the game, so the part under one is left out,
  // as a player would aim at what is on the screen. The objects a banner
  // covered in part are kept in underBanners.
  async tap(state, scene, name) {
    const object = state.objects[scene]?.[name];
    assert.ok(object, `no ${scene}.${name} in the game`);
    const { x, y, cut } = aim(object.rect, state.banners || []);
    if (cut) this.underBanners.add(`${scene}.${name}`);
    const point = await this.pointAt(x, y);
    await this.page.touchscreen.tap(point.x, point.y);
  }

  // Taps that object as tap does and returns the game's answer to the tap
  // (see answerTo in browser.js).
  tapForAnswer(state, scene, name) {
    return answerTo(this.page, () => this.tap(state, scene, name));
  }

  // Waits for the object to take a tap and taps it until the tap reaches
  // it: something may lie over it for a moment, as the flash of a blow
  // does. Returns the game's answer to the tap that reached it.
  async tapWhenReady(scene, name) {
    for (let tries = 1; ; tries += 1) {
      const answer = await this.tapForAnswer(await this.waitForTappable(scene, name), scene, name);
      if (reached(answer, scene, name)) return answer;
      assert.ok(tries < 10, `taps on ${scene}.${name} went to ${JSON.stringify(answer.lastTap)}`);
      await untilUncovered(this.page, answer);
    }
  }

  // The canvas as a screenshot in CSS pixels, saved as NAME.png in dir; the
  // browser decodes it back to count its colours (to 4 bits a channel) and
  // how much of it the commonest one covers.
  async screenshot(dir, name) {
    const png = await this.page
      .locator('#canvas')
      .screenshot({ path: path.join(dir, `${name}.png`), scale: 'css' });
    return screenshotColours(this.page, png);
  }

  // A screenshot that must show the game drawn: at least 32 colours, and
  // none over 90 % of the canvas.
  async assertDrawn(dir, name) {
    const picture = await this.screenshot(dir, name);
    assert.ok(
      picture.colours >= 32 && picture.commonest < 0.9,
      `${name}: the canvas looks blank (${picture.colours} colours, the commonest on ` +
        `${Math.round(picture.commonest * 100)}%)`,
    );
  }
}

// The native ranking server: SOLMEA_RANKING_SERVER, else the one built in build/.
function rankingServerBinary(environment = process.env) {
  return environment.SOLMEA_RANKING_SERVER || path.join(root, 'build', 'solmea-ranking-server');
}

// A test's skip reason when there is no ranking server to start, else false.
function noRankingServer() {
  return fs.existsSync(rankingServerBinary())
    ? false
    : `no ranking server at ${rankingServerBinary()} ` +
      '(build the native tree or set SOLMEA_RANKING_SERVER)';
}

// Starts the ranking server on a loopback port (0: a free one) over a
// SQLite store, dir/ranking.db; resolves to { url, port, close }. origin
// names a page of another origin that may use it; webRoot, a site folder it
// serves beside the ranking, on its own origin. Without dir the store is in
// a new temporary folder, which close removes once the server has stopped;
// a given dir is kept, so a server started again over it finds the records.
async function startRankingServer({
  origin, webRoot, dir, port = 0, binary = rankingServerBinary(), extraArgs = [],
} = {}) {
  fs.accessSync(binary, fs.constants.X_OK);
  const ownDir = !dir;
  if (ownDir) dir = fs.mkdtempSync(path.join(os.tmpdir(), 'solmea-ranking-'));
  const logFile = path.join(dir, 'server.log');
  const log = fs.openSync(logFile, 'a');
  const args = ['--listen', `127.0.0.1:${port}`, '--db', `sqlite:${path.join(dir, 'ranking.db')}`,
    '--rate-limit', '0'];
  if (origin) args.push('--allow-origin', origin);
  if (webRoot) args.push('--web-root', webRoot);
  args.push(...extraArgs);
  const server = spawn(binary, args, { stdio: ['ignore', 'pipe', log] });
  fs.closeSync(log);
  const exited = new Promise((resolve) => server.once('exit', resolve));
  const logText = () => fs.readFileSync(logFile, 'utf8');
  const close = async () => {
    if (server.exitCode === null && server.signalCode === null) server.kill('SIGTERM');
    await exited;
    if (ownDir) fs.rmSync(dir, { recursive: true, force: true });
  };
  try {
    const listening = await new Promise((resolve, reject) => {
      server.once('error', reject);
      exited.then((code) => reject(new Error(`the ranking server ended (${code}): ${logText()}`)));
      readline.createInterface({ input: server.stdout }).on('line', (line) => {
        const match = /^listening on .*:(\d+)$/.exec(line);
        if (match) resolve(Number(match[1]));
      });
    });
    return { url: `http://127.0.0.1:${listening}`, port: listening, close };
  } catch (error) {
    await close();
    throw error;
  }
}

// Steps of one session, which build on each other: test(name, [options,]
// fn) as node:test's, but once a step fails the later ones are skipped
// instead of each waiting out its time-out on a game that is not where they
// expect.
function sessionSteps(test) {
  let failed = null;
  return (name, options, fn = options) => {
    const settings = typeof options === 'object' ? options : {};
    return test(name, settings, async (t) => {
      if (failed) return t.skip(`an earlier step failed: ${failed}`);
      try {
        return await fn(t);
      } catch (error) {
        failed = name;
        throw error;
      }
    });
  };
}

module.exports = {
  aim, noRankingServer, openPhone, pagePoint, patience, phoneDevice, rankingServerBinary, reference,
  sessionSteps, startRankingServer, tappable,
};
