// A tab closed while the program saves keeps the stored file whole: after each close the page
// holds no such file, or one of the whole tiles saved, never a part of one.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, ROOT, VIEWPORT, click, session, typeText, waitIdle,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const ROUNDS = 6;

async function storedTile(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('tesselo', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('files').objectStore('files').get('house.tsl');
      get.onsuccess = () => resolve(get.result ? [...get.result.bytes] : null);
      get.onerror = () => reject(get.error);
    };
  }));
}

test('closing the tab during a save leaves the old file or the new one', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const context = await s.browser.createBrowserContext();
  const soon = readFileSync(join(ROOT, 'data/soon.tsl'));
  const whole = [];
  for (let round = 1; round <= ROUNDS; round++) {
    const page = await context.newPage();
    await page.setViewport(VIEWPORT);
    await page.goto(s.server.url + '?args=' + encodeURIComponent('/t soon'));
    await waitIdle(page);
    await click(page, 2 * (267 + 5 * (40 % 8)), 27 + 5 * Math.floor(40 / 8));  // colour 40
    await click(page, 2 * (5 * round + 11), 5 * 1 + 23);  // cell (round, 1)
    const tile = Buffer.from(soon);
    tile[11 + (round - 1)] = 40;
    whole.push(tile);
    await click(page, 20, 5);   // File
    await click(page, 20, 43);  // Save As...
    await typeText(page, 'house');
    await page.keyboard.press('Enter');
    await page.close();

    const check = await context.newPage();
    await check.goto(s.server.url + '?args=x');
    await check.waitForFunction(() => window.tesselo?.running, { timeout: DEADLINE_MS });
    const stored = await storedTile(check);
    await check.close();
    if (stored === null) continue;
    const got = Buffer.from(stored);
    got[1] = soon[1];  // the segment field carries nothing
    got[2] = soon[2];
    assert.ok(whole.some((w) => w.equals(got)),
              `round ${round}: the stored house.tsl (${got.length} bytes) is no whole tile`);
  }
  await context.close();
});
