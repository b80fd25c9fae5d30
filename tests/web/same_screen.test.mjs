// The same headless script played natively and in the page, as input a person gives: the page's
// canvas equals the native screen at every dump, pixel for pixel, and both runs leave the same
// files.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  ROOT, dumpPixels, nativeRun, openTesselo, pageFiles, playScript, screenDifference, scriptArgs,
  session,
} from './harness.mjs';

const s = session();
before(s.ready);
after(s.done);

const SCRIPTS = [
  { name: 'every menu, the notices and the Progger', file: 'tests/replay/menus_and_progger.txt' },
  { name: 'the Progger at start and tiles saved', file: 'tests/replay/progger_start.txt' },
  { name: 'colours picked and cells painted by dragging', file: 'docs/scripts/editor.txt' },
];

for (const row of SCRIPTS) {
  test(`same screen natively and in the page: ${row.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const script = readFileSync(join(ROOT, row.file), 'utf8');
    const native = nativeRun(script);
    assert.ok(native.screens.size > 0, 'the script shows its screen somewhere');
    const page = await openTesselo(s.browser, s.server.url, { args: scriptArgs(script) });
    const shown = await playScript(page, script);
    for (const [name, screen] of native.screens) {
      assert.equal(screenDifference(shown.get(name), dumpPixels(screen)), null, `at ${name}`);
    }
    assert.deepEqual(await pageFiles(page), native.files);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
}
