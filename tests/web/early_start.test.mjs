// The first picture does not wait for the browser's storage, which a browser that has just
// opened answers late, except where a stored file may change the start; a note in the local
// storage tells which (a command line that may name a stored file waits too). Files and saves
// that come in between are kept, and a wrong note costs one start again.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, ROOT, addFiles, canvasPixels, dumpPixels, nativeRun, openTesselo, screenDifference,
  session, storedFiles, waitStarted,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const HINT = 'tesselo-start-waits-for-files';
// A background of the user's: another of the shipped 20 x 20 pictures.
const BACKGROUND = readFileSync(join(ROOT, 'data/tilemove.tsl'));

// Run in the page before its own scripts: the browser's storage answers nothing until
// window.releaseStorage() is called, and each load of the tab is counted.
function holdStorage() {
  sessionStorage.setItem('loads', String(Number(sessionStorage.getItem('loads') ?? 0) + 1));
  let release;
  const gate = new Promise((resolve) => { release = resolve; });
  window.releaseStorage = release;
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    const req = open.apply(this, args);
    for (const type of ['success', 'error']) {
      Object.defineProperty(req, 'on' + type, {
        set(handler) {
          req.addEventListener(type, (event) => gate.then(() => handler.call(req, event)));
        },
      });
    }
    return req;
  };
  const databases = IDBFactory.prototype.databases;
  if (databases) {
    IDBFactory.prototype.databases = function () {
      return gate.then(() => databases.call(this));
    };
  }
}

const nativeStart = (files = {}) =>
  dumpPixels(nativeRun('wait 1\ndump screen\nwait 1\n', { files }).screens.get('screen'));

async function heldPage(context) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(holdStorage);
  return page;
}

test('a first visit draws its first picture before the storage answers, then takes the files',
     async (t) => {
       if (s.skip) return t.skip(s.skip);
       const context = await s.browser.createBrowserContext();
       const page = await heldPage(context);
       await page.goto(s.server.url);
       await page.waitForFunction(() => window.tesselo?.firstFrameMs != null,
                                  { timeout: DEADLINE_MS });
       assert.deepEqual(await page.evaluate(() => [window.tesselo.filesLoaded,
                                                   window.tesselo.storageKept]), [false, null]);
       // What the program stores before the files come (a file brought in, taken as the
       // program's own saves are) is stored once they have come.
       assert.equal(await page.evaluate(() => {
         const name = Module._malloc(16);
         Module.stringToUTF8('EARLY.TSL', name, 16);
         const bytes = Module._malloc(12);
         Module.HEAPU8.set([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7], bytes);
         return Module._tesselo_web_add_file(name, bytes, 12);
       }), 0);
       await page.evaluate(() => window.releaseStorage());
       await waitStarted(page);
       await page.waitForFunction(() => window.tesselo.pendingWrites === 0,
                                  { timeout: DEADLINE_MS });
       assert.deepEqual(Object.keys(await storedFiles(page)), ['EARLY.TSL']);
       assert.equal(screenDifference(await canvasPixels(page), nativeStart()), null);
       assert.equal(await page.evaluate(() => sessionStorage.getItem('loads')), '1',
                    'no start again: nothing stored changes the start');
       // Only a start whose command line may name the stored file waits for it.
       assert.equal(await page.evaluate((key) => localStorage.getItem(key), HINT), 'files');
       await context.close();
     });

// With the note in place, the start at `address` waits for the held storage and its first
// picture is `want`; with the note removed, the page starts at once, then once more when the
// stored files are known (three loads in all), shows `want` and notes `note` again.
async function waitedForThenNoteLost(context, address, want, note) {
  const page = await heldPage(context);
  await page.goto(address);
  // Once the program is loaded, only the storage holds it back.
  await page.waitForFunction(() => window.Module?.asm !== undefined && !Module.calledRun,
                             { timeout: DEADLINE_MS });
  assert.deepEqual(await page.evaluate(() => [window.tesselo.running,
                                              window.tesselo.firstFrameMs]), [false, null]);
  await page.evaluate(() => window.releaseStorage());
  await waitStarted(page);
  assert.equal(screenDifference(await canvasPixels(page), want), null);

  await page.evaluate((key) => localStorage.removeItem(key), HINT);
  await page.evaluateOnNewDocument(() => window.releaseStorage?.());
  await page.reload();
  await page.waitForFunction(() => sessionStorage.getItem('loads') === '3',
                             { timeout: DEADLINE_MS });
  await waitStarted(page);
  assert.equal(screenDifference(await canvasPixels(page), want), null);
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), HINT), note);
}

test('a stored background of the user\'s is on the first picture; a lost note costs one start',
     async (t) => {
       if (s.skip) return t.skip(s.skip);
       const context = await s.browser.createBrowserContext();
       const first = await openTesselo(s.browser, s.server.url, { storage: context });
       await addFiles(first, { 'BGPIC.TSL': BACKGROUND });
       assert.equal(await first.evaluate((key) => localStorage.getItem(key), HINT), '1');
       await first.close();
       const want = nativeStart({ 'BGPIC.TSL': BACKGROUND });
       assert.notEqual(screenDifference(want, nativeStart()), null, 'the background shows');

       // The note says wait: the first picture is the user's, however late the storage answers.
       // Without the note (another version of the page, say) the program starts at once, then
       // again once the stored background is known, and the note is back.
       await waitedForThenNoteLost(context, s.server.url, want, '1');
       await context.close();
     });

const HOUSE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 6, 0, 16, 0, 1, 0, 40, 41]);  // a 2 x 1 tile

test('with nothing stored, a command line does not wait for the storage either', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const context = await s.browser.createBrowserContext();
  const page = await heldPage(context);
  await page.goto(s.server.url + '?args=' + encodeURIComponent('/t soon'));
  await page.waitForFunction(() => window.tesselo?.firstFrameMs != null, { timeout: DEADLINE_MS });
  assert.equal(await page.evaluate(() => window.tesselo.filesLoaded), false);
  await page.evaluate(() => window.releaseStorage());
  await waitStarted(page);
  const want = nativeRun('# args: /t soon\nwait 1\ndump screen\nwait 1\n').screens.get('screen');
  assert.equal(screenDifference(await canvasPixels(page), dumpPixels(want)), null);
  assert.equal(await page.evaluate(() => sessionStorage.getItem('loads')), '1');
  assert.equal(await page.evaluate((key) => localStorage.getItem(key), HINT), null);
  await context.close();
});

test('a stored tile named by the command line is waited for; a lost note costs one start',
     async (t) => {
       if (s.skip) return t.skip(s.skip);
       const context = await s.browser.createBrowserContext();
       const first = await openTesselo(s.browser, s.server.url, { storage: context });
       await addFiles(first, { 'house.tsl': HOUSE });
       assert.equal(await first.evaluate((key) => localStorage.getItem(key), HINT), 'files');
       await first.close();
       const want = dumpPixels(nativeRun('# args: /t house\nwait 1\ndump screen\nwait 1\n',
                                         { files: { 'house.tsl': HOUSE } }).screens.get('screen'));

       // Without the note the program starts at once, without the tile, then again once the
       // stored files are known.
       const address = s.server.url + '?args=' + encodeURIComponent('/t house');
       await waitedForThenNoteLost(context, address, want, 'files');
       await context.close();
     });
