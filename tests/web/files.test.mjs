// The user's own files in the page: brought in with "Add files..." under the program's name
// rule, appended to by the Progger, and taken back with the list's download link.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  addFiles, buttonIn, catchDownloads, listedFiles, longSource, nativeRun, openTesselo, pageFiles,
  playScript, session, storedFiles, waitIdle,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);  // a 1 x 1 tile

const NAMES = [
  { name: 'a tile', file: 'house.tsl', taken: true },
  { name: 'a QBasic program', file: 'GAME.BAS', taken: true },
  { name: 'a palette', file: 'mine.pal', taken: true },
  { name: 'a text file', file: 'notes.txt', taken: false },
  { name: 'a name without extension', file: 'house', taken: false },
  { name: 'a hidden name', file: '.house.tsl', taken: false },
  { name: 'a name the program cuts at its first dot', file: 'my.house.tsl', taken: false },
  { name: 'a name with a blank', file: 'my house.tsl', taken: true },
  { name: 'a name the rule refuses', file: 'a;b.tsl', taken: false },
  { name: 'an accented name', file: 'café.tsl', taken: true },
];

for (const row of NAMES) {
  test(`Add files: ${row.name} (${row.file}) is ${row.taken ? 'taken' : 'refused'}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
    await addFiles(page, { [row.file]: TILE });
    const listed = (await listedFiles(page)).map((f) => f.name);
    const message = await page.$eval('#add-note', (m) => m.textContent);
    if (row.taken) {
      assert.deepEqual(listed, [row.file]);
      assert.equal(message, '');
    } else {
      assert.deepEqual(listed, []);
      assert.ok(message.startsWith(`${row.file}: not a name`), message);
    }
    await page.browserContext().close();
  });
}

// Files dropped on the page, each a File of that name, so that any name can be tried (a disk
// would refuse some); waits until the page has taken them in.
async function drop(page, files) {
  const before = await page.evaluate(() => window.tesselo.filesAdded);
  await page.evaluate((files) => {
    const dropped = new DataTransfer();
    for (const [name, bytes] of files) dropped.items.add(new File([new Uint8Array(bytes)], name));
    document.getElementById('panel').dispatchEvent(
        new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
  }, Object.entries(files).map(([name, bytes]) => [name, [...bytes]]));
  await page.waitForFunction((n) => window.tesselo.filesAdded > n, {}, before);
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
}

// A refusal names the rule the name breaks.
const REFUSALS = [
  { name: 'a device name', file: 'CON.tsl', why: 'CON is the name of a device on DOS and Windows' },
  { name: 'a device name in lower case', file: 'lpt1.bas',
    why: 'lpt1 is the name of a device on DOS and Windows' },
  { name: 'a name of 300 characters', file: 'a'.repeat(296) + '.tsl',
    why: 'it is too long: a file name has at most 255 bytes, this one 300' },
  { name: 'a blank at the start', file: ' lead.tsl', why: 'it begins with a blank' },
  { name: 'a blank at the end', file: 'lead .tsl', why: 'it has a blank before the "."' },
  { name: 'a letter code page 437 lacks', file: 'ÆØÅ.tsl',
    why: 'it holds "Ø", a character the program cannot show (it has the letters of code ' +
         'page 437)' },
  { name: 'a character DOS refuses', file: 'a;b.tsl',
    why: 'it holds ";", which DOS does not take in a file name' },
  { name: 'a leading dash', file: '-rf.tsl',
    why: 'it begins with "-", which commands take for an option' },
  { name: 'two dots', file: 'my.house.tsl',
    why: 'it has more than one ".", and the program takes a name only up to the first' },
  { name: 'nothing before the dot', file: '.house.tsl', why: 'there is nothing before the "."' },
  { name: 'another extension', file: 'notes.txt',
    why: 'Tesselo reads only .tsl, .bas and .pal files' },
];

for (const row of REFUSALS) {
  test(`a refused name says the rule it breaks: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
    await drop(page, { [row.file]: TILE });
    assert.deepEqual(await listedFiles(page), []);
    assert.equal(await page.$eval('#add-note', (m) => m.textContent),
                 `${row.file}: not a name Tesselo takes: ${row.why}`);
    await page.browserContext().close();
  });
}

// A name whose letters are decomposed (as files from macOS often are) is the same name as the
// composed one, however it comes.
const DECOMPOSED = 'cafe\u0301.tsl';
const BRINGS = [
  { name: 'Add files', bring: (page) => addFiles(page, { [DECOMPOSED]: TILE }) },
  { name: 'a drop', bring: (page) => drop(page, { [DECOMPOSED]: TILE }) },
];

