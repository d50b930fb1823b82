// The benchmarks' phone: tests/web/phone.js's, whose waits look at the
// game's dump on a timer of their own (every 50 ms) instead of in the
// page's animation frames. Looking in an animation frame runs the dump in
// the same task as the game's frame, and so would count the benchmark's own
// work as the game's.
'use strict';
const { openPhone } = require('../../tests/web/phone.js');

const pollingMs = 50;

async function openBenchPhone(browser, options) {
  const phone = await openPhone(browser, options);
  const page = phone.page;
  const waitForFunction = page.waitForFunction.bind(page);
  page.waitForFunction = (predicate, arg, waitOptions = {}) =>
    waitForFunction(predicate, arg, { polling: pollingMs, ...waitOptions });
  return phone;
}

module.exports = { openBenchPhone };
