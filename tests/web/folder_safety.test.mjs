// A folder on the disk keeps every file whatever happens to it: a write that fails is said and
// kept in the tab, a game's long .bas is appended to, a file the page cannot read is never
// written over, a change another program made is called so, a folder another tab opens is said
// at once, and names come in one spelling of their letters.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  PROGGER, SAVE, THEIRS, changePlace, digest, fillFolder, folder, pickGame, place,
  proggerOverTheirChange, removeFromFolder, writeInFolder,
} from './folder_files.mjs';
import {
  DEADLINE_MS, buttonIn, click, closeAsks, listedFiles, longSource, nativeRun, openTesselo,
  pageFiles, playScript, saveAs, session, storedFiles, typeText, waitIdle,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);  // a 1 x 1 tile

const settled = (page) => page.waitForFunction(() => window.tesselo.pendingWrites === 0,
                                               { timeout: DEADLINE_MS });
const sizeCell = (page, name) =>
  page.$eval(`#files tr[data-name="${name}"] .size`, (e) => e.textContent);
const rowControls = (page, name) =>
  page.$$eval(`#files tr[data-name="${name}"] a, #files tr[data-name="${name}"] button`,
              (all) => all.map((e) => e.textContent));
const text = (page, selector) => page.$eval(selector, (e) => e.textContent);
const noteButtons = (page) =>
  page.$$eval('#files .notes button', (all) => all.map((b) => b.textContent));

// File > Save, by the mouse.
const FILE_SAVE = 'move 20 5\ndown left\nup left\nmove 20 34\ndown left\nup left\nwait 2\n';

test('a write to the folder that fails is said until the file is stored, and closing asks',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: '/t soon', prepare: pickGame });
  await changePlace(page, '#open-folder');
  await page.evaluate(() => {
    window.realWrite = FileSystemWritableFileStream.prototype.write;
    FileSystemWritableFileStream.prototype.write = async () => {
      throw new Error('the disk is full');
    };
  });
  await playScript(page, SAVE);
  await settled(page);
  const made = Buffer.from((await pageFiles(page))['house.tsl'], 'base64');
  assert.equal(await sizeCell(page, 'house.tsl'), `${made.length} bytes, not stored`);
  await click(page, 300, 100);  // the next action keeps the message
  assert.ok((await text(page, '#list-note')).startsWith('Could not store the change in the ' +
      'folder game: the disk is full. house.tsl is held in this tab only until it is stored.'));
  assert.deepEqual(await folder(page), {});
  assert.equal(await closeAsks(page), true);

  await page.evaluate(() => {
    FileSystemWritableFileStream.prototype.write = window.realWrite;
  });
  await (await buttonIn(page, '#list-note', 'Try again')).click();
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0 &&
                                   window.tesselo.unstored === 0, { timeout: DEADLINE_MS });
  const saved = (await pageFiles(page))['house.tsl'];
  assert.deepEqual(await folder(page), { 'house.tsl': saved });
  assert.equal(await text(page, '#list-note'), '');
  assert.equal(await closeAsks(page), false);
});

test('the Progger appends to a .bas of over 1 MB in the folder as it does on the disk',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const own = longSource(1049607);
  assert.equal(own.length, 1049607);
  const native = nativeRun('# args: x\n' + PROGGER, { files: { 'game.bas': Buffer.from(own) } });
  const page = await openTesselo(s.browser, s.server.url, { args: 'x', prepare: pickGame });
  await writeInFolder(page, 'game.bas', { text: own });
  await changePlace(page, '#open-folder');
  assert.deepEqual(await listedFiles(page), [{ name: 'game.bas', size: own.length }]);
  await playScript(page, PROGGER);
  await settled(page);
  const disk = await folder(page);
  assert.ok(Buffer.from(disk['game.bas'], 'base64').length > own.length + 100, 'appended to');
  assert.equal(disk['game.bas'], native.files['game.bas']);
  assert.equal(await page.evaluate(() => window.tesselo.conflicts), 0);
  await page.browserContext().close();
});

