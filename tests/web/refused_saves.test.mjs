// A save is stored or said to be not stored, and then it is not lost: the browser's storage
// refusing a write for want of room, and the site's data cleared while a tab is open, made real
// through the DevTools protocol; and the messages that say so stay through the action that made
// them.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, buttonIn, catchDownloads, click, closeAsks, listedFiles, openTesselo, paintCell,
  pageFiles, saveAs, session, storedFiles,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);


const paint = (page, colour) => paintCell(page, colour, 2, 2);

// File > Save, by the mouse: the click that saves is still going on when the save fails.
async function fileSave(page) {
  await click(page, 20, 5);
  await click(page, 20, 34);
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0, { timeout: DEADLINE_MS });
}

const sizeCell = (page, name) =>
  page.$eval(`#files tr[data-name="${name}"] .size`, (e) => e.textContent);
const listNote = (page) => page.$eval('#list-note', (e) => e.textContent);
const inProgram = async (page, name) => Buffer.from((await pageFiles(page))[name], 'base64');

async function devtools(page) {
  const session = await page.createCDPSession();
  return { session, origin: new URL(page.url()).origin };
}

test('a save the browser has no room for is said, kept in the tab, and stored once there is room',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const downloads = mkdtempSync(join(tmpdir(), 'tesselo-downloads-'));
  t.after(() => rmSync(downloads, { recursive: true, force: true }));
  const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
  const { session, origin } = await devtools(page);
  await session.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  await saveAs(page, 'castle');
  const made = await inProgram(page, 'castle.tsl');
  assert.deepEqual(await storedFiles(page), {});
  assert.equal(await sizeCell(page, 'castle.tsl'), `${made.length} bytes, not stored`);
  assert.ok((await listNote(page)).startsWith('Could not store the change in the browser: ' +
      'The browser has no room left for this site\'s files. castle.tsl is held in this tab ' +
      'only until it is stored.'), await listNote(page));
  assert.equal(await page.evaluate(() => window.tesselo.unstored), 1);

  // The message stays through the next actions, and the bytes can be taken away.
  await click(page, 300, 100);
  await fileSave(page);
  assert.match(await listNote(page), /castle\.tsl is held in this tab only/);
  const waitFor = await catchDownloads(page, downloads);
  await (await buttonIn(page, '#list-note', 'Download')).click();
  const saved = await inProgram(page, 'castle.tsl');
  assert.deepEqual(Buffer.from(await waitFor('castle.tsl')), saved);
  assert.match(await listNote(page), /castle\.tsl is held in this tab only/, 'still said');
  assert.equal(await closeAsks(page), true);

  // With room again, the file is stored and the message goes.
  await session.send('Storage.overrideQuotaForOrigin', { origin });
  await (await buttonIn(page, '#list-note', 'Try again')).click();
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0 &&
                                   window.tesselo.unstored === 0, { timeout: DEADLINE_MS });
  assert.deepEqual((await storedFiles(page))['castle.tsl'], saved);
  assert.equal(await sizeCell(page, 'castle.tsl'), `${saved.length} bytes`);
  assert.equal(await listNote(page), '');
  const other = await openTesselo(s.browser, s.server.url, { args: 'x',
                                                              storage: page.browserContext() });
  assert.deepEqual(await listedFiles(other), [{ name: 'castle.tsl', size: saved.length }]);
  await page.browserContext().close();
});

// After the site's data was cleared under the tab, what it still holds is said once, and
// stored again by a save, by the message's button, or let go; a new tab then agrees. `stored`:
// what the storage holds after it, `held`: what the tab lists.
const AFTER_CLEARING = [
  { name: 'File > Save stores the tile again', act: async (page) => {
    await paint(page, 40);
    await fileSave(page);
  }, stored: ['house.tsl'], held: ['house.tsl', 'tree.tsl'] },
  { name: 'Store them again', act: async (page) => {
    await (await buttonIn(page, '#list-note', 'Store them again')).click();
  }, stored: ['house.tsl', 'tree.tsl'], held: ['house.tsl', 'tree.tsl'] },
  { name: 'Let them go', act: async (page) => {
    await (await buttonIn(page, '#list-note', 'Let them go')).click();
  }, stored: [], held: [] },
];

for (const row of AFTER_CLEARING) {
  test(`site data cleared while the tab is open: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
    await saveAs(page, 'tree');
    await saveAs(page, 'house');  // File > Save saves this one
    const { session, origin } = await devtools(page);
    await session.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
    await page.waitForFunction(() => /has removed the files/.test(
        document.getElementById('list-note').textContent), { timeout: DEADLINE_MS });
    assert.ok((await listNote(page)).includes('This tab still holds 2 files (house.tsl, ' +
        'tree.tsl): they are gone when it is closed, unless they are stored again.'));
    assert.match(await sizeCell(page, 'house.tsl'), /^\d+ bytes, not stored$/);
    assert.equal(await page.evaluate(() => window.tesselo.unstored), 2);
    assert.equal(await closeAsks(page), true);

    await row.act(page);
    await page.waitForFunction(() => window.tesselo.pendingWrites === 0, { timeout: DEADLINE_MS });
    const stored = await storedFiles(page);
    assert.deepEqual(Object.keys(stored).sort(), row.stored);
    for (const name of row.stored) assert.deepEqual(stored[name], await inProgram(page, name));
    assert.deepEqual((await listedFiles(page)).map((f) => f.name), row.held);
    const left = row.held.length - row.stored.length;
    assert.equal(await page.evaluate(() => window.tesselo.unstored), left);
    assert.equal(/has removed the files/.test(await listNote(page)), left > 0,
                 'said until every file is stored again or let go');
    const other = await openTesselo(s.browser, s.server.url, { args: 'x',
                                                                storage: page.browserContext() });
    assert.deepEqual((await listedFiles(other)).map((f) => f.name), row.stored);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
}

test('site data cleared without a word to the page: the next save opens the storage again',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  // The page never hears that the browser closed its database: it finds out when it next
  // writes, as the browser then refuses every transaction.
  const page = await openTesselo(s.browser, s.server.url, {
    args: '/t soon',
    prepare: () => Object.defineProperty(IDBDatabase.prototype, 'onclose', { set() {} }),
  });
  await saveAs(page, 'tree');
  await saveAs(page, 'house');
  const { session, origin } = await devtools(page);
  await session.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  await paint(page, 40);
  await fileSave(page);
  const stored = await storedFiles(page);
  assert.deepEqual(Object.keys(stored), ['house.tsl']);
  assert.deepEqual(stored['house.tsl'], await inProgram(page, 'house.tsl'));
  assert.ok((await listNote(page)).includes('This tab still holds 2 files (house.tsl, ' +
      'tree.tsl)'), await listNote(page));
  assert.equal(await sizeCell(page, 'tree.tsl'), `${(await inProgram(page, 'tree.tsl')).length} ` +
               'bytes, not stored');
  assert.equal(await page.evaluate(() => window.tesselo.unstored), 1);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});

test('a message made during a click stays through that click and goes at the next action',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  // A control whose press ends with a message, as a save that fails during the click does.
  await page.evaluate(async () => {
    const { say } = await import(new URL('message.js', location.href).href);
    const probe = document.createElement('button');
    probe.id = 'probe';
    probe.textContent = 'probe';
    document.getElementById('panel').prepend(probe);
    probe.addEventListener('pointerup', () => say(document.getElementById('list-note'), 'made'));
  });
  await page.click('#probe');
  assert.equal(await listNote(page), 'made');
  await click(page, 300, 100);
  assert.equal(await listNote(page), '');
  await page.browserContext().close();
});
