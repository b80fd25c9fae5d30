// The page as assistive technology reads it, checked by axe-core: its controls, the file list
// with its headers and a deleted file's row, and the help.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';

import { DEADLINE_MS, addFiles, openTesselo, session } from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const TILE = Buffer.from([0xFD, 0, 0, 0xCA, 1, 5, 0, 8, 0, 1, 0, 7]);

// axe-core's findings on the page: [rule: the elements it names].
async function findings(page) {
  await page.evaluate(AXE);
  const result = await page.evaluate(() => window.axe.run(document));
  return result.violations.map((v) =>
    `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('axe-core finds nothing on the page with files listed, one just deleted, and the help',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await addFiles(page, { 'house.tsl': TILE, 'barn.tsl': TILE });
  await page.click('#files tr[data-name="barn.tsl"] button.delete');
  assert.deepEqual(await findings(page), []);
  await page.click('#help-button');
  await page.waitForFunction(() => document.getElementById('help').open, { timeout: DEADLINE_MS });
  assert.deepEqual(await findings(page), [], 'with the help open');
  await page.browserContext().close();
});

test('every header of the file list has words, hidden where the columns need none',
     async (t) => {
  if (s.skip) return t.skip(s.skip);
  const page = await openTesselo(s.browser, s.server.url, { args: 'x' });
  await addFiles(page, { 'house.tsl': TILE });
  const headers = await page.$$eval('#files th', (all) => all.map((th) => ({
    text: th.textContent.trim(),
    shown: th.getBoundingClientRect().width > 0 && [...th.querySelectorAll('*')].every((e) =>
      e.getBoundingClientRect().width > 1),
  })));
  assert.deepEqual(headers.map((h) => h.text.length > 0), [true, true, true, true],
                   JSON.stringify(headers));
  assert.deepEqual(headers.map((h) => h.shown), [true, true, false, false],
                   'the last two say nothing on the screen');
  await page.browserContext().close();
});
