// The keyboard on the page: the screen takes keys only while it has the focus, shown by a ring;
// Tab moves through the screen and the page's controls; Enter and Space on a control act on it
// and never reach the program; browser keys the program has no use for stay the browser's.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  addFiles, click, listedFiles, openTesselo, press, session, typeText, waitIdle,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);

// The focused element, by its id or the accessible name of an unnamed one.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return e.id || e.getAttribute('aria-label') || e.tagName.toLowerCase();
});

test('Tab moves in order through the screen and the page\'s controls, and back', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
  await addFiles(page, { 'house.tsl': TILE });
  await page.click('#screen');
  await waitIdle(page);
  assert.equal(await focused(page), 'screen');
  const want = ['full', 'shot', 'finger', 'typing', 'escape', 'help-button', 'open-folder', 'add',
                'download-all', 'Open house.tsl in the editor', 'Download house.tsl',
                'Delete house.tsl'];
  const order = [];
  for (let i = 0; i < want.length; i++) {
    await page.keyboard.press('Tab');
    order.push(await focused(page));
  }
  assert.deepEqual(order, want);
  await page.keyboard.down('Shift');
  for (let i = 0; i < want.length; i++) await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await focused(page), 'screen');
  const ring = await page.$eval('#screen', (c) => getComputedStyle(c).outlineStyle);
  assert.notEqual(ring, 'none', 'the screen reached by the keyboard shows a ring');
  await page.browserContext().close();
});

// Enter and Space on the page's own controls act on them, and the program never sees them:
// a Save As prompt opened afterwards takes the name typed, not a queued Enter.
for (const key of ['Enter', 'Space']) {
  test(`${key} on a focused control acts on it and never reaches the program`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
    await page.focus('#finger');
    await page.keyboard.press(key === 'Space' ? ' ' : key);
    assert.equal(await page.$eval('#finger', (b) => b.getAttribute('aria-pressed')), 'true');
    await page.keyboard.press(key === 'Space' ? ' ' : key);
    assert.equal(await page.$eval('#finger', (b) => b.getAttribute('aria-pressed')), 'false');
    await click(page, 20, 5);   // File
    await click(page, 20, 43);  // Save As...
    await typeText(page, 'house');
    await press(page, 'Enter');
    await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
    assert.deepEqual((await listedFiles(page)).map((f) => f.name), ['house.tsl']);
    await page.browserContext().close();
  });
}

// Keys pressed while the screen has the focus: whether the page keeps the browser from acting
// on them (the program takes them) or leaves them to the browser.
const KEYS = [
  { key: 'F5', program: false }, { key: 'F11', program: false },
  { key: 'Alt+ArrowLeft', program: false }, { key: 'Alt+d', program: false },
  { key: 'Alt+f', program: false }, { key: 'PageDown', program: false },
  { key: 'PageUp', program: false }, { key: 'Control+Equal', program: false },
  { key: 'Control+Minus', program: false }, { key: 'Control+r', program: false },
  { key: 'Tab', program: false }, { key: 'F1', program: false },
  { key: 'a', program: true }, { key: 'Enter', program: true }, { key: 'Escape', program: true },
  { key: 'Backspace', program: true }, { key: 'F12', program: true },
  { key: 'Alt+Enter', program: true },
];

test('the program takes its own keys and leaves the browser\'s', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await page.evaluate(() => {
    window.keyFates = [];
    window.addEventListener('keydown', (e) => {
      if (!['Alt', 'Control', 'Shift'].includes(e.key)) window.keyFates.push(e.defaultPrevented);
      // The test page stays: nothing the browser would do with the key happens.
      e.preventDefault();
    });
  });
  await page.click('#screen');
  await waitIdle(page);
  const got = [];
  for (const row of KEYS) {
    await page.evaluate(() => { window.keyFates = []; });
    const parts = row.key.split('+');
    for (const p of parts.slice(0, -1)) await page.keyboard.down(p);
    await page.keyboard.press(parts.at(-1));
    for (const p of parts.slice(0, -1).reverse()) await page.keyboard.up(p);
    const [prevented] = await page.evaluate(() => window.keyFates);
    got.push({ key: row.key, program: prevented });
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await waitIdle(page);
  }
  assert.deepEqual(got, KEYS);
  await page.browserContext().close();
});
