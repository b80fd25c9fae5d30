// A page left alone does no work, and F12 (or the page's button) downloads the screen as the
// native screenshot writes it: a 320 x 200 PNG with the palette, one colour index a pixel.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { inflateSync } from 'node:zlib';

import { catchDownloads, nativeScreen, openTesselo, session } from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const QUIET_MS = 1000;

// The main thread's busy time, from the browser's own counters.
async function mainThreadMs(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const get = (name) => metrics.find((m) => m.name === name).value * 1000;
  return { task: get('TaskDuration'), script: get('ScriptDuration') };
}

const IDLE = [
  { name: 'the welcome box', args: '' },
  { name: 'the editor', args: '/t soon' },
];

for (const row of IDLE) {
  test(`no work over a quiet second: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: row.args });
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const sleeps = await page.evaluate(() => window.tesselo.sleeps);
    // Measurements over seconds of quiet, not waits for something to happen. The browser may
    // still be settling in the first one (collecting garbage, finishing the page's compiled
    // code), so the quietest of three counts for the main thread; the program's own code must
    // not run in any.
    let quietest = Infinity;
    for (let round = 0; round < 3; round++) {
      const before = await mainThreadMs(cdp);
      await new Promise((r) => setTimeout(r, QUIET_MS));
      const after = await mainThreadMs(cdp);
      assert.ok(after.script - before.script < 1, `script ran ${after.script - before.script} ms`);
      quietest = Math.min(quietest, after.task - before.task);
    }
    assert.equal(await page.evaluate(() => window.tesselo.sleeps), sleeps,
                 'the program never woke');
    assert.ok(quietest < 5, `the main thread worked ${quietest} ms in the quietest second`);
    await page.browserContext().close();
  });
}

// The chunks of a PNG file: [type, data].
function pngChunks(bytes) {
  assert.deepEqual([...bytes.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10]);
  const chunks = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    chunks.push([type, bytes.subarray(at + 8, at + 8 + length)]);
    at += 12 + length;
  }
  return chunks;
}

const SHOTS = [
  { name: 'F12', take: (page) => page.keyboard.press('F12') },
  { name: 'the Screenshot button', take: (page) => page.click('#shot') },
];

for (const row of SHOTS) {
  test(`${row.name} downloads the screen with its colour indices`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const downloads = mkdtempSync(join(tmpdir(), 'tesselo-downloads-'));
    t.after(() => rmSync(downloads, { recursive: true, force: true }));
    const dump = nativeScreen('/t soon');
    const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
    const waitFor = await catchDownloads(page, downloads);
    await row.take(page);
    const chunks = pngChunks(Buffer.from(await waitFor('tesselo-001.png')));
    assert.deepEqual(chunks.map(([type]) => type), ['IHDR', 'PLTE', 'IDAT', 'IEND']);
    const header = chunks[0][1];
    assert.deepEqual([header.readUInt32BE(0), header.readUInt32BE(4), header[8], header[9]],
                     [320, 200, 8, 3], 'width, height, bits, indexed colour');
    const level = (v) => ((v << 2) | (v >> 4)) & 255;
    assert.deepEqual([...chunks[1][1]], [...dump.subarray(64000)].map(level));
    const rows = inflateSync(chunks[2][1]);
    const pixels = Buffer.alloc(64000);
    for (let y = 0; y < 200; y++) {
      assert.equal(rows[y * 321], 0, `row ${y} is stored unfiltered`);
      rows.copy(pixels, y * 320, y * 321 + 1, y * 321 + 321);
    }
    assert.ok(pixels.equals(dump.subarray(0, 64000)), 'the pixels are the native screen');
    await page.browserContext().close();
  });
}
