// The zip of "Download all" dates each file by when it was stored, as a copy of the files
// would, not by the moment of the download.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  VIEWPORT, addFiles, catchDownloads, openTesselo, saveAs, session, waitStarted,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);

// Each entry's date and time as the zip holds them: [year, month, day, hour, minute, second].
function zipTimes(bytes, dir) {
  writeFileSync(join(dir, 'all.zip'), bytes);
  const python = spawnSync('python3', ['-c', `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({i.filename: list(i.date_time) for i in z.infolist()}))
`, join(dir, 'all.zip')], { encoding: 'utf8' });
  assert.equal(python.status, 0, python.stderr);
  return JSON.parse(python.stdout);
}

// The page's local time of `ms` as a zip keeps it (to the even second).
const fields = (page, ms) => page.evaluate((ms) => {
  const t = new Date(ms);
  return [t.getFullYear(), t.getMonth() + 1, t.getDate(), t.getHours(), t.getMinutes(),
          t.getSeconds() & ~1];
}, ms);

test('Download all dates each file by when it was stored', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const dir = mkdtempSync(join(tmpdir(), 'tesselo-zip-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const first = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
  await addFiles(first, { 'house.tsl': TILE });
  // house.tsl as stored on a visit long ago.
  const long = await first.evaluate(() => new Date(2001, 1, 3, 4, 5, 6).getTime());
  await first.evaluate((long) => new Promise((resolve, reject) => {
    const open = indexedDB.open('tesselo', 1);
    open.onsuccess = () => {
      const store = open.result.transaction('files', 'readwrite').objectStore('files');
      const get = store.get('house.tsl');
      get.onsuccess = () => {
        const put = store.put({ ...get.result, saved: long });
        put.onsuccess = () => {
          open.result.close();
          resolve();
        };
        put.onerror = () => reject(put.error);
      };
    };
    open.onerror = () => reject(open.error);
  }), long);
  const context = first.browserContext();
  await first.close();

  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  await page.goto(s.server.url + '?args=' + encodeURIComponent('/t soon'));
  await waitStarted(page);
  const saving = await page.evaluate(() => Date.now());
  await saveAs(page, 'castle');
  const saved = await page.evaluate(() => Date.now());
  const waitFor = await catchDownloads(page, dir);
  await page.click('#download-all');
  const times = zipTimes(await waitFor('tesselo-files.zip'), dir);
  assert.deepEqual(Object.keys(times).sort(), ['castle.tsl', 'house.tsl']);
  assert.deepEqual(times['house.tsl'], await fields(page, long));
  // A save of this visit: between the moments before and after it.
  const key = (f) => f.map((n) => String(n).padStart(4, '0')).join('');
  assert.ok(key(times['castle.tsl']) >= key(await fields(page, saving)) &&
            key(times['castle.tsl']) <= key(await fields(page, saved + 2000)),
            JSON.stringify(times['castle.tsl']));
  await context.close();
});
