// A tool button held still from its first press keeps repeating in the page, though the run's
// first pause takes no time and no mouse move comes to wake the program; and letting go stops
// it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { DEADLINE_MS, openTesselo, pagePoint, session, waitIdle } from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const SCROLL_LEFT = { x: 70, y: 173 };  // driver position on the ScrollLeft button
const PREVIEW = { x: 129, y: 26, side: 16 };  // the shipped tile "soon" in the Preview

test('ScrollLeft held still scrolls the tile again and again', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
  const at = await pagePoint(page, SCROLL_LEFT.x, SCROLL_LEFT.y);
  await page.mouse.move(at.x, at.y);
  await waitIdle(page);
  await page.evaluate(() => { window.previewStates = []; });
  await page.mouse.down();
  // Each scroll shows a new Preview; two changes after the first picture seen mean the tool
  // went on after its first step, with the mouse held still all along.
  await page.waitForFunction((p) => {
    const d = document.getElementById('screen').getContext('2d')
      .getImageData(p.x, p.y, p.side, p.side).data;
    const state = d.join(',');
    if (window.previewStates.at(-1) !== state) window.previewStates.push(state);
    return window.previewStates.length >= 3;
  }, { timeout: DEADLINE_MS, polling: 'raf' }, PREVIEW);
  await page.mouse.up();
  await waitIdle(page);
  assert.deepEqual(page.errors, []);
  await page.browserContext().close();
});
