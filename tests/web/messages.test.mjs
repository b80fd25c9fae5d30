// The page's messages stand beside the control they are about, in view, and go when the next
// action starts; and the small things: no browser menu on the screen area, controls enabled
// only while they work, screenshot numbers that carry on, sizes with their unit, file names in
// the row controls' labels, and shipped files brought in checked as the program reads them.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, ROOT, addFiles, catchDownloads, click, listedFiles, openTesselo,
  session, storedFiles, waitIdle, waitStarted,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);

// Stores `count` small tiles straight into the page's storage, then reloads. The page did not
// see them stored, so the note by which its next start waits for the files is left as the page
// leaves it when it stores files: without it, that start would not wait, and the page would
// start again once it found them, under the test.
async function storeMany(page, count) {
  await page.evaluate((n, bytes) => new Promise((resolve, reject) => {
    const open = indexedDB.open('tesselo', 1);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      for (let i = 0; i < n; i++) {
        tx.objectStore('files').put({ name: `t${String(i).padStart(3, '0')}.tsl`,
                                      bytes: new Uint8Array(bytes), version: 'v' + i });
      }
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    };
    open.onerror = () => reject(open.error);
  }).then(() => localStorage.setItem(window.tesseloEarly.startHintKey, 'files')),
  count, [...TILE]);
  await page.reload();
  await waitStarted(page);
}

const inView = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return r.height > 0 && r.top >= 0 && r.bottom <= innerHeight;
});

test('a refusal stands beside Add files, in view with 200 files, and goes at the next action',
     async (t) => {
       if (s.skip) return t.skip(s.skip);
       const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
       await storeMany(page, 200);
       assert.equal((await listedFiles(page)).length, 200);
       await addFiles(page, { 'notes.txt': Buffer.from('text') });
       assert.match(await page.$eval('#add-note', (e) => e.textContent), /^notes\.txt: not a name/);
       assert.equal(await inView(page, '#add-note .message'), true);
       const gap = await page.evaluate(() => document.querySelector('#add-note .message')
           .getBoundingClientRect().top - document.getElementById('add').getBoundingClientRect()
           .bottom);
       assert.ok(gap >= 0 && gap < 40, `right below the button (${gap} px)`);
       await page.keyboard.press('Tab');  // a move of the focus is no action
       assert.equal(await page.$$eval('.message', (all) => all.length), 1);
       await click(page, 300, 100);  // the next action, on the screen
       assert.equal(await page.$$eval('.message', (all) => all.length), 0);
       await page.browserContext().close();
     });

test('a delete can be undone from its row', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  // The refusal above the list goes at the click on delete, which still lands on its button.
  await addFiles(page, { 'house.tsl': TILE, 'tree.tsl': TILE, 'notes.txt': Buffer.from('x') });
  assert.match(await page.$eval('#add-note', (e) => e.textContent), /^notes\.txt: not a name/);
  await page.click('#files tr[data-name="house.tsl"] button.delete');
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
  assert.deepEqual(Object.keys(await storedFiles(page)), ['tree.tsl']);
  assert.deepEqual((await listedFiles(page)).map((f) => f.name), ['tree.tsl']);
  const undo = await page.$('#files tr[data-name="house.tsl"] button.undo');
  assert.equal(await undo.evaluate((b) => b.getAttribute('aria-label')), 'Undo deleting house.tsl');
  await undo.click();
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
  assert.deepEqual(Object.keys(await storedFiles(page)).sort(), ['house.tsl', 'tree.tsl']);
  assert.deepEqual(await listedFiles(page), [{ name: 'house.tsl', size: TILE.length },
                                             { name: 'tree.tsl', size: TILE.length }]);
  await page.browserContext().close();
});

test('delete and its undo by keyboard keep the focus on the file\'s row', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await addFiles(page, { 'house.tsl': TILE });
  await page.focus('#files tr[data-name="house.tsl"] button.delete');
  await page.keyboard.press('Enter');
  const label = () => page.evaluate(() => document.activeElement.getAttribute('aria-label'));
  assert.equal(await label(), 'Undo deleting house.tsl');
  await page.keyboard.press(' ');
  assert.equal(await label(), 'Delete house.tsl');
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
  assert.deepEqual(Object.keys(await storedFiles(page)), ['house.tsl']);
  await page.browserContext().close();
});

test('no browser menu on the screen area, beside the screen included', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await page.setViewport({ width: 1530, height: 700 });  // black beside the screen
  await page.evaluate(() => {
    window.menus = [];
    window.addEventListener('contextmenu', (e) => window.menus.push(e.defaultPrevented));
  });
  const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
  assert.ok(box.left > 20, 'room beside the screen');
  await page.mouse.click(box.left / 2, 300, { button: 'right' });
  await page.mouse.click(box.left + 100, 300, { button: 'right' });
  assert.deepEqual(await page.evaluate(() => window.menus), [true, true]);
  await page.browserContext().close();
});

