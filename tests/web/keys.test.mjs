// The keyboard in the page: names typed into File > Save As..., with the code page's letters,
// Backspace, Enter and Esc, as the program's entry field takes them.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { click, listedFiles, openTesselo, press, session, typeText } from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const NAMES = [
  { name: 'plain letters and Enter', keys: ['house', 'Enter'], saved: ['house.tsl'] },
  { name: 'a code page letter', keys: ['café', 'Enter'], saved: ['café.tsl'] },
  { name: 'Backspace takes back a letter', keys: ['housx', 'Backspace', 'e', 'Enter'],
    saved: ['house.tsl'] },
  { name: 'Esc cancels', keys: ['house', 'Escape'], saved: [] },
];

const KEY_NAMES = new Set(['Enter', 'Escape', 'Backspace']);

for (const row of NAMES) {
  test(`typed into Save As: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
    await click(page, 20, 5);   // File
    await click(page, 20, 43);  // Save As...
    for (const k of row.keys) await (KEY_NAMES.has(k) ? press(page, k) : typeText(page, k));
    await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
    assert.deepEqual((await listedFiles(page)).map((f) => f.name), row.saved);
    await page.browserContext().close();
  });
}
