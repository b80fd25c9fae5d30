// The page's two builds of the program: the one that waits by suspending where the browser can
// suspend wasm, the Asyncify one elsewhere (TESSELO_WEB_BUILD=asyncify runs these tests as in a
// browser without the suspension). The page asks for its build's files alone and starts it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  BUILD, PROGRAM, canvasPixels, dumpPixels, nativeScreen, openTesselo, screenDifference, session,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

test(`the page runs the ${BUILD} build, asking for none of the other's files`, async (t) => {
  if (s.skip) return t.skip(s.skip);
  const from = s.server.requests.length;
  const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
  const asked = s.server.requests.slice(from).map((r) => r.path);
  const programs = asked.filter((path) => /^\/tesselo(-jspi)?\.(js|wasm)$/.test(path)).sort();
  assert.deepEqual(programs, [`/${PROGRAM}.js`, `/${PROGRAM}.wasm`]);
  assert.equal(await page.evaluate(() => window.tesseloEarly.jspi), BUILD === 'jspi');
  assert.equal(screenDifference(await canvasPixels(page), dumpPixels(nativeScreen('/t soon'))),
               null);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});