test('the controls that act on the program are enabled only while it runs', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  const enabled = () => page.evaluate(() => ['shot', 'add', 'typing', 'escape'].map(
      (id) => !document.getElementById(id).disabled));
  assert.deepEqual(await enabled(), [true, true, true, true]);
  await click(page, 20, 5);   // File
  await click(page, 20, 90);  // Exit
  await page.waitForFunction(() => window.tesselo.ended, { timeout: DEADLINE_MS });
  assert.deepEqual(await enabled(), [false, false, false, false]);
  await page.browserContext().close();
});

test('screenshot names carry on after the highest this browser downloaded', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const downloads = mkdtempSync(join(tmpdir(), 'tesselo-downloads-'));
  t.after(() => rmSync(downloads, { recursive: true, force: true }));
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  let waitFor = await catchDownloads(page, downloads);
  await page.click('#shot');
  await waitFor('tesselo-001.png');
  await page.click('#shot');
  await waitFor('tesselo-002.png');
  await page.reload();
  await waitIdle(page);
  waitFor = await catchDownloads(page, downloads);
  await page.click('#shot');
  await waitFor('tesselo-003.png');
  await page.browserContext().close();
});

test('the list gives sizes in bytes and each row\'s controls name their file', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await addFiles(page, { 'house.tsl': TILE });
  const row = await page.$eval('#files tr[data-name="house.tsl"]', (r) => ({
    size: r.cells[1].textContent,
    labels: [...r.querySelectorAll('a, button')].map((e) => e.getAttribute('aria-label')),
  }));
  assert.deepEqual(row, { size: '12 bytes', labels: ['Open house.tsl in the editor',
                                                     'Download house.tsl', 'Delete house.tsl'] });
  await page.browserContext().close();
});

const shipped = (name) => readFileSync(join(ROOT, 'data', name));
const withLength = (bytes, length) => {
  const out = Buffer.from(bytes);
  out.writeUInt16LE(length, 5);
  return out;
};

// A shipped file's name brought in: taken when the program could start with it.
const SHIPPED = [
  { name: 'the shipped palette', file: 'tesselo.pal', bytes: shipped('tesselo.pal'), taken: true },
  { name: 'a palette cut short', file: 'tesselo.pal', bytes: shipped('tesselo.pal').subarray(0, 500),
    taken: false, why: /not a palette/ },
  { name: 'a palette of 1000 data bytes', file: 'TESSELO.PAL',
    bytes: withLength(shipped('tesselo.pal').subarray(0, 1007), 1000), taken: false,
    why: /not a palette/ },
  { name: 'text named as the palette', file: 'tesselo.pal', bytes: Buffer.from('hello world'),
    taken: false, why: /not a palette/ },
  { name: 'the shipped background', file: 'bgpic.tsl', bytes: shipped('bgpic.tsl'), taken: true },
  { name: 'a 1 x 1 tile as the background', file: 'bgpic.tsl', bytes: TILE, taken: false,
    why: /not a 20 x 20 picture/ },
  { name: 'a 1 x 1 tile as a button', file: 'tilemove.tsl', bytes: TILE, taken: false,
    why: /not a 20 x 20 picture/ },
  { name: 'a 1 x 1 tile of another name', file: 'mine.tsl', bytes: TILE, taken: true },
  { name: 'the shipped font', file: 'fontdata.dat', bytes: shipped('fontdata.dat'), taken: true },
  { name: 'a font cut short', file: 'fontdata.dat',
    bytes: shipped('fontdata.dat').subarray(0, 2000), taken: false, why: /not the program's font/ },
  { name: 'a number too large in the font', file: 'FONTDATA.DAT',
    bytes: Buffer.concat([Buffer.from('99999,'), shipped('fontdata.dat')]), taken: false,
    why: /not the program's font/ },
  { name: 'another .dat file', file: 'notes.dat', bytes: shipped('fontdata.dat'), taken: false,
    why: /not a name Tesselo takes/ },
];

for (const row of SHIPPED) {
  test(`a shipped file's name brought in: ${row.name} is ${row.taken ? 'taken' : 'refused'}`,
       async (t) => {
         if (s.skip) return t.skip(s.skip);
         const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
         await addFiles(page, { [row.file]: row.bytes });
         const listed = (await listedFiles(page)).map((f) => f.name);
         const note = await page.$eval('#add-note', (e) => e.textContent);
         if (row.taken) {
           assert.deepEqual(listed, [row.file]);
           assert.equal(note, '');
         } else {
           assert.deepEqual(listed, []);
           assert.match(note, new RegExp('^' + row.file.replace('.', '\\.') + ': '));
           assert.match(note, row.why);
         }
         await page.browserContext().close();
       });
}

