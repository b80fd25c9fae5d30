// A folder on the disk as the program's current directory. The page is handed a real directory
// of the origin-private file system (which has the interface of a folder the user picks) in
// place of the browser's folder picker; what the program saves is then read back from it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  PROGGER, SAVE, THEIRS, changePlace, fillFolder, folder, pickGame, place, proggerOverTheirChange,
} from './folder_files.mjs';
import {
  DEADLINE_MS, addFiles, listedFiles, nativeRun, openTesselo, playScript, session, waitStarted,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

// The segment field of a tile carries nothing and may differ between runs.
function sameTile(got, want) {
  const a = Buffer.from(got, 'base64');
  const b = Buffer.from(want, 'base64');
  if (a.length !== b.length) return false;
  a[1] = b[1];
  a[2] = b[2];
  return a.equals(b);
}

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);  // a 1 x 1 tile

// File > Save As... "house", then Program > Progger naming "game".
const SAVE_AND_PROGGER = 'move 20 5\ndown left\nup left\nmove 20 43\ndown left\nup left\n' +
    'type house\nkey Enter\n' +
    'move 200 5\ndown left\nup left\nmove 200 25\ndown left\nup left\ntype game\nkey Enter\n' +
    'wait 2\n';

test('a folder opened in the page is the program\'s directory, and stays so after a reload',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const own = Buffer.from('PRINT "My game"\r\nEND\r\n');
  const native = nativeRun('# args: /t soon\n' + SAVE_AND_PROGGER,
                           { files: { 'game.bas': own } });

  const page = await openTesselo(s.browser, s.server.url, { args: '/t soon', prepare: pickGame });
  assert.deepEqual(await place(page),
                   { text: 'browser', open: true, reopen: null, back: false });
  await fillFolder(page, {
    'game.bas': own, 'notes.txt': Buffer.from('not a tile'), 'my.house.tsl': TILE,
  }, ['maps.tsl']);
  await changePlace(page, '#open-folder');
  assert.deepEqual(await place(page), {
    text: 'In the folder game on your disk.', open: true, reopen: null, back: true,
  });
  // Plain files the program can open by name only: not the text file, not a name it would cut
  // at its first ".", not the folder named as a tile.
  assert.deepEqual((await listedFiles(page)).map((f) => f.name), ['game.bas']);

  await playScript(page, SAVE_AND_PROGGER);
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0, { timeout: DEADLINE_MS });
  let disk = await folder(page);
  assert.deepEqual(Object.keys(disk).sort(),
                   ['game.bas', 'house.tsl', 'maps.tsl', 'my.house.tsl', 'notes.txt']);
  assert.equal(disk['game.bas'], native.files['game.bas']);
  assert.ok(sameTile(disk['house.tsl'], native.files['house.tsl']), 'house.tsl as saved natively');
  assert.equal(disk['maps.tsl'], 'folder');

  // The next visit starts in the folder (the browser still allows it) and finds the tile there.
  await page.goto(s.server.url + '?args=' + encodeURIComponent('/t house'));
  await waitStarted(page);
  assert.equal((await place(page)).text, 'In the folder game on your disk.');
  assert.deepEqual((await listedFiles(page)).map((f) => f.name), ['game.bas', 'house.tsl']);
  assert.deepEqual(await folder(page), disk);

  // Back to the browser's storage, which holds none of the folder's files; the visit after
  // that offers the folder again.
  await changePlace(page, '#use-browser');
  assert.deepEqual(await listedFiles(page), []);
  // Nothing is stored, so this start does not wait for the storage, nor for the place buttons,
  // which are set up once the storage has answered.
  await page.reload();
  await waitStarted(page);
  assert.deepEqual(await place(page),
                   { text: 'browser', open: true, reopen: 'Open game again', back: false });
  await changePlace(page, '#reopen-folder');
  assert.deepEqual((await listedFiles(page)).map((f) => f.name), ['game.bas', 'house.tsl']);
  disk = await folder(page);
  assert.ok(sameTile(disk['house.tsl'], native.files['house.tsl']));
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});



const FAILED_WRITES = [
  { name: 'the .bas appended to keeps its old bytes', script: PROGGER,
    before: { 'game.bas': Buffer.from('PRINT "My game"\r\nEND\r\n') } },
  { name: 'a new tile is not left behind, not even empty', script: SAVE, before: {} },
];

for (const row of FAILED_WRITES) {
  test(`a write to the folder that fails: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: '/t soon', prepare: pickGame });
    await fillFolder(page, row.before);
    await changePlace(page, '#open-folder');
    // The disk fills up after the first bytes of the next write.
    await page.evaluate(() => {
      const write = FileSystemWritableFileStream.prototype.write;
      FileSystemWritableFileStream.prototype.write = async function (data) {
        await write.call(this, data.slice(0, 5));
        throw new Error('the disk is full');
      };
    });
    await playScript(page, row.script);
    await page.waitForFunction(() => window.tesselo.pendingWrites === 0, { timeout: DEADLINE_MS });
    const want = Object.fromEntries(Object.entries(row.before)
        .map(([n, b]) => [n, b.toString('base64')]));
    assert.deepEqual(await folder(page), want);
    assert.match(await page.$eval('#list-note', (m) => m.textContent),
                 /^Could not store the change in the folder game: .*the disk is full/);
    await page.browserContext().close();
  });
}

test('a file changed on the disk after the page read it is not overwritten unasked',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await proggerOverTheirChange(s);
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0, { timeout: DEADLINE_MS });
  assert.equal(await page.evaluate(() => window.tesselo.conflicts), 1);
  assert.deepEqual(await folder(page), { 'game.bas': THEIRS.toString('base64') });
  assert.match(await page.$eval('#files', (f) => f.textContent), /game\.bas was changed/);
  await page.browserContext().close();
});

test('a browser without folders keeps the browser\'s storage and offers no folder', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, {
    args: 'x',
    prepare: () => {
      delete Window.prototype.showDirectoryPicker;
      delete window.showDirectoryPicker;
    },
  });
  assert.equal(await page.evaluate(() => typeof window.showDirectoryPicker), 'undefined');
  assert.deepEqual(await place(page),
                   { text: 'browser', open: false, reopen: null, back: false });
  await addFiles(page, { 'house.tsl': TILE });
  assert.deepEqual(await listedFiles(page), [{ name: 'house.tsl', size: TILE.length }]);
  await page.browserContext().close();
});
