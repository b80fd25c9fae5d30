// Fingers on the page: real touch events paint and drag as the left button does, the page's
// switch makes a finger the right button, a text field types into the program's prompt, and on
// a phone the screen is at the top, as wide as the page, with controls a finger can hit.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  dumpPixels, listedFiles, nativeRun, openTesselo, playScript, screenDifference, session,
  useFinger, waitIdle,
} from './harness.mjs';
import { enterAndListSaved, fingerAtSaveAs } from './save_prompt.mjs';

const s = session();
before(s.ready);
after(s.done);

// Colours picked with both buttons, then a left drag and a right drag over the grid.
const DRAGS = `# args: /t soon
move 574 27
down left
up left
move 554 27
down right
up right
move 40 100
down left
move 50 100
move 60 100
move 70 110
up left
move 40 120
down right
move 60 120
move 80 130
up right
wait 2
dump drags
`;

test('a finger paints and drags as the mouse buttons do, the switch making it the right one',
     async (t) => {
       if (s.skip) return t.skip(s.skip);
       const native = nativeRun(DRAGS);
       const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
       await useFinger(page);
       const shown = await playScript(page, DRAGS);
       assert.equal(screenDifference(shown.get('drags'), dumpPixels(native.screens.get('drags'))),
                    null);
       assert.equal(await page.$eval('#screen', (c) => getComputedStyle(c).touchAction), 'none');
       await page.browserContext().close();
     });

// Names typed into the Type field as an on-screen keyboard gives them: each step text inserted
// into the field, or a key pressed ({ key }).
const TYPED = [
  { name: 'the text field types a name into Save As for a keyboard that opens only for text',
    steps: ['hou', 'sx', { key: 'Backspace' }, 'e'], saved: 'house.tsl' },
  { name: 'a name typed in the text field with decomposed letters is saved composed',
    steps: ['cafe\u0301'], saved: 'café.tsl' },
];

for (const row of TYPED) {
  test(row.name, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const { page, cdp } = await fingerAtSaveAs(s);
    for (const step of row.steps) {
      if (typeof step === 'string') await cdp.send('Input.insertText', { text: step });
      else await page.keyboard.press(step.key);
      await waitIdle(page);
    }
    assert.equal(await page.$eval('#typing', (e) => e.value), '', 'the field passes keys on');
    assert.deepEqual(await enterAndListSaved(page), [row.saved]);
    await page.browserContext().close();
  });
}

test('the Esc button beside the field cancels the prompt', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const { page, cdp } = await fingerAtSaveAs(s);
  await cdp.send('Input.insertText', { text: 'house' });
  await page.tap('#escape');
  await waitIdle(page);
  await page.focus('#typing');
  await cdp.send('Input.insertText', { text: 'x' });
  await waitIdle(page);
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
  assert.deepEqual(await listedFiles(page), [], 'nothing saved, the prompt gone');
  await page.browserContext().close();
});

// Where the screen goes on each: upright, at the top as wide as the page, the controls below;
// on its side, beside the panel, as tall as the page; each inside the frame of the focus ring.
const FRAME = 3;
const PHONES = [
  { name: 'a phone upright', width: 390, height: 844, upright: true },
  { name: 'a small phone', width: 320, height: 640, upright: true },
  { name: 'a phone on its side', width: 844, height: 390, upright: false },
];

for (const phone of PHONES) {
  test(`on ${phone.name} the screen is as large as the page allows, controls 44 px`,
       async (t) => {
         if (s.skip) return t.skip(s.skip);
         const context = await s.browser.createBrowserContext();
         const page = await context.newPage();
         await page.setViewport({ width: phone.width, height: phone.height, isMobile: true,
                                  hasTouch: true, deviceScaleFactor: 2 });
         await page.goto(s.server.url + '?args=' + encodeURIComponent('/t soon'));
         await waitIdle(page);
         const screen = await page.$eval('#screen', (c) => {
           const r = c.getBoundingClientRect();
           return { top: r.top, left: r.left, width: r.width, height: r.height };
         });
         assert.ok(Math.abs(screen.height * 4 - screen.width * 3) < 4, JSON.stringify(screen));
         const panel = await page.$eval('#panel', (p) => p.getBoundingClientRect().toJSON());
         if (phone.upright) {
           assert.deepEqual([screen.top, screen.left, screen.width],
                            [FRAME, FRAME, phone.width - 2 * FRAME]);
           assert.ok(panel.top >= screen.height - 1, `the controls below (${panel.top})`);
         } else {
           assert.ok(Math.abs(screen.height - (phone.height - 2 * FRAME)) < 1,
                     JSON.stringify(screen));
           assert.ok(panel.left >= screen.left + screen.width - 1, 'the controls beside');
         }
         const small = await page.$$eval('#panel button, #panel input, #panel a',
           (all) => all.filter((e) => e.offsetParent !== null).map((e) => {
             const r = e.getBoundingClientRect();
             return { id: e.id || e.textContent, width: r.width, height: r.height };
           }).filter((r) => r.width < 44 || r.height < 44));
         assert.deepEqual(small, []);
         await context.close();
       });
}
