// The page at rest: with nothing moving its frame loop stops (the game says
// so, Module.solmeaResting), and it wakes for a timer the game set (the
// title's lead to the battle), for a tap and for a network answer (the
// ranking's list, held by a server of the test's own until the page rests).
// Every wait is on the game's own answers, never on time.
'use strict';
const assert = require('node:assert/strict');
const http = require('node:http');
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

const restingPage = (page) => page.waitForFunction(
  () => window.Module && Module.started && Module.solmeaResting(), null, patience);
const resting = () => restingPage(phone.page);

// A ranking server of the API's shape that counts nothing and holds each
// list it is asked for until release() is called; listAsked resolves when
// the first list has been asked for.
async function holdingRankingServer() {
  let asked;
  const listAsked = new Promise((resolve) => { asked = resolve; });
  const held = [];
  const answer = (response, body) => {
    response.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
    response.end(JSON.stringify(body));
  };
  const rankingServer = http.createServer((request, response) => {
    if (request.url.includes('/count?')) return answer(response, { count: 0 });
    if (/\/objects\?order=/.test(request.url)) {
      held.push(response);
      return asked();
    }
    response.writeHead(404, { 'Access-Control-Allow-Origin': '*' });
    return response.end('{"error": "not here"}');
  });
  await new Promise((resolve) => rankingServer.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${rankingServer.address().port}`,
    listAsked,
    release: () => held.splice(0).forEach((response) =>
      answer(response, { results: [{ name: 'ミオナ', score: 1234 }] })),
    close: () => new Promise((resolve) => rankingServer.close(resolve)),
  };
}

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

test('a page at rest wakes for a network answer: the ranking\'s list', async () => {
  const ranking = await holdingRankingServer();
  const boardPhone = await openPhone(browser);
  try {
    await boardPhone.page.goto(`${server.url}?ranking=${encodeURIComponent(ranking.url)}`);
    await boardPhone.tapWhenReady('Main', 'StartTuBtn');
    await boardPhone.tapWhenReady('Main', 'OptionBtn');
    // The battle's line revealed and all else still first, so that what
    // the board waits for is the list alone.
    await restingPage(boardPhone.page);
    await boardPhone.tapWhenReady('Main', 'RankingBtn');
    await ranking.listAsked;
    // The list is out, nothing else moves: the page rests while it waits.
    await restingPage(boardPhone.page);
    const waiting = await boardPhone.dump();
    assert.ok(waiting.objects.Ranking?.ReadingNode?.shown, 'the board still reads');
    ranking.release();
    const board = await boardPhone.waitFor((d) => d.objects.Ranking?.RankingNode && !d.objects.Ranking.ReadingNode);
    assert.equal(board.objects.Ranking.NotFoundNode, undefined);
    assert.equal(board.objects.Ranking.UnavailableNode, undefined);
    assert.deepEqual(boardPhone.errors, []);
  } finally {
    await boardPhone.close();
    await ranking.close();
  }
});
