// The page's frames on a phone and the page at rest, in Debian's headless
// chromium on an emulated phone (390 x 844 CSS pixels, 3 device pixels
// each, touch; tests/web/phone.js), a new player in each run:
//
// - frames: with the renderer's main thread slowed by the DevTools
//   protocol's CPU throttling (Emulation.setCPUThrottlingRate, 4x and 6x
//   by default, standing for mid-range phones), the longest main-thread
//   task (the trace's ThreadControllerImpl::RunTask on CrRendererMain,
//   which holds the frame's
//   own work) from each action to the game's answer and on while its
//   pictures arrive: the title's lead to the battle, the tutorial's close,
//   taps in battle, the status screen, the ranking and the gallery opened
//   and closed. A frame is at most that task plus the compositor's part.
//   The waits for the game's answers look at it on a timer of their own
//   (bench-phone.js), so that no look runs inside the game's frame.
// - rest (IDLE_SECONDS > 0, not throttled): a standing battle screen with
//   its sound suspended, for that long: the page's main-thread task time a
//   second (Performance.getMetrics' TaskDuration) and the renderers' CPU
//   (SystemInfo.getProcessInfo), against a blank page in the same browser.
//
// Reports; asserts nothing about speed.
//
// usage: node bench/web/frames.js BUILD_WEB_DIR [RUNS [IDLE_SECONDS [RATES]]]
//        (defaults 3 runs, 30 s, rates "4,6"; RATES is a comma list)
'use strict';
const path = require('node:path');
const { serve } = require('../../tests/web/static-server.js');
const { launch, reached } = require('../../tests/web/browser.js');
const { openBenchPhone: openPhone } = require('./bench-phone.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 3);
const idleSeconds = Number(process.argv[4] ?? 30);
const rates = (process.argv[5] || '4,6').split(',').map(Number);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// After the game's answer, the pictures that were not ready are drawn a
// frame or two later: the window goes on for this long (real time).
const settleMs = 600;
// Tasks (ThreadControllerImpl::RunTask) are in "toplevel", the marks in
// "blink.user_timing".
const traceCategories = ['toplevel', 'blink.user_timing', '__metadata'];

// The longest main-thread task of the page's renderer between each pair of
// marks "NAME:start" and "NAME:end", in milliseconds.
function longestTasks(traceEvents) {
  const mains = new Set(traceEvents
    .filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const tasks = traceEvents.filter(
    (e) => e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && mains.has(`${e.pid}:${e.tid}`));
  const marks = new Map();
  for (const e of traceEvents) {
    if (!e.cat?.includes('blink.user_timing')) continue;
    const match = /^solmea-bench:(.+):(start|end)$/.exec(e.name);
    if (!match) continue;
    const window = marks.get(match[1]) || {};
    window[match[2]] = e.ts;
    marks.set(match[1], window);
  }
  const result = {};
  for (const [name, { start, end }] of marks) {
    if (start === undefined || end === undefined) continue;
    const inside = tasks.filter((t) => t.ts + t.dur >= start && t.ts <= end);
    result[name] = Math.max(0, ...inside.map((t) => t.dur / 1000));
  }
  return result;
}

const mark = (page, name) => page.evaluate((n) => performance.mark(n), `solmea-bench:${name}`);

// Runs the action inside a window of that name, which ends once the
// game's answer has come and its pictures have had time to arrive.
async function measured(page, name, action) {
  if (process.env.SOLMEA_BENCH_VERBOSE) console.error(`  ${name}`);
  await mark(page, `${name}:start`);
  const answer = await action();
  await sleep(settleMs);
  await mark(page, `${name}:end`);
  return answer;
}

// Taps the continue control or a command until `count` taps have moved the
// battle on, each in a window of its own.
async function battleTaps(phone, count) {
  for (let tap = 1; tap <= count;) {
    const state = await phone.waitFor((d) =>
      (d.session.PageInt === 2 && d.scenes.length === 1 && solmeaTappable(d, 'Main', 'AttackBtn')) ||
      (solmeaTappable(d, 'Main', 'BTN') && !d.objects.Main.Kuro?.shown && !d.objects.Main.Kuro2?.shown));
    const button = solmeaTappableIn(state, 'AttackBtn') ? 'AttackBtn' : 'BTN';
    const answer = await measured(phone.page, `tap in battle ${tap}`,
      () => phone.tapForAnswer(state, 'Main', button));
    if (reached(answer, 'Main', button) && answer.lastTap.pressed) tap += 1;
  }
}

// Taps the continue control until the command page stands.
async function toCommandPage(phone) {
  for (;;) {
    const state = await phone.waitFor((d) =>
      (d.session.PageInt === 2 && d.scenes.length === 1 && solmeaTappable(d, 'Main', 'AttackBtn')) ||
      (solmeaTappable(d, 'Main', 'BTN') && !d.objects.Main.Kuro?.shown && !d.objects.Main.Kuro2?.shown));
    if (solmeaTappableIn(state, 'AttackBtn')) return;
    await phone.tapForAnswer(state, 'Main', 'BTN');
  }
}

function solmeaTappableIn(d, name) {
  const object = d.objects.Main?.[name];
  return Boolean(object && object.shown && object.enabled !== false && d.session.PageInt === 2);
}

// One new player's session: the scene loads and taps, measured.
async function session(browser, server, rate) {
  const phone = await openPhone(browser);
  const page = phone.page;
  page.on('crash', () => console.error('the page crashed'));
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await browser.startTracing(page, { categories: traceCategories });
  try {
    await page.goto(server.url);
    await phone.waitFor((d) => d.scenes.includes('AdMob'));
    await measured(page, 'title to battle', () => phone.waitForTappable('Main', 'StartTuBtn'));
    await measured(page, 'tutorial close', () => phone.tapWhenReady('Main', 'StartTuBtn'));
    await battleTaps(phone, 4);
    await toCommandPage(phone);
    await measured(page, 'status open', () => phone.tapWhenReady('Main', 'StatusBtn'));
    await measured(page, 'status close', () => phone.tapWhenReady('Main', 'StatusBackBtn'));
    await phone.tapWhenReady('Main', 'OptionBtn');
    await measured(page, 'ranking open', async () => {
      await phone.tapWhenReady('Main', 'RankingBtn');
      return phone.waitFor((d) => solmeaTappable(d, 'Ranking', 'CloseBtn'));
    });
    await measured(page, 'ranking close', () => phone.tapWhenReady('Ranking', 'CloseBtn'));
    // The option panel may still be open under the board.
    const back = await phone.waitFor((d) => !d.scenes.includes('Ranking'));
    if (!solmeaTappableIn(back, 'GalleryBtn')) await phone.tapWhenReady('Main', 'OptionBtn');
    await measured(page, 'gallery open', async () => {
      await phone.tapWhenReady('Main', 'GalleryBtn');
      return phone.waitFor((d) => solmeaTappable(d, 'Gallary', 'GallaryBackBtn'));
    });
    await measured(page, 'gallery close', () => phone.tapWhenReady('Gallary', 'GallaryBackBtn'));
  } catch (error) {
    error.message += `\nthe game was at: ${await phone.describe().catch((e) => e.message)}`;
    await browser.stopTracing().catch(() => null);
    await phone.close().catch(() => null);
    throw error;
  }
  const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
  await phone.close();
  return longestTasks(trace.traceEvents || trace);
}

// CPU seconds of every renderer of the browser.
async function rendererSeconds(browserSession) {
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}

// A page left standing for idleSeconds: its main-thread task time a second
// and the renderers' share of a core.
async function standing(page, browserSession) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const [tasks0, cpu0] = [await taskSeconds(), await rendererSeconds(browserSession)];
  await sleep(idleSeconds * 1000);
  const [tasks1, cpu1] = [await taskSeconds(), await rendererSeconds(browserSession)];
  return { taskMsPerSecond: ((tasks1 - tasks0) * 1000) / idleSeconds,
    rendererPercent: ((cpu1 - cpu0) * 100) / idleSeconds };
}

async function rest(browser, server) {
  const browserSession = await browser.newBrowserCDPSession();
  const blank = await browser.newContext();
  const blankPage = await blank.newPage();
  await blankPage.setContent('<!doctype html><title>blank</title>');
  const blankFigures = await standing(blankPage, browserSession);
  await blank.close();

  const phone = await openPhone(browser);
  await phone.page.goto(server.url);
  await phone.tapWhenReady('Main', 'StartTuBtn');
  // The command page, with nothing moving and no sound.
  await toCommandPage(phone);
  await phone.page.evaluate(() => Module.SDL2?.audioContext?.suspend());
  await sleep(2000);
  const gameFigures = await standing(phone.page, browserSession);
  await phone.close();
  return { blankFigures, gameFigures };
}

(async () => {
  const server = await serve(buildDir);
  const browser = await launch();
  try {
    for (const rate of rates) {
      const sessions = [];
      for (let run = 0; run < runs; run += 1) sessions.push(await session(browser, server, rate));
      const names = Object.keys(sessions[0]);
      console.log(`-- ${rate}x CPU (Emulation.setCPUThrottlingRate), longest main-thread task, ` +
        `median of ${runs} (min-max)`);
      for (const name of names) {
        const values = sessions.map((s) => s[name]).filter((v) => v !== undefined);
        console.log(`${name.padEnd(18)} ${median(values).toFixed(1).padStart(7)} ms ` +
          `(${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)})`);
      }
      const taps = sessions.flatMap((s) => names.filter((n) => n.startsWith('tap')).map((n) => s[n]));
      const loads = sessions.flatMap((s) => names.filter((n) => !n.startsWith('tap')).map((n) => s[n]));
      console.log(`taps in battle: longest ${Math.max(...taps).toFixed(1)} ms; ` +
        `scene loads: longest ${Math.max(...loads).toFixed(1)} ms`);
    }
    if (idleSeconds > 0) {
      const { blankFigures, gameFigures } = await rest(browser, server);
      console.log(`-- at rest for ${idleSeconds} s, no throttling`);
      for (const [name, f] of [['blank page', blankFigures], ['battle screen', gameFigures]])
        console.log(`${name.padEnd(14)} main-thread tasks ${f.taskMsPerSecond.toFixed(2)} ms/s, ` +
          `renderer CPU ${f.rendererPercent.toFixed(2)} %`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
