// The page while the program loads, and when it cannot: a loading line until the first frame,
// and for a failed download a plain message with "Try again", the stored files still listed.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, PROGRAM, VIEWPORT, addFiles, closeAsks, listedFiles, openTesselo, saveAs, session,
  waitIdle, waitStarted,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);

// A new page of `context` whose requests `answer` may take (it returns true when it did; the
// others go through). The downloads go to the network, as on a first visit, not to the service
// worker's store.
async function pageAnswering(context, answer) {
  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (!answer(request)) request.continue();
  });
  return page;
}

const asksFor = (request, file) => new URL(request.url()).pathname === '/' + file;

// A page of a context that already stores house.tsl, whose requests for `file` (the program's wasm
// by default) `answer` handles (the others go through).
async function pageWithStoredFile(answer, file = PROGRAM + '.wasm') {
  const first = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await addFiles(first, { 'house.tsl': TILE });
  const context = first.browserContext();
  await first.close();
  return pageAnswering(context, (r) => asksFor(r, file) && (answer(r), true));
}

// Shown: laid out on the page (neither hidden itself nor inside something hidden).
const shown = (page, id) => page.$eval('#' + id, (e) => e.getClientRects().length > 0);

const FAILURES = [
  { name: 'the connection fails', answer: (r) => r.abort('failed') },
  { name: 'the server answers 404', answer: (r) => r.respond({ status: 404, body: 'gone' }) },
  { name: 'its JavaScript cannot be had', file: PROGRAM + '.js', answer: (r) => r.abort('failed') },
];

for (const row of FAILURES) {
  test(`a failed download of the program: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    let failing = true;
    const page = await pageWithStoredFile((r) => (failing ? row.answer(r) : r.continue()), row.file);
    await page.goto(s.server.url + '?args=x');
    await page.waitForFunction(() => window.tesselo?.failed, { timeout: DEADLINE_MS });
    assert.equal(await shown(page, 'failed'), true);
    assert.equal(await shown(page, 'loading'), false);
    assert.equal(await shown(page, 'panel'), true);
    assert.equal(await shown(page, 'ended'), false, 'no end box with the runtime\'s own words');
    assert.match(await page.$eval('#failed', (e) => e.textContent),
                 /^\s*Tesselo could not be loaded: the connection may have failed\./);
    assert.deepEqual(await listedFiles(page), [{ name: 'house.tsl', size: TILE.length }]);
    assert.equal(await page.$eval('#add', (b) => b.disabled), true);

    failing = false;
    await page.click('#retry');
    await page.waitForFunction(() => window.tesselo?.running, { timeout: DEADLINE_MS });
    await waitIdle(page);
    assert.equal(await shown(page, 'failed'), false);
    await page.browserContext().close();
  });
}

test('a slow download shows a loading line until the first frame', async (t) => {
  if (s.skip) return t.skip(s.skip);
  let held = null;
  let arrived;
  const asked = new Promise((resolve) => { arrived = resolve; });
  const page = await pageWithStoredFile((r) => {
    held = r;
    arrived();
  });
  await page.goto(s.server.url + '?args=x');
  await asked;
  // The program is still on its way: the page soon says so, and already lists what is stored.
  await page.waitForFunction(() => document.getElementById('loading').getClientRects().length > 0,
                             { timeout: DEADLINE_MS });
  assert.equal(await shown(page, 'panel'), true);
  assert.equal(await page.$eval('#loading', (e) => e.textContent), 'Loading Tesselo...');
  await page.waitForFunction(() => document.querySelector('#files tr[data-name="house.tsl"]'),
                             { timeout: DEADLINE_MS });
  held.continue();
  await page.waitForFunction(() => window.tesselo.firstFrameMs !== null, { timeout: DEADLINE_MS });
  assert.equal(await shown(page, 'loading'), false);
  await page.browserContext().close();
});

// The page's parts that keep the files: each is asked for again when its download fails.
for (const part of ['storage.js', 'files.js', 'folder.js']) {
  test(`a part for the files lost once on the way is asked for again: ${part}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    let asked = 0;
    const page = await pageWithStoredFile((r) => (asked++ === 0 ? r.abort('failed') : r.continue()),
                                          part);
    await page.goto(s.server.url + '?args=x');
    await waitStarted(page);
    assert.ok(asked >= 2, `${part} asked for ${asked} times`);
    assert.deepEqual(await listedFiles(page), [{ name: 'house.tsl', size: TILE.length }]);
    assert.equal(await shown(page, 'failed'), false);
    assert.deepEqual(await page.evaluate(() => window.tesselo.errors), []);
    await page.browserContext().close();
  });
}

test('without the part for its files the program does not start, and "Try again" starts it',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  // A first visit, which does not wait for the files: the program's code is held back until the
  // page has given up on the part, so that the program would be ready to run only after that.
  let failing = true;
  let heldCode = null;
  const page = await pageAnswering(await s.browser.createBrowserContext(), (r) => {
    if (asksFor(r, 'files.js') && failing) {
      r.abort('failed');
      return true;
    }
    if (asksFor(r, PROGRAM + '.wasm') && failing) {
      heldCode = r;
      return true;
    }
    return false;
  });
  await page.goto(s.server.url + '?args=' + encodeURIComponent('/t soon'));
  await page.waitForFunction(() => window.tesselo?.failed, { timeout: DEADLINE_MS });
  assert.match((await page.evaluate(() => window.tesselo.errors)).join('\n'),
               /^Tesselo could not open its files: /);
  assert.ok(heldCode, 'the program\'s code was asked for');
  heldCode.continue();
  failing = false;
  // The runtime is there (its start then hands over to the page at once), and the program is not
  // started.
  await page.waitForFunction(() => window.Module.calledRun, { timeout: DEADLINE_MS });
  assert.equal(await shown(page, 'failed'), true);
  assert.equal(await page.evaluate(() => window.tesselo.running), false);

  await page.click('#retry');
  await page.waitForFunction(() => window.tesselo?.filesLoaded, { timeout: DEADLINE_MS });
  await waitIdle(page);
  assert.equal(await shown(page, 'failed'), false);
  assert.equal(await page.evaluate(() => window.tesselo.running), true);
  await page.browserContext().close();
});

test('a program that runs when the part for its files fails says its saves are not kept',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  // Held until the program runs, then lost for good.
  const held = [];
  let running = false;
  const page = await pageAnswering(await s.browser.createBrowserContext(), (r) => {
    if (!asksFor(r, 'files.js')) return false;
    if (running) r.abort('failed');
    else held.push(r);
    return true;
  });
  await page.goto(s.server.url + '?args=' + encodeURIComponent('/t soon'));
  await page.waitForFunction(() => window.tesselo?.running, { timeout: DEADLINE_MS });
  await waitIdle(page);
  running = true;
  for (const r of held.splice(0)) r.abort('failed');
  await page.waitForFunction(() => document.querySelector('#list-note .message'),
                             { timeout: DEADLINE_MS });
  assert.match(await page.$eval('#list-note', (e) => e.textContent), new RegExp(
      '^Tesselo could not open its files: .*\\. What you save now is not kept: reload the ' +
      'page once the network is back\\.$'));
  assert.equal(await shown(page, 'failed'), false);
  await saveAs(page, 'house');
  assert.equal(await closeAsks(page), true, 'closing asks: the save is kept nowhere');
});
