// The page as an app: its manifest and icons as the browser reads them, the site's size, the
// zip of "Download all", tiles opened from the list, and the help with the shipped files.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { gzipSync } from 'node:zlib';

import {
  DEADLINE_MS, ROOT, SITE, addFiles, canvasPixels, click, catchDownloads, dumpPixels, listedFiles,
  nativeRun, openTesselo, pageFiles, screenDifference, session, waitIdle,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

function scratch(t) {
  const dir = mkdtempSync(join(tmpdir(), 'tesselo-app-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// Width and height from a PNG's header, or null for no PNG.
function pngSize(bytes) {
  const signature = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);
  if (!bytes.subarray(0, 8).equals(signature) || bytes.toString('latin1', 12, 16) !== 'IHDR') {
    return null;
  }
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the manifest parses without errors, its icons are PNGs of their sizes, and the page is ' +
     'installable', async (t) => {
  if (s.skip) return t.skip(s.skip);
  // A page of a private context is never installable: the browser's own context, then.
  const page = await openTesselo(s.browser, s.server.url,
                                 { storage: s.browser.defaultBrowserContext() });
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const data = JSON.parse(manifest.data);
  assert.equal(data.name, 'Tesselo');
  assert.equal(data.display, 'standalone');
  assert.match(data.theme_color, /^#[0-9a-f]{6}$/);
  const sizes = data.icons.map((icon) => icon.sizes);
  assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), sizes.join(' '));
  const favicons = await page.$$eval('link[rel=icon]',
                                     (links) => links.map((l) => [l.getAttribute('href'), l.sizes.value]));
  for (const [src, size] of [...data.icons.map((i) => [i.src, i.sizes]), ...favicons]) {
    assert.equal(pngSize(readFileSync(join(SITE, src))), size, src);
  }
  // The browser's own verdict, once the service worker serves the page.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                             { timeout: DEADLINE_MS });
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await page.close();
});

test('the whole site is under 1 MB compressed', () => {
  const files = (dir) => readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? files(path) : [path];
  });
  const total = files(SITE).reduce((n, f) => n + gzipSync(readFileSync(f), { level: 9 }).length, 0);
  assert.ok(total < 1 << 20, `${total} bytes compressed`);
});

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 6, 0, 16, 0, 1, 0, 40, 41]);  // a 2 x 1 tile

test('Download all gives a zip that Python opens, with every stored file byte for byte',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const dir = scratch(t);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  const game = Buffer.alloc(70000);
  for (let i = 0; i < game.length; i++) game[i] = (i * 7919) & 255;
  await addFiles(page, { 'house.tsl': TILE, 'GAME.BAS': game, 'café.tsl': TILE.subarray(0, 12) });
  const waitFor = await catchDownloads(page, dir);
  await page.click('#download-all');
  writeFileSync(join(dir, 'all.zip'), await waitFor('tesselo-files.zip'));
  const python = spawnSync('python3', ['-c', `
import base64, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    files = {i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist()}
    kinds = sorted({i.compress_type for i in z.infolist()})
print(json.dumps({"bad": bad, "files": files, "kinds": kinds}))
`, join(dir, 'all.zip')], { encoding: 'utf8' });
  assert.equal(python.status, 0, python.stderr);
  const zip = JSON.parse(python.stdout);
  assert.equal(zip.bad, null, 'every CRC matches');
  assert.deepEqual(zip.kinds, [0], 'stored');
  assert.deepEqual(zip.files, await pageFiles(page));
  assert.equal(Object.keys(zip.files).length, 3);
  await page.browserContext().close();
});

// With the editor's tile changed (not saved) the page asks before it starts again.
const OPEN_ROWS = [
  { name: 'nothing unsaved, it opens at once', paint: false, accept: null },
  { name: 'a change not saved, confirmed: it opens', paint: true, accept: true },
  { name: 'a change not saved, declined: the program goes on as it was', paint: true,
    accept: false },
];

for (const row of OPEN_ROWS) {
  test(`a tile chosen in the list opens in the editor: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
    await addFiles(page, { 'house.tsl': TILE, 'game.bas': Buffer.from('END\r\n') });
    assert.deepEqual(await page.$$eval('#files a.open', (links) => links.map((a) => a.textContent)),
                     ['house.tsl'], 'only tiles open in the editor');
    if (row.paint) {
      await click(page, 2 * (267 + 5 * (40 % 8)), 27 + 5 * Math.floor(40 / 8));  // colour 40
      await click(page, 2 * (5 * 1 + 11), 5 * 1 + 23);                           // cell (1, 1)
      await page.waitForFunction(() => window.tesselo.unsaved, { timeout: DEADLINE_MS });
    }
    const before = await canvasPixels(page);
    const asked = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.type());
      return row.accept ? dialog.accept() : dialog.dismiss();
    });
    const link = '#files tr[data-name="house.tsl"] a.open';
    if (row.accept === false) {
      await page.click(link);
      await page.waitForFunction((n) => n > 0, { timeout: DEADLINE_MS }, asked.length);
      assert.equal(new URL(page.url()).searchParams.get('args'), '/t soon');
      assert.ok(await page.evaluate(() => window.tesselo.running && window.tesselo.unsaved));
      assert.equal(screenDifference(await canvasPixels(page), before), null);
    } else {
      await Promise.all([page.waitForNavigation({ timeout: DEADLINE_MS }), page.click(link)]);
      await waitIdle(page);
      assert.equal(new URL(page.url()).searchParams.get('args'), '/t house');
      const native = nativeRun('# args: /t house\nwait 1\ndump screen\nwait 1\n',
                               { files: { 'house.tsl': TILE } });
      assert.equal(screenDifference(await canvasPixels(page),
                                    dumpPixels(native.screens.get('screen'))), null);
    }
    assert.deepEqual(asked, row.paint ? ['confirm'] : []);
    await page.browserContext().close();
  });
}

test('"What is this?" shows the help, Esc closes it, and every shipped file downloads',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const dir = scratch(t);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await page.click('#help-button');
  await page.waitForFunction(() => document.getElementById('help').open, { timeout: DEADLINE_MS });
  const text = await page.$eval('#help', (d) => d.textContent);
  for (const line of ['DIM Tile(201)', 'BLOAD "house.tsl", VARPTR(Tile(0))', 'PUT (100, 80), Tile',
                      'tesselo.pal', 'Open folder...', 'Download all']) {
    assert.ok(text.includes(line), line);
  }
  const links = await page.$$eval('#help a[download]', (as) => [...new Set(as.map((a) => a.getAttribute('href')))]);
  const shipped = readdirSync(join(ROOT, 'data')).filter((f) => f !== 'src').map((f) => 'data/' + f);
  assert.deepEqual(links.sort(), shipped.sort());
  // Downloaded from the service worker's store, as without a network.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                             { timeout: DEADLINE_MS });
  const waitFor = await catchDownloads(page, dir);
  await page.click('#help a[href="data/tesselo.pal"]');
  assert.deepEqual(await waitFor('tesselo.pal'), readFileSync(join(ROOT, 'data/tesselo.pal')));

  const sleepsBefore = await page.evaluate(() => window.tesselo.sleeps);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('help').open, { timeout: DEADLINE_MS });
  // The key was the help's: the program did not wake for it.
  assert.equal(await page.evaluate(() => window.tesselo.sleeps), sleepsBefore);
  await page.browserContext().close();
});