// Files of the folder the page cannot read: listed with the reason, and never written over;
// the program meets them as files it has no permission for, with its own error box. Each
// `prepare` runs in the page before its scripts.
const NOT_READ = [
  { name: 'a .bas larger than the page reads, appended to by the Progger', file: 'game.bas',
    make: { size: (16 << 20) + 1, fill: 0x41 }, script: PROGGER, prepare: null,
    why: 'game.bas is not read: it has 16777217 bytes, more than the 16 MB the page reads of ' +
         'a .bas file.' },
  { name: 'a tile the browser cannot read, saved over with Save As', file: 'house.tsl',
    make: { size: TILE.length, fill: 7 }, script: SAVE,
    // Locked to the page, not to the test.
    prepare: () => {
      const getFile = FileSystemFileHandle.prototype.getFile;
      FileSystemFileHandle.prototype.getFile = function () {
        if (this.name === 'house.tsl' && !window.testReads) {
          return Promise.reject(new DOMException('it is locked', 'NotReadableError'));
        }
        return getFile.call(this);
      };
    },
    why: 'house.tsl is not read: the browser cannot read it (it is locked).' },
];

for (const row of NOT_READ) {
  test(`a file the page cannot read is never written over: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, {
      args: '/t soon', prepare: `(${pickGame})(); (${row.prepare ?? (() => {})})();`,
    });
    await writeInFolder(page, row.file, row.make);
    const before = await digest(page, row.file);
    await changePlace(page, '#open-folder');
    assert.equal(await sizeCell(page, row.file), 'not read');
    assert.ok((await text(page, '#files')).includes(row.why), await text(page, '#files'));
    assert.deepEqual(await rowControls(page, row.file), [], 'no download, no delete');

    await playScript(page, row.script);
    await settled(page);
    assert.equal(await digest(page, row.file), before);
    assert.deepEqual(Object.keys(await folder(page)), [row.file]);
    assert.deepEqual(Object.keys(await pageFiles(page)), [], 'nothing written in the program');
    assert.deepEqual(await page.evaluate(() => [window.tesselo.conflicts, window.tesselo.unstored]),
                     [0, 0]);
    await page.browserContext().close();
  });
}

test('a file of the folder the page cannot read is not replaced by one brought in',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x', prepare: pickGame });
  await writeInFolder(page, 'game.bas', { size: (16 << 20) + 1, fill: 0x41 });
  const before = await digest(page, 'game.bas');
  await changePlace(page, '#open-folder');
  await page.evaluate((bytes) => {
    const drop = new DataTransfer();
    drop.items.add(new File([new Uint8Array(bytes)], 'GAME.BAS'));
    document.getElementById('panel').dispatchEvent(
        new DragEvent('drop', { dataTransfer: drop, bubbles: true, cancelable: true }));
  }, [...Buffer.from('PRINT 1\r\n')]);
  await page.waitForFunction(() => window.tesselo.filesAdded > 0, { timeout: DEADLINE_MS });
  await settled(page);
  assert.ok((await text(page, '#add-note')).startsWith('GAME.BAS: not brought in, so as not ' +
      'to replace the game.bas in the folder game, which the page could not read'));
  assert.equal(await digest(page, 'game.bas'), before);
  await page.browserContext().close();
});

// A file the tab read, changed or deleted by another program before the tab saves it.
const BEHIND = [
  { name: 'changed',
    change: (page) => fillFolder(page, { 'house.tsl': Buffer.concat([TILE, TILE]) }),
    said: 'house.tsl was changed on the disk since this tab read it, so the house.tsl saved ' +
          'here is not stored yet.',
    buttons: ['Store this one', 'Keep the other'] },
  { name: 'deleted', change: (page) => removeFromFolder(page, 'house.tsl'),
    said: 'house.tsl was deleted from the disk since this tab read it, so the house.tsl saved ' +
          'here is not stored yet.',
    buttons: ['Store this one', 'Leave it deleted'] },
];

for (const row of BEHIND) {
  test(`a tile ${row.name} on the disk by another program is said so`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url,
                                   { args: '/t house', prepare: pickGame });
    await fillFolder(page, { 'house.tsl': TILE });
    await changePlace(page, '#open-folder');
    await playScript(page, 'move 20 5\ndown left\nup left\nmove 20 25\ndown left\nup left\n' +
                           'type house\nkey Enter\nwait 2\n');  // File > Load... "house"
    await row.change(page);
    await playScript(page, FILE_SAVE);
    await settled(page);
    const note = await text(page, '#files');
    assert.ok(note.includes(row.said), note);
    assert.doesNotMatch(note, /another tab/);
    assert.deepEqual(await noteButtons(page), row.buttons);
    await page.browserContext().close();
  });
}

test('a .bas the Progger appended to is not offered to replace a newer one on the disk',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await proggerOverTheirChange(s);
  await settled(page);
  assert.ok((await text(page, '#files')).includes('game.bas was changed on the disk since this ' +
      'tab read it, so the game.bas saved here is not stored: it was made from the file as it ' +
      'was before'));
  assert.deepEqual(await noteButtons(page), ['Keep the other', 'Download this one']);
  await (await buttonIn(page, '#files', 'Keep the other')).click();
  await settled(page);
  assert.deepEqual(await folder(page), { 'game.bas': THEIRS.toString('base64') });
  assert.deepEqual((await pageFiles(page))['game.bas'], THEIRS.toString('base64'));
  await page.browserContext().close();
});

test('a folder another tab opens is said at once, and after a reload with the way back',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const a = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
  await saveAs(a, 'house');
  const b = await openTesselo(s.browser, s.server.url, { args: '/t soon', prepare: pickGame,
                                                          storage: a.browserContext() });
  await changePlace(b, '#open-folder');
  await saveAs(b, 'house');
  await saveAs(b, 'barn');

  await a.bringToFront();
  await a.waitForFunction(() => document.getElementById('folder-note').textContent !== '',
                          { timeout: DEADLINE_MS });
  assert.ok((await text(a, '#folder-note')).startsWith('Another tab has opened the folder ' +
      'game. This tab keeps working with the files kept in this browser until it is reloaded.'));
  // It does: its next save goes to the browser's storage.
  await saveAs(a, 'tree');
  assert.deepEqual(Object.keys(await storedFiles(a)).sort(), ['house.tsl', 'tree.tsl']);
  assert.deepEqual(Object.keys(await folder(a)).sort(), ['barn.tsl', 'house.tsl']);

  await a.reload();
  await waitIdle(a);
  assert.equal((await place(a)).text, 'In the folder game on your disk.');
  assert.ok((await text(a, '#folder-note')).startsWith('Another tab has opened the folder ' +
      'game, so this tab works there now. The files kept in this browser are still there: ' +
      '"Use browser storage" goes back to them.'));
  await Promise.all([a.waitForNavigation({ timeout: DEADLINE_MS }),
                     (await buttonIn(a, '#folder-note', 'Go back')).click()]);
  await waitIdle(a);
  assert.equal((await place(a)).text, 'browser');
  assert.deepEqual((await listedFiles(a)).map((f) => f.name), ['house.tsl', 'tree.tsl']);
  // B hears of that in turn. A page in the background checks its waits seldom, if at all.
  await b.bringToFront();
  await b.waitForFunction(() => /gone back to the files kept in this browser/.test(
      document.getElementById('folder-note').textContent), { timeout: DEADLINE_MS });
  await a.browserContext().close();
});

test('names of the folder are taken composed, and written back under the disk\'s spelling',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const decomposed = 'cafe\u0301.tsl';
  const page = await openTesselo(s.browser, s.server.url, { args: 'x', prepare: pickGame });
  await fillFolder(page, { [decomposed]: TILE });
  await changePlace(page, '#open-folder');
  assert.deepEqual(await listedFiles(page), [{ name: 'café.tsl', size: TILE.length }]);
  await Promise.all([page.waitForNavigation({ timeout: DEADLINE_MS }),
                     page.click('#files a.open')]);
  await waitIdle(page);
  await click(page, 20, 5);   // File
  await click(page, 20, 43);  // Save As...
  await typeText(page, 'café');
  await playScript(page, 'key Enter\nwait 2\n');
  await settled(page);
  const disk = await folder(page);
  assert.deepEqual(Object.keys(disk), [decomposed], 'one file, under the name it had');
  assert.equal(disk[decomposed], (await pageFiles(page))['café.tsl']);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});
