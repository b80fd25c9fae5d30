// Two tabs of one browser on the same files: a change one stores reaches the other's list and
// its program at once, and a save never silently replaces a version the other tab stored after
// this one read the file.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, buttonIn, listedFiles, openTesselo, pageFiles, paintCell, saveAs, session,
  storedFiles,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);


// Paints cell (i, 1) of the editor's tile in colour `colour`.
async function paint(page, i, colour) {
  await page.bringToFront();
  await paintCell(page, colour, i, 1);
}

// Two tabs of one browser, both in the editor with same.tsl, which A saved first.
async function twoTabs() {
  const a = await openTesselo(s.browser, s.server.url, { args: '/t same' });
  await saveAs(a, 'same');
  const b = await openTesselo(s.browser, s.server.url, { args: '/t same',
                                                          storage: a.browserContext() });
  return { a, b };
}

// Waits until the program of `page` holds `bytes` as its file `name`: the news of another tab's
// change arrives, and is read, in its own time.
async function waitHolds(page, name, bytes) {
  await page.waitForFunction((n, want) => {
    const got = window.tesselo.programFiles()[n];
    return got?.length === want.length && got.every((v, i) => v === want[i]);
  }, { timeout: DEADLINE_MS }, name, [...bytes]).catch((e) => {
    throw new Error(`the program never held the stored ${name}: ${e.message}`);
  });
}

const sizeIn = async (page, name) =>
  (await listedFiles(page)).find((f) => f.name === name)?.size ?? null;

test('a save in one tab reaches the other tab\'s list and its program', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const { a, b } = await twoTabs();
  await b.bringToFront();
  await saveAs(b, 'other');
  await paint(b, 1, 40);
  await saveAs(b, 'same');
  const stored = await storedFiles(b);
  await a.bringToFront();
  await a.waitForFunction(() => document.querySelector('#files tr[data-name="other.tsl"]'),
                          { timeout: DEADLINE_MS });
  // B's two saves reach A one by one: the list showing the first says nothing of the second.
  await waitHolds(a, 'same.tsl', stored['same.tsl']);
  await a.waitForFunction(() => window.tesselo.pendingWrites === 0);
  const files = await pageFiles(a);
  assert.deepEqual(Object.keys(files).sort(), ['other.tsl', 'same.tsl']);
  assert.deepEqual(Buffer.from(files['same.tsl'], 'base64'), stored['same.tsl'],
                   'File > Load in A would read B\'s same.tsl');
  await a.browserContext().close();
});

test('a file deleted in one tab leaves the other tab\'s list', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const { a, b } = await twoTabs();
  await b.click('#files tr[data-name="same.tsl"] button.delete');
  await a.bringToFront();
  await a.waitForFunction(() => !document.querySelector('#files tr[data-name="same.tsl"]'),
                          { timeout: DEADLINE_MS });
  assert.deepEqual(Object.keys(await pageFiles(a)), []);
  await a.browserContext().close();
});

// A read same.tsl at its start; B then stored a newer same.tsl; A saves over it.
const ANSWERS = [
  { answer: 'Keep the other', stored: 'b', held: 'b' },
  { answer: 'Store this one', stored: 'a', held: 'a' },
];

for (const row of ANSWERS) {
  test(`a save over a newer version of another tab asks first: ${row.answer}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const { a, b } = await twoTabs();
    await paint(b, 1, 40);
    await saveAs(b, 'same');
    const fromB = (await storedFiles(b))['same.tsl'];
    // A page in the background checks its waits seldom, if at all.
    await a.bringToFront();
    await waitHolds(a, 'same.tsl', fromB);
    await a.waitForFunction(() => window.tesselo.pendingWrites === 0);
    await paint(a, 2, 41);
    await saveAs(a, 'same');
    const fromA = Buffer.from((await pageFiles(a))['same.tsl'], 'base64');
    assert.notDeepEqual(fromA, fromB);
    assert.deepEqual((await storedFiles(a))['same.tsl'], fromB, 'B\'s newer version stays');
    const note = await a.$eval('#files', (e) => e.textContent);
    assert.match(note, /same\.tsl was changed in another tab after this tab read it/);
    assert.equal(await a.evaluate(() => window.tesselo.conflicts), 1);

    await a.bringToFront();
    await (await buttonIn(a, '#files', row.answer)).click();
    await a.waitForFunction(() => window.tesselo.conflicts === 0 &&
                                  window.tesselo.pendingWrites === 0);
    const want = { a: fromA, b: fromB };
    assert.deepEqual((await storedFiles(a))['same.tsl'], want[row.stored]);
    assert.deepEqual(Buffer.from((await pageFiles(a))['same.tsl'], 'base64'), want[row.held]);
    assert.equal(await sizeIn(a, 'same.tsl'), want[row.held].length);
    // B hears of the outcome too.
    await b.bringToFront();
    await waitHolds(b, 'same.tsl', want[row.stored]);
    await a.browserContext().close();
  });
}
