// Where the main thread's time goes on a tap in battle: a sampling profile
// through the DevTools protocol (Profiler), on the emulated phone of
// tests/web/phone.js with the CPU throttled (Emulation.setCPUThrottlingRate),
// from a tap on the battle's continue control or a command until the
// game's answer has come and its pictures have arrived; the functions with
// the most time of their own. Function names need a build linked with
// --profiling-funcs (otherwise the WebAssembly's show as numbers).
//
// usage: node bench/web/profile.js BUILD_WEB_DIR [RATE [TAPS]]   (4x, 3 taps)
'use strict';
const path = require('node:path');
const { serve } = require('../../tests/web/static-server.js');
const { launch } = require('../../tests/web/browser.js');
const { openPhone } = require('../../tests/web/phone.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const rate = Number(process.argv[3] || 4);
const taps = Number(process.argv[4] || 3);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Self time by function, in milliseconds, of a Profiler profile.
function selfTimes(profile) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const times = new Map();
  for (let i = 1; i < profile.samples.length; i += 1) {
    const node = byId.get(profile.samples[i]);
    const { functionName, url } = node.callFrame;
    const name = `${functionName || '(anonymous)'} ${url ? path.basename(url) : ''}`.trim();
    times.set(name, (times.get(name) || 0) + profile.timeDeltas[i] / 1000);
  }
  return [...times].sort((a, b) => b[1] - a[1]);
}

(async () => {
  const server = await serve(buildDir);
  const browser = await launch();
  try {
    const phone = await openPhone(browser);
    await phone.page.goto(server.url);
    await phone.tapWhenReady('Main', 'StartTuBtn');
    const cdp = await phone.page.context().newCDPSession(phone.page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
    const totals = new Map();
    for (let tap = 0; tap < taps; tap += 1) {
      const state = await phone.waitFor((d) =>
        (d.session.PageInt === 2 && solmeaTappable(d, 'Main', 'AttackBtn')) ||
        (solmeaTappable(d, 'Main', 'BTN') && !d.objects.Main.Kuro?.shown));
      const button = state.session.PageInt === 2 ? 'AttackBtn' : 'BTN';
      await cdp.send('Profiler.start');
      await phone.tapForAnswer(state, 'Main', button);
      await sleep(600);
      const { profile } = await cdp.send('Profiler.stop');
      for (const [name, ms] of selfTimes(profile)) totals.set(name, (totals.get(name) || 0) + ms);
    }
    const sorted = [...totals].filter(([name]) => name !== '(idle)').sort((a, b) => b[1] - a[1]);
    const busy = sorted.reduce((sum, [, ms]) => sum + ms, 0);
    console.log(`${taps} taps at ${rate}x: ${(busy / taps).toFixed(1)} ms busy a tap; ` +
      'self time a tap by function:');
    for (const [name, ms] of sorted.slice(0, 30))
      console.log(`${(ms / taps).toFixed(2).padStart(8)} ms  ${name}`);
    await phone.close();
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
