// The deployable site (BUILD_WEB_DIR/site/) in Debian's headless chromium,
// served as its production server would (tests/web/static-server.js):
// - a cold visit: every byte the server sends (bodies as sent, brotli
//   where the browser takes it) until the service worker has kept the
//   whole build, counted at the server, and the time to the first frame;
// - a warm start: the page opened again once the worker holds the build,
//   the time from the navigation to the page's mark "solmea-first-frame".
// Each cold visit in a fresh browser context; the warm starts in the
// context of the cold visit before them. Reports; asserts nothing.
//
// usage: bench/web/run.sh [BUILD_WEB_DIR [RUNS]]   (or node bench/web/site.js SITE_DIR [RUNS])
'use strict';
const path = require('node:path');
const { serve } = require('../../tests/web/static-server.js');
const { launch } = require('../../tests/web/browser.js');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const runs = Number(process.argv[3] || 7);
const warmStartsPerRun = 3;
const patience = { timeout: 120_000 };

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `median ${median(values).toFixed(0)} ms, ` +
  `min ${Math.min(...values).toFixed(0)} ms, max ${Math.max(...values).toFixed(0)} ms (${values.length} loads)`;
const megabytes = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

async function firstFrame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => performance.getEntriesByName('solmea-first-frame').length > 0, null, patience);
  return page.evaluate(() => performance.getEntriesByName('solmea-first-frame')[0].startTime);
}

(async () => {
  const server = await serve(siteDir);
  const browser = await launch();
  const cold = [];
  const warm = [];
  let lastVisit = [];
  try {
    for (let run = 0; run < runs; run += 1) {
      const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
      const start = server.served.length;
      const page = await context.newPage();
      cold.push(await firstFrame(page, server.url));
      // The visit's download ends once the worker has kept the build.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, patience);
      lastVisit = server.served.slice(start);
      await page.close();
      for (let start = 0; start < warmStartsPerRun; start += 1) {
        const again = await context.newPage();
        warm.push(await firstFrame(again, server.url));
        await again.close();
      }
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  const byPath = new Map();
  for (const { path: name, bytes, encoding } of lastVisit) {
    const entry = byPath.get(name) || { bytes: 0, answers: 0, encoding };
    entry.bytes += bytes;
    entry.answers += 1;
    byPath.set(name, entry);
  }
  for (const [name, { bytes, answers, encoding }] of byPath)
    console.log(`${name.padEnd(32)} ${`${(bytes / 1e3).toFixed(1)} kB`.padStart(10)} ${encoding}` +
      (answers > 1 ? ` (${answers} answers)` : ''));
  const total = lastVisit.reduce((sum, { bytes }) => sum + bytes, 0);
  console.log(`cold visit, every byte the server sent until the worker kept the build: ${megabytes(total)} ` +
    `in ${lastVisit.length} answers`);
  console.log(`cold visit, first frame after navigation: ${range(cold)}`);
  console.log(`warm start through the service worker, first frame after navigation: ${range(warm)}`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
