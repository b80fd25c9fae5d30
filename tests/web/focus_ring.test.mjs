// The ring that shows where the keys go never covers the program's picture: it is drawn in the
// frame round the screen. It shows as a keyboard user expects: while the screen takes the keys
// from the start, and when Tab brings the focus back; not after a click on the screen, nor while
// the focus is elsewhere. The picture shown is the canvas in every page pixel, ring or not.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openTesselo, session, waitIdle } from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const RING = '88ccff';  // #8cf
const FRAME = 3;          // the ring's width, the frame round the screen

// What the page shows of the screen and the frame round it: the page pixels of the picture that
// are not the canvas pixel the browser scales there (the nearest, as for pixelated scaling) and
// the first of them, and the colours of the frame.
async function shown(page) {
  const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
  assert.ok(box.left >= FRAME && box.top >= FRAME, `room for the frame: ${JSON.stringify(box)}`);
  const clip = { x: box.left - FRAME, y: box.top - FRAME, width: box.width + 2 * FRAME,
                 height: box.height + 2 * FRAME };
  const png = await page.screenshot({ clip, encoding: 'base64' });
  return page.evaluate(async (png, frame) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    const screen = document.getElementById('screen').getContext('2d')
        .getImageData(0, 0, 320, 200).data;
    const width = image.width - 2 * frame;
    const height = image.height - 2 * frame;
    let differ = 0;
    let first = null;
    const ring = new Set();
    for (let y = 0; y < image.height; y++) {
      for (let x = 0; x < image.width; x++) {
        const i = 4 * (y * image.width + x);
        const colour = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        const px = x - frame;
        const py = y - frame;
        if (px < 0 || py < 0 || px >= width || py >= height) {
          ring.add(colour.toString(16).padStart(6, '0'));
          continue;
        }
        const j = 4 * (Math.floor((py + 0.5) * 200 / height) * 320 +
                       Math.floor((px + 0.5) * 320 / width));
        if (colour !== ((screen[j] << 16) | (screen[j + 1] << 8) | screen[j + 2])) {
          differ++;
          first ??= `(${px}, ${py}): ${colour.toString(16)}`;
        }
      }
    }
    return { differ, first, ring: [...ring] };
  }, png, FRAME);
}

const CASES = [
  { name: 'the screen has the focus from the start', ring: true, act: async () => {} },
  { name: 'Tab brings the focus back to the screen', ring: true, act: async (page) => {
    await page.focus('#full');
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
  } },
  { name: 'a click on the screen', ring: false, act: async (page) => {
    await page.focus('#full');
    await page.click('#screen');
  } },
  { name: 'the focus on a control beside it', ring: false, act: async (page) => {
    await page.keyboard.press('Tab');
  } },
];

for (const row of CASES) {
  test(`the picture shown is the canvas, the ring round it: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
    // Room for a screen of 1280 x 960 page pixels, four to a canvas pixel, and its frame.
    const panel = await page.$eval('#panel', (p) => p.getBoundingClientRect().width);
    await page.setViewport({ width: 1280 + 2 * FRAME + panel, height: 960 + 2 * FRAME });
    await row.act(page);
    await waitIdle(page);
    const onScreen = await page.evaluate(() => document.activeElement.id === 'screen');
    assert.equal(onScreen, row.name !== 'the focus on a control beside it');
    const got = await shown(page);
    assert.equal(got.differ, 0, `page pixels of the picture that are not the canvas, the first ` +
                 `at ${got.first}`);
    assert.deepEqual(got.ring, [row.ring ? RING : '000000'],
                     row.ring ? 'the ring all round' : 'no ring');
    await page.browserContext().close();
  });
}
