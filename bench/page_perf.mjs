// The page's figure for make perf: from navigation to the first frame on the canvas, from
// localhost, for Tesselo's page and for a bare page of our own (a few hundred bytes of wasm
// putting one ImageData on a canvas), loaded in turn in fresh browser contexts; medians.
// Usage: node bench/page_perf.mjs BARE_PAGE_DIR [LOADS]   (TESSELO_WEB_SITE: Tesselo's site)
import { launch, openTesselo, serve } from '../tests/web/harness.mjs';

const bareDir = process.argv[2];
const loads = Number(process.argv[3] ?? 11);
if (!bareDir) throw new Error('usage: node bench/page_perf.mjs BARE_PAGE_DIR [LOADS]');

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const site = await serve();
const bare = await serve(bareDir);
const browser = await launch();
try {
  const tesselo = [];
  const floor = [];
  for (let i = 0; i < loads; i++) {
    const page = await openTesselo(browser, site.url);
    tesselo.push(await page.evaluate(() => window.tesselo.firstFrameMs));
    await page.browserContext().close();

    const context = await browser.createBrowserContext();
    const barePage = await context.newPage();
    await barePage.goto(bare.url + 'bare_page.html');
    await barePage.waitForFunction(() => window.bare.firstFrameMs !== null);
    floor.push(await barePage.evaluate(() => window.bare.firstFrameMs));
    await context.close();
  }
  console.log(`page_first_frame ${median(floor).toFixed(1)} ${median(tesselo).toFixed(1)} ${loads}`);
} finally {
  await browser.close();
  await site.close();
  await bare.close();
}
