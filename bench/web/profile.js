// Where the main thread's time goes on a tap in battle, the ranking's
// opening or the title's lead to the battle: a sampling profile through the
// DevTools protocol (Profiler), on the emulated phone of tests/web/phone.js
// with the CPU throttled (Emulation.setCPUThrottlingRate), from the action
// until the game's answer has come and its pictures have arrived; the
// functions with the most time of their own, then those with the most time
// under them (their callees' too). Function names need a build linked with
// --profiling-funcs (bench/web/profiling-build.sh; otherwise the
// WebAssembly's show as numbers).
//
// usage: node bench/web/profile.js BUILD_WEB_DIR [RATE [TIMES [ACTION [FOLDER]]]]
//        (4x, 3 times, ACTION "taps", "ranking", "ranking-rested" or "title"; a new player
//        for each time of the last two; FOLDER: each profile is written
//        there too, as a .cpuprofile that DevTools opens, with the longest
//        task's start and end in the profile's clock)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { serve } = require('../../tests/web/static-server.js');
const { launch } = require('../../tests/web/browser.js');
const { openBenchPhone: openPhone } = require('./bench-phone.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const rate = Number(process.argv[3] || 4);
const times = Number(process.argv[4] || 3);
const action = process.argv[5] || 'taps';
const keepIn = process.argv[6];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// After the game's answer, the pictures that were not ready arrive a frame
// or two later (real time).
const settleMs = 600;

const nameOf = ({ functionName, url }) =>
  `${functionName || '(anonymous)'} ${url ? path.basename(url) : ''}`.trim();

// The longest main-thread task of the page's renderer in a trace (the
// trace's ThreadControllerImpl::RunTask on CrRendererMain, as frames.js
// measures) after the page's mark of the action's start (before it, the
// profiler's own start): its start and end in the trace's microseconds.
const startMark = 'solmea-profile:start';
function longestTask(traceEvents) {
  const mains = new Set(traceEvents
    .filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const from = Math.max(...traceEvents.filter((e) => e.name === startMark).map((e) => e.ts));
  let longest = { start: 0, end: 0 };
  for (const e of traceEvents) {
    if (e.ph !== 'X' || e.name !== 'ThreadControllerImpl::RunTask' || !mains.has(`${e.pid}:${e.tid}`) ||
        e.ts < from)
      continue;
    if (e.dur > longest.end - longest.start) longest = { start: e.ts, end: e.ts + e.dur };
  }
  return longest;
}

// Self and total time by function, in milliseconds, of the samples of a
// Profiler profile that fall inside `within` (all when none): a sample
// counts for the function it is in (self) and once for every function on
// its stack (total). The profile's clock is the trace's.
function timesOf(profile, within) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const parents = new Map();
  for (const node of profile.nodes) for (const child of node.children || []) parents.set(child, node.id);
  const self = new Map();
  const total = new Map();
  let at = profile.startTime;
  for (let i = 0; i < profile.samples.length; i += 1) {
    at += profile.timeDeltas[i];
    if (i === 0 || (within && (at < within.start || at > within.end))) continue;
    const ms = profile.timeDeltas[i] / 1000;
    const node = byId.get(profile.samples[i]);
    const name = nameOf(node.callFrame);
    self.set(name, (self.get(name) || 0) + ms);
    if (name === '(idle)' || name === '(program)') continue;
    const seen = new Set();
    for (let id = node.id; id !== undefined; id = parents.get(id)) {
      const caller = nameOf(byId.get(id).callFrame);
      if (seen.has(caller) || caller === '(root)') continue;
      seen.add(caller);
      total.set(caller, (total.get(caller) || 0) + ms);
    }
  }
  return { self, total };
}

function add(into, from) {
  for (const [name, ms] of from) into.set(name, (into.get(name) || 0) + ms);
}

// Profiles the action, in the whole window and in its longest task.
async function profiled(browser, phone, cdp, totals, act) {
  await browser.startTracing(phone.page, { categories: ['toplevel', 'blink.user_timing', '__metadata'] });
  await cdp.send('Profiler.start');
  await phone.page.evaluate((name) => performance.mark(name), startMark);
  await act();
  await sleep(settleMs);
  const { profile } = await cdp.send('Profiler.stop');
  const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
  const task = longestTask(trace.traceEvents || trace);
  if (keepIn) {
    fs.mkdirSync(keepIn, { recursive: true });
    totals.kept = (totals.kept || 0) + 1;
    const name = path.join(keepIn, `${action}-${totals.kept}`);
    fs.writeFileSync(`${name}.cpuprofile`, JSON.stringify(profile));
    fs.writeFileSync(`${name}.longest-task.json`, JSON.stringify(task));
  }
  totals.longest.push((task.end - task.start) / 1000);
  for (const [into, within] of [[totals.window, null], [totals.task, task]]) {
    const { self, total } = timesOf(profile, within);
    add(into.self, self);
    add(into.total, total);
  }
}

async function throttledProfiler(phone) {
  const cdp = await phone.page.context().newCDPSession(phone.page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  return cdp;
}

async function profileTaps(browser, server, totals) {
  const phone = await openPhone(browser);
  await phone.page.goto(server.url);
  await phone.tapWhenReady('Main', 'StartTuBtn');
  const cdp = await throttledProfiler(phone);
  for (let tap = 0; tap < times; tap += 1) {
    const state = await phone.waitFor((d) =>
      (d.session.PageInt === 2 && solmeaTappable(d, 'Main', 'AttackBtn')) ||
      (solmeaTappable(d, 'Main', 'BTN') && !d.objects.Main.Kuro?.shown));
    const button = state.session.PageInt === 2 ? 'AttackBtn' : 'BTN';
    await profiled(browser, phone, cdp, totals, () => phone.tapForAnswer(state, 'Main', button));
  }
  await phone.close();
}

// The first opening of the board in a session, from the option panel: at
// once, or (`rested`) once the page has come to rest with the panel open,
// as a player who reads the options first would tap it.
async function profileRanking(browser, server, totals, rested = false) {
  const phone = await openPhone(browser);
  await phone.page.goto(server.url);
  await phone.tapWhenReady('Main', 'StartTuBtn');
  await phone.tapWhenReady('Main', 'OptionBtn');
  await phone.waitForTappable('Main', 'RankingBtn');
  if (rested) await phone.page.waitForFunction(() => Module.solmeaResting(), null, { timeout: 0 });
  const cdp = await throttledProfiler(phone);
  await profiled(browser, phone, cdp, totals, async () => {
    await phone.tapWhenReady('Main', 'RankingBtn');
    await phone.waitFor((d) => solmeaTappable(d, 'Ranking', 'CloseBtn'));
  });
  await phone.close();
}

// The title's lead to the battle, which needs no input.
async function profileTitle(browser, server, totals) {
  const phone = await openPhone(browser);
  const cdp = await throttledProfiler(phone);
  await phone.page.goto(server.url);
  await phone.waitFor((d) => d.scenes.includes('AdMob'));
  await profiled(browser, phone, cdp, totals, () => phone.waitForTappable('Main', 'StartTuBtn'));
  await phone.close();
}

const actions = {
  taps: profileTaps,
  ranking: profileRanking,
  'ranking-rested': (browser, server, totals) => profileRanking(browser, server, totals, true),
  title: profileTitle,
};

function print(title, map) {
  const sorted = [...map].filter(([name]) => name !== '(idle)').sort((a, b) => b[1] - a[1]);
  console.log(title);
  for (const [name, ms] of sorted.slice(0, 30))
    console.log(`${(ms / times).toFixed(2).padStart(8)} ms  ${name}`);
}

const busy = (self) => [...self].filter(([name]) => name !== '(idle)').reduce((sum, [, ms]) => sum + ms, 0);

(async () => {
  if (!actions[action]) throw new Error(`no action "${action}": ${Object.keys(actions).join(', ')}`);
  const server = await serve(buildDir);
  const browser = await launch();
  try {
    const totals = { window: { self: new Map(), total: new Map() },
      task: { self: new Map(), total: new Map() }, longest: [] };
    if (action === 'taps') await profileTaps(browser, server, totals);
    else for (let time = 0; time < times; time += 1) await actions[action](browser, server, totals);
    console.log(`${action}, ${times} times at ${rate}x: ${(busy(totals.window.self) / times).toFixed(1)} ` +
      `ms busy each; the longest task ${totals.longest.map((ms) => ms.toFixed(1)).join(', ')} ms, ` +
      `${(busy(totals.task.self) / times).toFixed(1)} ms of samples in it each`);
    print('the longest task: self time each, by function:', totals.task.self);
    print('the longest task: total time each (with callees), by function:', totals.task.total);
    print('the whole window: self time each, by function:', totals.window.self);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
