// A browser that keeps no files for the page: the page says so beside the list for as long as
// it is so, and saves still work while the tab stays open.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  addFiles, listedFiles, saveAs, session, waitIdle, waitStarted,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);

// Run in the page before its own scripts.
const BROKEN = [
  { name: 'no indexedDB at all', script: () => { delete window.indexedDB; } },
  { name: 'indexedDB.open throws', script: () => {
    IDBFactory.prototype.open = () => { throw new DOMException('refused', 'SecurityError'); };
  } },
  { name: 'indexedDB.open fails', script: () => {
    IDBFactory.prototype.open = function () {
      const req = {};
      setTimeout(() => req.onerror?.({}), 0);
      return req;
    };
  } },
];

const storageLine = (page) => page.$eval('#storage', (e) => e.textContent);

for (const row of BROKEN) {
  test(`storage that keeps nothing is said, saves work in the tab: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const context = await s.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(row.script);
    await page.goto(s.server.url + '?args=' + encodeURIComponent('/t soon'));
    // The program of a first visit starts before the page knows what storage it has.
    await waitStarted(page);
    assert.match(await storageLine(page), /keeps no files/);
    await addFiles(page, { 'tree.tsl': TILE });
    assert.match(await storageLine(page), /keeps no files/, 'still said after Add files');
    await saveAs(page, 'house');
    assert.deepEqual((await listedFiles(page)).map((f) => f.name), ['house.tsl', 'tree.tsl']);
    assert.match(await storageLine(page), /gone when you close or reload/);
    assert.doesNotMatch(await page.$eval('#panel', (e) => e.textContent), /^Kept in this browser/m);
    // Reloading would lose them all: the page asks first.
    const asked = new Promise((resolve) => page.once('dialog', async (dialog) => {
      resolve(dialog.type());
      await dialog.accept();
    }));
    await page.reload();
    assert.equal(await asked, 'beforeunload');
    await waitStarted(page);
    assert.match(await storageLine(page), /keeps no files/, 'said again after a reload');
    assert.deepEqual(await listedFiles(page), [], 'gone, as the page said');
    await context.close();
  });
}

test('working storage is said, and the page asks the browser to keep it', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const context = await s.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    window.persistAsked = 0;
    StorageManager.prototype.persisted = async () => false;
    StorageManager.prototype.persist = async () => {
      window.persistAsked++;
      return true;
    };
  });
  await page.goto(s.server.url + '?args=x');
  await waitIdle(page);
  await page.waitForFunction(() => /agreed/.test(document.getElementById('storage').textContent));
  assert.equal(await page.evaluate(() => window.persistAsked), 1);
  assert.equal(await storageLine(page), 'Kept in this browser, which has agreed not to clear them.');
  await context.close();
});
