// The tile editor in the page, used as a person would: the welcome box dismissed with a click,
// colours picked with both buttons, cells painted, the tile saved through File > Save As...,
// then found in the page's list with the right bytes, and still there after a reload.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  ROOT, canvasPixels, catchDownloads, cell, click, colourOf, dumpPixels, listedFiles, nativeScreen,
  openTesselo, press, screenDifference, session, swatch, typeText, waitStarted,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const TILE_SIDE = 16;  // the shipped tile "soon" the editor opens with
const pixelAt = (pixels, x, y) => pixels[y * 320 + x];

test('a tile painted with both buttons and saved through Save As survives a reload', async (t) => {
  if (s.skip) return t.skip(s.skip);
  const downloads = mkdtempSync(join(tmpdir(), 'tesselo-downloads-'));
  t.after(() => rmSync(downloads, { recursive: true, force: true }));
  const page = await openTesselo(s.browser, s.server.url);
  const context = page.browserContext();

  // The welcome box: a left click anywhere closes it and leaves the start screen as it was.
  const welcome = await canvasPixels(page);
  assert.equal(pixelAt(welcome, 40, 40), colourOf(60), 'the welcome box is up');
  await click(page, 400, 190);
  const start = dumpPixels(nativeScreen('x'));
  assert.equal(screenDifference(await canvasPixels(page), start), null);

  await click(page, 200, 5);   // Program
  await click(page, 200, 16);  // Tile Editor
  const left = 40;
  const right = 200;
  // The browser's context menu must not open over the screen on the right clicks.
  await page.evaluate(() => {
    window.contextMenus = [];
    window.addEventListener('contextmenu', (e) => window.contextMenus.push(e.defaultPrevented));
  });
  await click(page, swatch(left).x, swatch(left).y, 'left');
  await click(page, swatch(right).x, swatch(right).y, 'right');
  await click(page, cell(3, 2).x, cell(3, 2).y, 'left');
  await click(page, cell(5, 4).x, cell(5, 4).y, 'right');
  const menus = await page.evaluate(() => window.contextMenus);
  assert.ok(menus.length >= 2 && menus.every((prevented) => prevented), JSON.stringify(menus));
  const painted = await canvasPixels(page);
  for (const [i, j, colour] of [[3, 2, left], [5, 4, right]]) {
    assert.equal(pixelAt(painted, 5 * i + 11, 5 * j + 23), colourOf(colour), `cell ${i},${j}`);
    assert.equal(pixelAt(painted, 128 + i, 25 + j), colourOf(colour), `preview ${i},${j}`);
  }

  await click(page, 20, 5);   // File
  await click(page, 20, 43);  // Save As...
  await typeText(page, 'house');
  await press(page, 'Enter');
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);

  const want = Buffer.from(readFileSync(join(ROOT, 'data/soon.tsl')));
  assert.equal(want.length, 11 + TILE_SIDE * TILE_SIDE);
  want[11 + (2 - 1) * TILE_SIDE + (3 - 1)] = left;
  want[11 + (4 - 1) * TILE_SIDE + (5 - 1)] = right;
  const checkStored = async (p, when) => {
    const files = await listedFiles(p);
    const house = files.find((f) => f.name.toLowerCase() === 'house.tsl');
    assert.ok(house, `${when}: house.tsl is listed (${JSON.stringify(files)})`);
    assert.equal(house.size, want.length, when);
    const waitFor = await catchDownloads(p, downloads);
    rmSync(join(downloads, house.name), { force: true });
    await p.click(`#files tr[data-name="${house.name}"] a.download`);
    const got = Buffer.from(await waitFor(house.name));
    got[1] = want[1];  // the segment field carries nothing
    got[2] = want[2];
    assert.deepEqual(got, want, when);
  };
  await checkStored(page, 'after the save');

  // A start without a command line does not wait for the stored files.
  await page.reload();
  await waitStarted(page);
  await checkStored(page, 'after a reload');
  assert.deepEqual(page.errors, []);
  await context.close();
});
