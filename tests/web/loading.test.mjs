// The page while the program loads, and when it cannot: a loading line until the first frame,
// and for a failed download a plain message with "Try again", the stored files still listed.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, PROGRAM, VIEWPORT, addFiles, listedFiles, openTesselo, session, waitIdle,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);

// A page of a context that already stores house.tsl, whose requests for `file` (the program's wasm
// by default) `answer` handles (the others go through).
async function pageWithStoredFile(answer, file = PROGRAM + '.wasm') {
  const first = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await addFiles(first, { 'house.tsl': TILE });
  const context = first.browserContext();
  await first.close();
  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  // The download goes to the network, as on a first visit, not to the service worker's store.
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url().endsWith('/' + file)) answer(request);
    else request.continue();
  });
  return page;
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
