// The page without a network: after a first visit it starts from the files its service worker
// stored, with the welcome box and the visitor's tiles; a new build of the site is taken on the
// next visit and runs on the one after. A copy of the site is served, so that it can change; the
// browser may keep its files for an hour without asking again, so that an old file may still be
// at hand when the new version is stored. The worker stores what the page has fetched: a first
// visit asks for each file once.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  DEADLINE_MS, PROGRAM, ROOT, SITE, VIEWPORT, addFiles, canvasPixels, dumpPixels, listedFiles,
  nativeRun, openTesselo, screenDifference, serve, session, waitStarted, workerReady,
} from './harness.mjs';

const s = session();
const site = mkdtempSync(join(tmpdir(), 'tesselo-site-'));
let server = null;
before(async () => {
  await s.ready();
  cpSync(SITE, site, { recursive: true });
  server = await serve(site, { cacheFor: 3600 });
});
after(async () => {
  await server?.close();
  await s.done();
  rmSync(site, { recursive: true, force: true });
});

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 6, 0, 16, 0, 1, 0, 40, 41]);  // a 2 x 1 tile

// A visit without a command line starts the program before the stored files are known: this
// waits for them too.
async function visit(page, args = '') {
  await page.goto(server.url + (args ? '?args=' + encodeURIComponent(args) : ''));
  await waitStarted(page);
}

// The site's files the page of this browser's build needs (all but the other build's program),
// with their sizes.
function siteFiles() {
  const out = new Map();
  const walk = (dir, prefix) => {
    for (const name of readdirSync(dir)) {
      const path = prefix + name;
      if (statSync(join(dir, name)).isDirectory()) walk(join(dir, name), path + '/');
      else out.set('/' + path, statSync(join(dir, name)).size);
    }
  };
  walk(site, '');
  for (const other of ['tesselo', 'tesselo-jspi'].filter((p) => p !== PROGRAM)) {
    out.delete(`/${other}.js`);
    out.delete(`/${other}.wasm`);
  }
  return out;
}

// The page's address either way: its folder, or index.html in it.
for (const address of ['', 'index.html']) {
  test(`a first visit of /${address} asks for each file once, and the worker stores them all`,
       async (t) => {
         if (s.skip) return t.skip(s.skip);
         const counting = await serve(site);
         try {
           const context = await s.browser.createBrowserContext();
           const page = await openTesselo(s.browser, counting.url + address,
                                          { args: 'x', storage: context });
           await workerReady(page);
           const files = siteFiles();
           const stored = await page.evaluate(async () => {
             const [name] = await caches.keys();
             return (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname);
           });
           assert.deepEqual(stored.sort(), [...files.keys()].filter((f) => f !== '/sw.js').sort());
           // The folder's address is index.html.
           const asked = counting.requests.map((r) => (r.path === '/' ? '/index.html' : r.path));
           assert.deepEqual(asked.filter((path, i) => asked.indexOf(path) !== i), [],
                            'asked for again');
           const sent = counting.requests.reduce((sum, r) => sum + r.bytes, 0);
           const siteBytes = [...files.values()].reduce((sum, size) => sum + size, 0);
           assert.ok(sent <= 1.05 * siteBytes, `${sent} bytes sent for a site of ${siteBytes}`);
           await context.close();
         } finally {
           await counting.close();
         }
       });
}

test('after a first visit the page starts with no network, with its stored tiles', async (t) => {
  if (s.skip) return t.skip(s.skip);
  server.offline = false;
  const context = await s.browser.createBrowserContext();
  const first = await openTesselo(s.browser, server.url, { args: 'x', storage: context });
  await addFiles(first, { 'house.tsl': TILE });
  await workerReady(first);
  await first.close();

  server.offline = true;
  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  await page.setOfflineMode(true);
  await visit(page);
  assert.equal(screenDifference(await canvasPixels(page), dumpPixels(nativeRun(
      '# args: \nwait 1\ndump screen\nwait 1\n').screens.get('screen'))), null,
               'the welcome box');
  assert.deepEqual(await listedFiles(page), [{ name: 'house.tsl', size: TILE.length }]);
  // Any command line of the address comes from the same stored page.
  await visit(page, '/t house');
  const editor = nativeRun('# args: /t house\nwait 1\ndump screen\nwait 1\n',
                           { files: { 'house.tsl': TILE } });
  assert.equal(screenDifference(await canvasPixels(page),
                                dumpPixels(editor.screens.get('screen'))), null, 'the tile');
  await context.close();
});

test('a changed page file is used after the next visit with a network', async (t) => {
  if (s.skip) return t.skip(s.skip);
  server.offline = false;
  const context = await s.browser.createBrowserContext();
  const page = await openTesselo(s.browser, server.url, { args: 'x', storage: context });
  await workerReady(page);
  const [oldStore] = await page.evaluate(() => caches.keys());
  const titleColour = () => page.$eval('#panel h1', (h) => getComputedStyle(h).color);
  const oldColour = await titleColour();

  // A new build: a page file changes, and the service worker with it.
  appendFileSync(join(site, 'page.css'), '\n#panel h1 { color: rgb(1, 2, 3); }\n');
  const build = spawnSync('cmake', [`-DSOURCE=${join(ROOT, 'web/sw.js.in')}`, `-DSITE=${site}`,
                                    '-P', join(ROOT, 'web/site_version.cmake')]);
  assert.equal(build.status, 0, String(build.stderr));

  // The next visit still runs the stored version, while the new one is stored in its place.
  await visit(page, 'x');
  assert.equal(await titleColour(), oldColour);
  await page.waitForFunction(async (old) => {
    const stores = await caches.keys();
    const registration = await navigator.serviceWorker.getRegistration();
    return stores.length === 1 && stores[0] !== old && registration?.waiting === null &&
           registration?.installing === null && registration?.active?.state === 'activated';
  }, { timeout: DEADLINE_MS }, oldStore);
  // The visit after that runs the new version, even without a network.
  server.offline = true;
  await page.setOfflineMode(true);
  await visit(page, 'x');
  assert.equal(await titleColour(), 'rgb(1, 2, 3)');
  await context.close();
});
