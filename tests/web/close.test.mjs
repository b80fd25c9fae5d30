// Closing or reloading the tab asks first while the editor holds a tile that differs from the
// file it last loaded or saved, and only then.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  click, closeAsks, openTesselo, paintCell, press, saveAs, session, typeText,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);


const paint = (page, colour) => paintCell(page, colour, 3, 2);

async function undo(page) {
  await click(page, 100, 5);   // Edit
  await click(page, 100, 16);  // Undo
}

// What the user did before closing, and whether the close asks.
const CLOSES = [
  { name: 'the tile as loaded', steps: async () => {}, asks: false },
  { name: 'a cell painted', steps: async (p) => paint(p, 40), asks: true },
  { name: 'a cell painted, then saved', steps: async (p) => {
    await paint(p, 40);
    await saveAs(p, 'house');
  }, asks: false },
  { name: 'a cell painted, then Edit > Undo', steps: async (p) => {
    await paint(p, 40);
    await undo(p);
  }, asks: false },
  { name: 'a cell painted, then File > New', steps: async (p) => {
    await paint(p, 40);
    await click(p, 20, 5);   // File
    await click(p, 20, 16);  // New
    await typeText(p, 'blank');
    await press(p, 'Enter');
  }, asks: false },
];

for (const row of CLOSES) {
  test(`closing the tab ${row.asks ? 'asks' : 'does not ask'}: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
    await row.steps(page);
    await page.waitForFunction(() => window.tesselo.waitingForInput);
    assert.equal(await closeAsks(page, { leave: true }), row.asks);
    await page.browserContext().close();
  });
}
