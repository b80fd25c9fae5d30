// The browser version's figures for the README, and its picture docs/web.png: time from
// opening the page to the first frame (median of several loads, first visits and starts from
// the service worker's store with the network off), the sizes of the program's two builds
// (tesselo-jspi and tesselo, each a .wasm and a .js), the page's files and the whole site plain
// and gzip-compressed, and the page's memory. Run by `make web-docs`.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  ROOT, SITE, click, launch, openTesselo, press, serve, typeText,
} from './harness.mjs';

const LOADS = 15;
const server = await serve();
const browser = await launch();
try {
  const firstFrames = [];
  for (let i = 0; i < LOADS; i++) {
    const page = await openTesselo(browser, server.url, { args: '/t soon' });
    firstFrames.push(await page.evaluate(() => window.tesselo.firstFrameMs));
    await page.browserContext().close();
  }
  firstFrames.sort((a, b) => a - b);

  // Visits after the first, from the service worker's store alone.
  const offlineFrames = [];
  const visited = await openTesselo(browser, server.url, { args: '/t soon' });
  await visited.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await visited.setOfflineMode(true);
  for (let i = 0; i < LOADS; i++) {
    await visited.reload();
    await visited.waitForFunction(() => typeof window.tesselo?.firstFrameMs === 'number');
    offlineFrames.push(await visited.evaluate(() => window.tesselo.firstFrameMs));
  }
  await visited.browserContext().close();
  offlineFrames.sort((a, b) => a - b);

  const page = await openTesselo(browser, server.url);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const metric = async (name) =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const memory = async () => ({
    heap: await metric('JSHeapUsedSize'),
    wasm: await page.evaluate(() => Module.HEAPU8.length),
  });
  const atStart = await memory();
  await click(page, 400, 190);  // the welcome box goes
  await click(page, 200, 5);    // Program
  await click(page, 200, 16);   // Tile Editor
  const withEditor = await memory();
  await click(page, 20, 5);     // File
  await click(page, 20, 43);    // Save As...
  await typeText(page, 'house');
  await press(page, 'Enter');
  await page.setViewport({ width: 1100, height: 640 });
  await page.screenshot({ path: join(ROOT, 'docs/web.png') });
  await page.browserContext().close();

  const mb = (n) => (n / 1048576).toFixed(1) + ' MB';
  const kb = (n) => (n / 1024).toFixed(0) + ' KB';
  // Files sent one by one: their plain and compressed sizes added up.
  const size = (...names) => {
    let plain = 0;
    let gzip = 0;
    for (const name of names) {
      const bytes = readFileSync(join(SITE, name));
      plain += bytes.length;
      gzip += gzipSync(bytes, { level: 9 }).length;
    }
    return `${kb(plain)} (${kb(gzip)} gzip)`;
  };
  const programs = ['tesselo-jspi.wasm', 'tesselo-jspi.js', 'tesselo.wasm', 'tesselo.js'];
  const pageScripts = readdirSync(SITE).filter((f) => f.endsWith('.js') && !programs.includes(f));
  const siteFiles = (dir) => readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? siteFiles(path).map((f) => join(name, f)) : [name];
  });
  const all = siteFiles(SITE);
  const median = firstFrames[Math.floor(LOADS / 2)];
  console.log('| figure | value |');
  console.log('|---|---|');
  console.log(`| opening the page to the first frame, from localhost | ${median.toFixed(0)} ms ` +
              `median of ${LOADS} loads (${firstFrames[0].toFixed(0)} ms best) |`);
  console.log(`| the same, a later visit with the network off (the service worker's store) | ` +
              `${offlineFrames[Math.floor(LOADS / 2)].toFixed(0)} ms median of ${LOADS} loads ` +
              `(${offlineFrames[0].toFixed(0)} ms best) |`);
  for (const name of programs) console.log(`| ${name} | ${size(name)} |`);
  console.log(`| the page's scripts (${pageScripts.join(', ')}), page.css, index.html | ` +
              `${size(...pageScripts)}, ${size('page.css')}, ${size('index.html')} |`);
  console.log(`| the whole site, ${all.length} files with the shipped data, icons and help | ` +
              `${size(...all)} |`);
  console.log(`| memory after start: program (WebAssembly) and page scripts | ` +
              `${mb(atStart.wasm)} and ${mb(atStart.heap)} |`);
  console.log(`| memory with the editor open | ${mb(withEditor.wasm)} and ` +
              `${mb(withEditor.heap)} |`);
  console.log('wrote docs/web.png');
} finally {
  await browser.close();
  await server.close();
}