for (const row of BRINGS) {
  test(`a decomposed name brought in by ${row.name} is taken composed`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
    await row.bring(page);
    assert.equal(await page.$eval('#add-note', (m) => m.textContent), '');
    assert.deepEqual(await listedFiles(page), [{ name: 'café.tsl', size: TILE.length }]);
    assert.deepEqual(Object.keys(await pageFiles(page)), ['café.tsl']);
    // And it is the composed one's name: bringing that in asks to replace it.
    await addFiles(page, { 'café.tsl': TILE });
    assert.match(await page.$eval('#add-note', (m) => m.textContent),
                 /^café\.tsl \(12 bytes\) is already here/);
    await page.browserContext().close();
  });
}

// The question beside "Add files..." for a name already taken, letter case ignored as the
// program ignores it: the answer's button, and the house.tsl stored after it.
const ANSWERS = [
  { answer: 'Replace', kept: 'the one brought in' },
  { answer: 'Cancel', kept: 'the one stored' },
];

for (const row of ANSWERS) {
  test(`a name taken asks first; ${row.answer} keeps ${row.kept}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
    await addFiles(page, { 'house.tsl': TILE });
    const bigger = Buffer.concat([TILE, Buffer.from([1, 2, 3])]);
    await addFiles(page, { 'HOUSE.TSL': bigger });
    // Nothing is replaced while the question stands.
    assert.deepEqual(await listedFiles(page), [{ name: 'house.tsl', size: TILE.length }]);
    const question = await page.$eval('#add-note', (m) => m.textContent);
    assert.match(question, /house\.tsl \(12 bytes\) is already here/);
    await (await buttonIn(page, '#add-note', row.answer)).click();
    await page.waitForFunction(() => window.tesselo.questions === 0);
    await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
    const size = row.answer === 'Replace' ? bigger.length : TILE.length;
    assert.deepEqual(await listedFiles(page), [{ name: 'house.tsl', size }]);
    await page.reload();
    await waitIdle(page);
    assert.deepEqual(await listedFiles(page), [{ name: 'house.tsl', size }], 'after a reload');
    await page.browserContext().close();
  });
}

test('files dropped on the page are brought in as with the button', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  const before = await page.evaluate(() => window.tesselo.filesAdded);
  await page.evaluate((bytes) => {
    const drop = new DataTransfer();
    drop.items.add(new File([new Uint8Array(bytes)], 'tree.tsl'));
    drop.items.add(new File(['text'], 'notes.txt'));
    document.getElementById('panel').dispatchEvent(
        new DragEvent('drop', { dataTransfer: drop, bubbles: true, cancelable: true }));
  }, [...TILE]);
  await page.waitForFunction((n) => window.tesselo.filesAdded > n, {}, before);
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
  assert.deepEqual(await listedFiles(page), [{ name: 'tree.tsl', size: TILE.length }]);
  assert.match(await page.$eval('#add-note', (m) => m.textContent), /notes\.txt: not a name/);
  await page.browserContext().close();
});

// Program > Progger, naming "game": the procedure is appended to the game.bas brought in.
const PROGGER = 'move 200 5\ndown left\nup left\nmove 200 25\ndown left\nup left\n' +
    'type game\nkey Enter\nwait 2\n';

test('the Progger appends to a .bas of over 1 MB brought in, as it does on the disk', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const own = Buffer.from(longSource(1049607));
  const native = nativeRun('# args: x\n' + PROGGER, { files: { 'game.bas': own } });
  const want = Buffer.from(native.files['game.bas'], 'base64');
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await addFiles(page, { 'game.bas': own });
  assert.equal(await page.$eval('#add-note', (m) => m.textContent), '');
  await playScript(page, PROGGER);
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
  assert.deepEqual(await listedFiles(page), [{ name: 'game.bas', size: want.length }]);
  assert.deepEqual((await storedFiles(page))['game.bas'], want);
  await page.browserContext().close();
});

test('the Progger appends to a .bas file brought in, which downloads with the text', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const downloads = mkdtempSync(join(tmpdir(), 'tesselo-downloads-'));
  t.after(() => rmSync(downloads, { recursive: true, force: true }));
  const own = Buffer.from('PRINT "My game"\r\nEND\r\n');
  const native = nativeRun('# args: x\n' + PROGGER, { files: { 'game.bas': own } });
  const want = Buffer.from(native.files['game.bas'], 'base64');
  assert.ok(want.length > own.length + 100, 'the Progger wrote its text natively');
  assert.deepEqual(want.subarray(0, own.length), own);

  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await addFiles(page, { 'game.bas': own });
  await playScript(page, PROGGER);
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
  assert.deepEqual(await listedFiles(page), [{ name: 'game.bas', size: want.length }]);
  const waitFor = await catchDownloads(page, downloads);
  await page.click('#files tr[data-name="game.bas"] a.download');
  assert.deepEqual(Buffer.from(await waitFor('game.bas')), want);
  await page.browserContext().close();
});
