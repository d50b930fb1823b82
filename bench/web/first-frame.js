// The page's first frame in Debian's headless chromium: what a player
// downloads before it (the bodies as the server sends them, gzip-compressed)
// and the time from the navigation to the end of the first frame the game
// draws, each run in a fresh browser context, so nothing comes from a cache.
// Timings are the browser's own (Resource Timing and the page's mark
// "solmea-first-frame"). Reports; asserts nothing about speed.
//
// usage: bench/web/run.sh [BUILD_WEB_DIR [RUNS]]
'use strict';
const path = require('node:path');
const { serve } = require('../../tests/web/static-server.js');
const { launch } = require('../../tests/web/browser.js');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 7);

// In the page: the first frame's time, and the files whose answers had
// come in by then, with their bytes on the wire and once unpacked.
function firstFrame() {
  const [mark] = performance.getEntriesByName('solmea-first-frame');
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  const files = entries
    .filter((entry) => entry.responseEnd <= mark.startTime && entry.decodedBodySize > 0)
    .map((entry) => ({
      name: new URL(entry.name).pathname,
      sent: entry.encodedBodySize,
      unpacked: entry.decodedBodySize,
    }));
  return { milliseconds: mark.startTime, files };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const megabytes = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;
const kilobytes = (bytes) => `${(bytes / 1e3).toFixed(1)} kB`;

(async () => {
  const server = await serve(buildDir);
  const browser = await launch();
  const results = [];
  try {
    for (let run = 0; run < runs; run += 1) {
      const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
      const page = await context.newPage();
      await page.goto(server.url);
      await page.waitForFunction(() => performance.getEntriesByName('solmea-first-frame').length > 0,
        null, { timeout: 120_000 });
      results.push(await page.evaluate(firstFrame));
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  const last = results[results.length - 1];
  for (const file of last.files)
    console.log(`${file.name.padEnd(14)} ${kilobytes(file.sent).padStart(10)} sent ${kilobytes(file.unpacked).padStart(10)} unpacked`);
  const sent = last.files.reduce((sum, file) => sum + file.sent, 0);
  const unpacked = last.files.reduce((sum, file) => sum + file.unpacked, 0);
  const times = results.map((result) => result.milliseconds);
  console.log(`download before the first frame: ${megabytes(sent)} gzip (${megabytes(unpacked)} unpacked)`);
  console.log(`first frame after navigation: median ${median(times).toFixed(0)} ms, ` +
    `min ${Math.min(...times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms (${runs} runs)`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
