// A first visit that loses the network before the browser has stored the page for use without
// one: every control the page shows still works, or says beside itself why it cannot; nothing
// fails unseen.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, ROOT, VIEWPORT, addFiles, catchDownloads, click, listedFiles, serve, session,
  waitStarted,
} from './harness.mjs';

const s = session();
let server = null;
before(async () => {
  await s.ready();
  server = await serve();
});
after(async () => {
  await server?.close();
  await s.done();
});

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);

// A first visit whose service worker never gets to store the site; requests for the files
// named in `blocked` fail as a network that is down does.
async function firstVisit(blocked = []) {
  const context = await s.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.evaluateOnNewDocument(() => {
    ServiceWorkerContainer.prototype.register = () => new Promise(() => {});
  });
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const path = new URL(request.url()).pathname.slice(1);
    if (blocked.includes(path)) request.abort('internetdisconnected');
    else request.continue();
  });
  await page.goto(server.url + '?args=' + encodeURIComponent('/t soon'));
  await waitStarted(page);
  return page;
}

async function goOffline(page) {
  server.offline = true;
  await page.setOfflineMode(true);
}

const noteOf = (page, id) => page.$eval('#' + id, (e) => e.textContent);

test('offline once the page has loaded: Screenshot, Download all and the help work',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const dir = mkdtempSync(join(tmpdir(), 'tesselo-offline-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  server.offline = false;
  const page = await firstVisit();
  await addFiles(page, { 'house.tsl': TILE });
  await page.waitForFunction(() => window.tesselo.partsLoaded, { timeout: DEADLINE_MS });
  await goOffline(page);
  const waitFor = await catchDownloads(page, dir);

  await page.click('#shot');
  assert.deepEqual([...(await waitFor('tesselo-001.png')).subarray(1, 4)], [80, 78, 71]);
  await page.click('#download-all');
  assert.equal((await waitFor('tesselo-files.zip')).readUInt32LE(0), 0x04034b50);
  await page.click('#help-button');
  await page.waitForFunction(() => document.getElementById('help').open, { timeout: DEADLINE_MS });
  assert.match(await page.$eval('#help', (d) => d.textContent), /BLOAD "house\.tsl"/);
  await page.click('#help a[href="data/tesselo.pal"]');
  assert.deepEqual(await waitFor('tesselo.pal'), readFileSync(join(ROOT, 'data/tesselo.pal')));
  await page.keyboard.press('Escape');

  // A tile chosen in the list would start the page again, which needs the network.
  await page.click('#files tr[data-name="house.tsl"] a.open');
  await page.waitForFunction(() => document.querySelector('#list-note .message'),
                             { timeout: DEADLINE_MS });
  assert.match(await noteOf(page, 'list-note'), /without a network/);
  assert.equal(new URL(page.url()).searchParams.get('args'), '/t soon', 'the page stays');
  assert.equal(await page.evaluate(() => window.tesselo.running), true);
  assert.deepEqual(await listedFiles(page), [{ name: 'house.tsl', size: TILE.length }]);
  assert.deepEqual(page.errors, []);
  server.offline = false;
  await page.browserContext().close();
});

test('offline, "Start again" after the program ended says it needs the network', async (t) => {
  if (s.skip) return t.skip(s.skip);
  server.offline = false;
  const page = await firstVisit();
  await click(page, 20, 5);   // File
  await click(page, 20, 90);  // Exit
  await page.waitForFunction(() => window.tesselo.ended, { timeout: DEADLINE_MS });
  await goOffline(page);
  await page.click('#again');
  await page.waitForFunction(() => document.querySelector('#ended .message'),
                             { timeout: DEADLINE_MS });
  assert.match(await noteOf(page, 'ended'), /without a network/);
  assert.equal(await page.evaluate(() => window.tesselo.ended), true, 'the page stays');
  assert.deepEqual(page.errors, []);
  server.offline = false;
  await page.browserContext().close();
});

// The controls whose parts did not come before the network went: each says so beside itself.
const CONTROLS = [
  { name: 'Screenshot', blocked: ['crc32.js'], press: (page) => page.click('#shot'),
    note: 'shot-note' },
  { name: 'F12', blocked: ['crc32.js'], press: (page) => page.keyboard.press('F12'),
    note: 'shot-note' },
  { name: 'Download all', blocked: ['zip.js', 'crc32.js'],
    press: (page) => page.click('#download-all'), note: 'download-note' },
  { name: 'the help', blocked: ['help.html'], press: (page) => page.click('#help-button'),
    note: 'help-note' },
  { name: 'the help\'s own part', blocked: ['help.js', 'help.html'],
    press: (page) => page.click('#help-button'), note: 'help-note' },
  // The help itself came with the page.
  { name: 'a shipped file in the help', blocked: ['data/tesselo.pal'], helpOpen: true,
    press: async (page) => {
      await page.click('#help-button');
      await page.waitForFunction(() => document.getElementById('help').open,
                                 { timeout: DEADLINE_MS });
      await page.click('#help a[href="data/tesselo.pal"]');
    }, note: 'help' },
];

for (const row of CONTROLS) {
  test(`offline before the page had all its parts: ${row.name} says why it cannot work`,
       async (t) => {
    if (s.skip) return t.skip(s.skip);
    server.offline = false;
    const page = await firstVisit(row.blocked);
    if (row.helpOpen) {
      await page.waitForFunction(() => window.tesselo.partsLoaded, { timeout: DEADLINE_MS });
    }
    await goOffline(page);
    await row.press(page);
    await page.waitForFunction((id) => document.querySelector(`#${id} .message`),
                               { timeout: DEADLINE_MS }, row.note);
    assert.match(await noteOf(page, row.note), /the network/);
    assert.equal(await page.evaluate(() => document.getElementById('help').open),
                 row.helpOpen ?? false);
    assert.deepEqual(page.errors, [], 'nothing fails unseen');
    server.offline = false;
    await page.browserContext().close();
  });
}
