// The command line from the address, the end of the program with the page's message and its
// restart, and a stored file that breaks a shipped one passed over at the start.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, canvasPixels, click, dumpPixels, nativeScreen, openTesselo, waitStarted,
  screenDifference, session,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const COMMAND_LINES = [
  { name: 'no argument: the welcome box', args: '' },
  { name: 'the editor with a tile', args: '/t soon' },
  { name: 'the Progger', args: '/progger' },
  { name: 'another word: no welcome box', args: 'hello' },
];

for (const row of COMMAND_LINES) {
  test(`?args= starts as the command line does: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const native = dumpPixels(nativeScreen(row.args));
    const page = await openTesselo(s.browser, s.server.url, { args: row.args });
    assert.equal(screenDifference(await canvasPixels(page), native), null);
    await page.browserContext().close();
  });
}

async function endMessage(page) {
  await page.waitForFunction(() => window.tesselo.ended, { timeout: DEADLINE_MS });
  return page.evaluate(() => ({
    shown: !document.getElementById('ended').hidden,
    text: document.getElementById('ended-text').textContent,
    fatal: document.getElementById('fatal').hidden ? null
                                                   : document.getElementById('fatal').textContent,
    status: window.tesselo.exitStatus,
  }));
}

test('File > Exit ends the program; the page says so and starts it again', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await click(page, 20, 5);  // File
  await click(page, 20, 90);  // Exit
  assert.deepEqual(await endMessage(page),
                   { shown: true, text: 'Tesselo has ended.', fatal: null, status: 0 });
  await page.click('#again');
  await page.waitForFunction(() => window.tesselo?.running && window.tesselo.waitingForInput,
                             { timeout: DEADLINE_MS });
  assert.equal(await page.$eval('#ended', (e) => e.hidden), true);
  await page.browserContext().close();
});

test('a palette stored under the shipped name that is none is passed over, and the tab says so',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  // A palette cut short, stored where "Add files..." would refuse it, stands before the shipped
  // one at the next start; once it ended every start with "Bad file mode".
  await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('tesselo', 1);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      tx.objectStore('files').put({ name: 'tesselo.pal', bytes: new Uint8Array([0xFD, 0, 0, 0, 0,
                                                                               0, 4]) });
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    };
    open.onerror = () => reject(open.error);
  }));
  await page.reload();
  const notice = 'Tesselo - tesselo.pal here is not a palette (Bad file mode): the shipped one is ' +
                 'used';
  await page.waitForFunction((want) => document.title === want, { timeout: DEADLINE_MS }, notice);
  await waitStarted(page);
  assert.equal(await page.evaluate(() => window.tesselo.ended), false);
  // The start is the one with the shipped palette.
  assert.equal(screenDifference(await canvasPixels(page), dumpPixels(nativeScreen('x'))), null);
  await page.waitForFunction(() => document.title === 'Tesselo', { timeout: DEADLINE_MS });
  await page.browserContext().close();
});
