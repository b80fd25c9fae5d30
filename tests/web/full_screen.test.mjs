// Full screen from Alt+Enter or the page's button, and back: the screen fills it at 4:3, and the
// key never reaches the program.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { DEADLINE_MS, canvasPixels, openTesselo, screenDifference, session } from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

async function altEnter(page) {
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
}

// In full screen only the screen shows, so the page's button is not there to switch back.
const WAYS = [
  { name: 'Alt+Enter', on: altEnter, off: altEnter },
  { name: 'the Full screen button', on: (page) => page.click('#full'), off: altEnter },
];

const fullScreen = (page, on) => page.waitForFunction(
    (want) => (document.fullscreenElement?.id === 'stage') === want, { timeout: DEADLINE_MS }, on);

for (const row of WAYS) {
  test(`${row.name} switches full screen on, Alt+Enter off`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
    const before = await canvasPixels(page);
    await row.on(page);
    await fullScreen(page, true);
    const box = await page.$eval('#screen', (c) => {
      const r = c.getBoundingClientRect();
      const stage = c.parentElement;
      // The room inside the frame of the focus ring.
      const style = getComputedStyle(stage);
      const frame = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
      return { width: r.width, height: r.height, stageWidth: stage.clientWidth,
               stageHeight: stage.clientHeight, roomWidth: stage.clientWidth - frame,
               roomHeight: stage.clientHeight - frame, viewWidth: innerWidth,
               viewHeight: innerHeight };
    });
    assert.ok(Math.abs(box.width * 3 - box.height * 4) < 4, `4:3: ${JSON.stringify(box)}`);
    assert.deepEqual([box.stageWidth, box.stageHeight], [box.viewWidth, box.viewHeight],
                     'the screen area fills the display');
    assert.ok(box.roomWidth >= box.stageWidth - 6, `a thin frame: ${JSON.stringify(box)}`);
    assert.ok(Math.abs(box.width - Math.min(box.roomWidth, box.roomHeight * 4 / 3)) < 1,
              `as large as it fits: ${JSON.stringify(box)}`);
    await row.off(page);
    await fullScreen(page, false);
    assert.equal(screenDifference(await canvasPixels(page), before), null,
                 'the program saw nothing of it');
    await page.browserContext().close();
  });
}
