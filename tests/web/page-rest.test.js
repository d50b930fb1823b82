// The page at rest: with nothing moving its frame loop stops (the game says
// so, Module.solmeaResting), and it wakes for a timer the game set (the
// title's lead to the battle) and for a tap. Every wait is on the game's own
// answers, never on time.
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { serve } = require('./static-server.js');
const { launch, patience, reached } = require('./browser.js');
const { openPhone } = require('./phone.js');

const buildDir = path.resolve(process.env.SOLMEA_WEB_BUILD || path.join(__dirname, '../../build-web'));

let server;
let browser;
let phone;

before(async () => {
  server = await serve(buildDir);
  browser = await launch();
  phone = await openPhone(browser);
});

after(async () => {
  await phone?.close();
  await browser?.close();
  await server?.close();
});

const resting = () => phone.page.waitForFunction(
  () => window.Module && Module.started && Module.solmeaResting(), null, patience);

test('the title rests, and its timer alone leads it on to the battle', async () => {
  await phone.page.goto(server.url);
  await phone.waitFor((d) => d.scenes.includes('Main') === false);
  await resting();
  const title = await phone.dump();
  assert.ok(!title.scenes.includes('Main'), 'the title rested before its lead');
  // No input from here: only the game's own timer can wake it.
  const tutorial = await phone.waitForTappable('Main', 'StartTuBtn');
  assert.ok(tutorial.scenes.includes('Main'));
  assert.deepEqual(phone.errors, []);
});

test('a page at rest wakes for a tap', async () => {
  await resting();
  const answer = await phone.tapForAnswer(await phone.dump(), 'Main', 'StartTuBtn');
  assert.ok(reached(answer, 'Main', 'StartTuBtn'), JSON.stringify(answer.lastTap));
  const encounter = await phone.waitFor(
    (d) => d.save.StartTuF === true && solmeaTappable(d, 'Main', 'BTN'));
  await resting();
  // The encounter's line stands: a tap on its continue control moves it on.
  const moved = await phone.tapForAnswer(await phone.dump(), 'Main', 'BTN');
  assert.ok(reached(moved, 'Main', 'BTN'), JSON.stringify(moved.lastTap));
  assert.notDeepEqual([moved.session.PageInt, moved.session.Page1TxtInt],
    [encounter.session.PageInt, encounter.session.Page1TxtInt]);
  assert.deepEqual(phone.errors, []);
});
