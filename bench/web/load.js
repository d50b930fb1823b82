// A phone's first visit to the deployable site (BUILD_WEB_DIR/site/), as
// one run anyone can repeat: Debian's headless chromium emulating a phone
// (390 x 844 CSS pixels at 3 device pixels each, touch), its CPU slowed and
// its network shaped through the DevTools protocol, each load in a fresh
// browser context (nothing cached, no service worker yet). For each network
// profile, the medians of RUNS loads of the page's own marks, counted from
// the navigation: the title's picture shown and the progress bar first
// moved (web/index.html), the game's first frame (web/page-pre.js); and the
// bytes on the wire (Resource Timing) that had come by that frame, and when
// the last of them came. Reports; asserts nothing.
//
// usage: node bench/web/load.js SITE_DIR [RUNS [PROFILE...]]
//        (bench/web/load.sh runs it on build-web/site with 3 runs of each profile)
// SOLMEA_BENCH_CPU_SLOWDOWN: the CPU's slowdown (default 4, a mid-range phone).
'use strict';
const path = require('node:path');
const { serve } = require('../../tests/web/static-server.js');
const { launch } = require('../../tests/web/browser.js');
const { phoneDevice } = require('../../tests/web/phone.js');

// Throughputs in bytes a second, latencies in milliseconds, as the DevTools
// protocol's Network.emulateNetworkConditions takes them.
const profiles = {
  'slow-mobile': { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8,
    about: 'slow mobile, 1.6 Mbit/s down, 0.75 up, 150 ms' },
  '4g': { latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8,
    about: '4G, 9 Mbit/s, 40 ms' },
};
const marks = ['solmea-picture-shown', 'solmea-progress-moved', 'solmea-first-frame'];
const patience = { timeout: 0 };

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const runs = Number(process.argv[3] || 3);
const chosen = process.argv.length > 4 ? process.argv.slice(4) : Object.keys(profiles);
const cpuSlowdown = Number(process.env.SOLMEA_BENCH_CPU_SLOWDOWN || 4);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// In the page once it has drawn: each mark's time (null where the page sets
// none), and the bytes sent of every answer that had come by the first frame.
function loadFigures(names) {
  const [frame] = performance.getEntriesByName('solmea-first-frame');
  const times = {};
  for (const name of names) {
    const [mark] = performance.getEntriesByName(name);
    times[name] = mark ? mark.startTime : null;
  }
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
    .filter((entry) => entry.responseEnd <= frame.startTime);
  const bytes = entries.reduce((sum, entry) => sum + entry.encodedBodySize, 0);
  // What the first frame waited for after its last byte had come: the
  // compile's end, the game's start and its first frame.
  const lastByte = Math.max(...entries.map((entry) => entry.responseEnd));
  return { times, bytes, lastByte };
}

async function load(browser, url, profile) {
  const context = await browser.newContext(phoneDevice);
  try {
    const page = await context.newPage();
    const devtools = await context.newCDPSession(page);
    await devtools.send('Network.enable');
    await devtools.send('Network.emulateNetworkConditions', { offline: false, ...profile, about: undefined });
    await devtools.send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName('solmea-first-frame').length > 0, null, patience);
    return await page.evaluate(loadFigures, marks);
  } finally {
    await context.close();
  }
}

const seconds = (ms) => (ms === null ? 'none' : `${(ms / 1000).toFixed(2)} s`);

(async () => {
  const server = await serve(siteDir);
  const browser = await launch();
  try {
    console.log(`phone 390 x 844 at 3x, touch; CPU ${cpuSlowdown}x slower; ${runs} fresh loads of ${siteDir}`);
    for (const name of chosen) {
      const profile = profiles[name];
      if (!profile) throw new Error(`no network profile ${name} (${Object.keys(profiles).join(', ')})`);
      const results = [];
      for (let run = 0; run < runs; run += 1) results.push(await load(browser, server.url, profile));
      const figure = (mark) => {
        const values = results.map((result) => result.times[mark]);
        return values.includes(null) ? null : median(values);
      };
      const bytes = results.map((result) => result.bytes);
      const frames = results.map((result) => result.times['solmea-first-frame']);
      const lastBytes = results.map((result) => result.lastByte);
      console.log(`${name} (${profile.about}):`);
      console.log(`  title picture shown ${seconds(figure('solmea-picture-shown'))}, ` +
        `progress bar moving ${seconds(figure('solmea-progress-moved'))}`);
      console.log(`  first game frame ${seconds(median(frames))} ` +
        `(${seconds(Math.min(...frames))}-${seconds(Math.max(...frames))}), ` +
        `its last byte in at ${seconds(median(lastBytes))}`);
      console.log(`  bytes before the first frame ${(median(bytes) / 1e6).toFixed(2)} MB`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
