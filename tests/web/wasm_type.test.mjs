// The program's code (tesselo.wasm, or the build the page chooses for this browser) served under
// any type: many static hosts give files they do not know application/octet-stream, or no type
// at all. The browser compiles the program as it arrives only for application/wasm; for any
// other type the page compiles it once it has come.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { after, before, test } from 'node:test';

import { DEADLINE_MS, SITE, VIEWPORT, session, waitIdle } from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TYPES = [
  { name: 'application/wasm', type: 'application/wasm', streams: true },
  { name: 'application/octet-stream', type: 'application/octet-stream', streams: false },
  { name: 'application/wasm with a parameter', type: 'application/wasm; charset=binary',
    streams: false },
  { name: 'text/plain', type: 'text/plain', streams: false },
  { name: 'no type at all', type: null, streams: false },
];

for (const row of TYPES) {
  test(`the program's code served as ${row.name} starts the program`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const context = await s.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(VIEWPORT);
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    let asked = 0;
    page.on('request', (request) => {
      const path = new URL(request.url()).pathname;
      if (!path.endsWith('.wasm')) return request.continue();
      asked++;
      return request.respond({
        status: 200, body: readFileSync(join(SITE, basename(path))),
        headers: row.type ? { 'Content-Type': row.type } : {},
        ...(row.type ? { contentType: row.type } : {}),
      });
    });
    // Which way the browser compiled it: streaming only where the type allows.
    await page.evaluateOnNewDocument(() => {
      window.streamed = 0;
      const streaming = WebAssembly.compileStreaming;
      WebAssembly.compileStreaming = function(...args) {
        window.streamed++;
        return streaming.apply(this, args);
      };
    });
    await page.goto(s.server.url + '?args=x');
    await page.waitForFunction(() => window.tesselo?.running || window.tesselo?.failed,
                               { timeout: DEADLINE_MS });
    assert.equal(await page.evaluate(() => window.tesselo.failed), false,
                 await page.evaluate(() => window.tesselo.errors.join('\n')));
    await waitIdle(page);
    assert.notEqual(await page.evaluate(() => window.tesselo.firstFrameMs), null);
    assert.equal(asked, 1, 'the program is downloaded once');
    assert.equal(await page.evaluate(() => window.streamed > 0), row.streams);
    assert.deepEqual(errors, []);
    await context.close();
  });
}
