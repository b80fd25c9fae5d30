// The page's figures for make perf: from navigation to the first frame on the canvas, from
// localhost, for each of the page's builds (JSPI, and Asyncify as in a browser without JSPI),
// with the welcome box and with ?args=/t soon, on a first visit, a repeat visit (from the
// service worker's store) and offline; beside a bare page of our own (a few hundred bytes of
// wasm putting one ImageData on a canvas) on its first and repeat visit, loaded in turn with
// Tesselo's in fresh browser contexts; medians. Also the bytes a first visit has the server send
// (until the service worker has stored the site), beside the bytes of the site's files the
// build needs. Prints the rows of make perf's table.
// Usage: node bench/page_perf.mjs BARE_PAGE_DIR [LOADS]   (TESSELO_WEB_SITE: Tesselo's site)
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';

import {
  SITE, launch, openTesselo, serve, waitStarted, workerReady,
} from '../tests/web/harness.mjs';

const bareDir = process.argv[2];
const loads = Number(process.argv[3] ?? 11);
if (!bareDir) throw new Error('usage: node bench/page_perf.mjs BARE_PAGE_DIR [LOADS]');

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const BUILDS = [{ build: 'jspi', program: 'tesselo-jspi', name: 'JSPI' },
                { build: 'asyncify', program: 'tesselo', name: 'Asyncify' }];
const STARTS = [{ args: '', name: 'welcome box' }, { args: '/t soon', name: '?args=/t soon' }];

// The bytes of the site's files, less the other builds' programs.
function siteBytes(program) {
  const others = BUILDS.map((b) => b.program).filter((p) => p !== program)
      .flatMap((p) => [p + '.js', p + '.wasm']);
  let sum = 0;
  const walk = (dir, prefix) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path, prefix + name + '/');
      else if (!others.includes(prefix + name)) sum += statSync(path).size;
    }
  };
  walk(SITE, '');
  return sum;
}

const frame = (page) => page.evaluate(() => window.tesselo.firstFrameMs);

// One first visit, repeat visit and offline start of Tesselo's page in a fresh context; the
// bytes the first visit had the server send.
async function tesseloVisits(browser, site, args) {
  const address = site.url + (args ? '?args=' + encodeURIComponent(args) : '');
  const context = await browser.createBrowserContext();
  try {
    const from = site.requests.length;
    const page = await openTesselo(browser, site.url, { args, storage: context });
    const first = await frame(page);
    await workerReady(page);
    const bytes = site.requests.slice(from).reduce((sum, r) => sum + r.bytes, 0);
    await page.goto(address);
    await waitStarted(page);
    const repeat = await frame(page);
    await page.setOfflineMode(true);
    await page.goto(address);
    await waitStarted(page);
    const offline = await frame(page);
    return { first, repeat, offline, bytes };
  } finally {
    await context.close();
  }
}

async function bareVisits(browser, bare) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const visit = async () => {
      await page.goto(bare.url + 'bare_page.html');
      await page.waitForFunction(() => window.bare.firstFrameMs !== null);
      return page.evaluate(() => window.bare.firstFrameMs);
    };
    return { first: await visit(), repeat: await visit() };
  } finally {
    await context.close();
  }
}

const ms = (v) => `${v.toFixed(1)} ms`;
const ratio = (floor, v) => (v / floor).toFixed(2);

const site = await serve();
const bare = await serve(bareDir);
const rows = [];
try {
  for (const { build, program, name } of BUILDS) {
    const browser = await launch({ build });
    try {
      for (const start of STARTS) {
        const runs = {
          first: [], repeat: [], offline: [], bytes: [], bareFirst: [], bareRepeat: [],
        };
        for (let i = 0; i < loads; i++) {
          const t = await tesseloVisits(browser, site, start.args);
          const b = await bareVisits(browser, bare);
          for (const k of ['first', 'repeat', 'offline', 'bytes']) runs[k].push(t[k]);
          runs.bareFirst.push(b.first);
          runs.bareRepeat.push(b.repeat);
        }
        const [first, repeat, offline] = ['first', 'repeat', 'offline'].map((k) => median(runs[k]));
        const [bareFirst, bareRepeat] = [median(runs.bareFirst), median(runs.bareRepeat)];
        const row = (what, floor, value) => rows.push(
            `| the page (${name}), ${start.name}: ${what} | ${ms(floor)} | ${ms(value)} | ` +
            `${ratio(floor, value)} |`);
        row('first visit', bareFirst, first);
        row('repeat visit', bareRepeat, repeat);
        row('offline (the bare page: repeat visit)', bareRepeat, offline);
        if (!start.args) {
          const size = siteBytes(program);
          const sent = median(runs.bytes);
          rows.push(`| the page (${name}): bytes a first visit is sent, beside the site's | ` +
                    `${size} | ${sent} | ${ratio(size, sent)} |`);
        }
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  await site.close();
  await bare.close();
}
console.log(`page_loads ${loads}`);
for (const row of rows) console.log(row);
