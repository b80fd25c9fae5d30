// What the browser tests share: the built page served on a free localhost port, the system's
// Chromium started headless with a profile of its own, and waits for the program's state.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = resolve(process.env.TESSELO_WEB_SITE ?? join(ROOT, 'build/web'));
export const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';
// The page runs one of two builds of the program: where the browser can suspend wasm
// (WebAssembly.Suspending) tesselo-jspi, elsewhere tesselo, built with Asyncify. The tests run
// with the first unless TESSELO_WEB_BUILD=asyncify, which takes the suspension away from every
// page, as in a browser without it.
export const BUILD = process.env.TESSELO_WEB_BUILD ?? 'jspi';
if (!['jspi', 'asyncify'].includes(BUILD)) {
  throw new Error(`TESSELO_WEB_BUILD=${BUILD}: no such build`);
}
export const PROGRAM = BUILD === 'jspi' ? 'tesselo-jspi' : 'tesselo';
// Long enough for a slow machine of 2 cores; every wait ends as soon as its condition holds.
export const DEADLINE_MS = 30000;

// Driver positions (x in 0 to 640) of the editor's palette swatch of colour `c`, and of the
// middle of grid cell (i, j), 1-based.
export const swatch = (c) => ({ x: 2 * (267 + 5 * (c % 8)), y: 27 + 5 * Math.floor(c / 8) });
export const cell = (i, j) => ({ x: 2 * (5 * i + 11), y: 5 * j + 23 });

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// A static server for `dir` on 127.0.0.1 at a port the system picks. While its `offline` is
// true it answers nothing: every connection is cut, as a network that is down does. Each answer
// is noted in `requests` (path and bytes sent); with `cacheFor` (seconds) the browser may keep
// the answers that long without asking again.
export async function serve(dir = SITE, { cacheFor = 0 } = {}) {
  let offline = false;
  const requests = [];
  const server = createServer((req, res) => {
    if (offline) {
      req.socket.destroy();
      return;
    }
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(dir, path.endsWith('/') ? path + 'index.html' : path);
    if (!file.startsWith(dir)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (!statSync(file).isFile()) throw new Error('not a file');
      const body = readFileSync(file);
      res.writeHead(200, {
        'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
        ...(cacheFor ? { 'Cache-Control': `max-age=${cacheFor}` } : {}),
      });
      res.end(body);
      requests.push({ path, bytes: body.length });
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    set offline(value) {
      offline = value;
      if (value) server.closeIdleConnections();
    },
    close: () => new Promise((done) => {
      server.close(done);
      server.closeAllConnections();
    }),
  };
}

// Every page of `browser`, in any context, without WebAssembly.Suspending before its own scripts.
function withoutSuspension(browser) {
  const take = (page) => page.evaluateOnNewDocument(() => {
    delete WebAssembly.Suspending;
    delete WebAssembly.promising;
  }).then(() => page);
  const withPages = (context) => {
    const newPage = context.newPage.bind(context);
    context.newPage = (...a) => newPage(...a).then(take);
    return context;
  };
  const createContext = browser.createBrowserContext.bind(browser);
  browser.createBrowserContext = (...a) => createContext(...a).then(withPages);
  const newPage = browser.newPage.bind(browser);
  browser.newPage = (...a) => newPage(...a).then(take);
}

// Chromium, headless, with a fresh profile, running the page's `build`; the sandbox is left out
// only for root, who cannot have it. Throws when Chromium cannot start.
export async function launch({ build = BUILD } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'tesselo-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run',
    `--user-data-dir=${profile}`, '--window-size=1280,800',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: CHROMIUM, headless: false, args, defaultViewport: null,
      ignoreDefaultArgs: ['--enable-automation'], protocolTimeout: DEADLINE_MS * 2,
    });
  } catch (e) {
    rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  if (build === 'asyncify') withoutSuspension(browser);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The page's screen is 1280 x 960 CSS pixels in this viewport (the panel beside it is 278 wide,
// the frame of the focus ring round the screen 3): four page pixels a screen column, two a
// driver unit, so every driver position can be reached.
export const VIEWPORT = { width: 1564, height: 966 };

// Opens the page (with `args` as its command line) and waits until the program waits for input.
// `prepare` runs in each new document of the page before the page's own scripts.
export async function openTesselo(browser, url, { args = '', storage = null, prepare = null } = {}) {
  const context = storage ?? await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'warn' || m.type() === 'error') page.warnings.push(m.text());
  });
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.goto(url + (args ? '?args=' + encodeURIComponent(args) : ''));
  await waitStarted(page);
  return page;
}

// Waits until the program has started with the stored files in its directory (the start of a
// first visit does not wait for them), or has ended. A page that could not start, or whose
// program ended on an error, fails the test with what it said: the tests of such pages wait for
// that themselves.
export async function waitStarted(page) {
  await page.waitForFunction(() => window.tesselo?.filesLoaded || window.tesselo?.failed ||
                             window.tesselo?.ended, { timeout: DEADLINE_MS });
  const run = await page.evaluate(() => ({
    failed: window.tesselo.failed, status: window.tesselo.exitStatus, errors: window.tesselo.errors,
  }));
  if (run.failed || (run.status ?? 0) !== 0) {
    throw new Error(`the page ${run.failed ? 'could not start' : 'ended with ' + run.status}: ` +
                    JSON.stringify({ errors: run.errors, console: page.warnings ?? [],
                                     thrown: page.errors ?? [] }));
  }
  await waitIdle(page);
}

// Until the service worker has stored the site and serves this page.
export async function workerReady(page) {
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration?.active?.state === 'activated' &&
           navigator.serviceWorker.controller !== null;
  }, { timeout: DEADLINE_MS });
}

// Waits until the program sleeps until the next event (with a button held, or the hold's timer):
// what the last input caused is done. After a page is loaded, waitStarted: a start may not wait
// for the stored files. Like every waitForFunction, this checks again only on the page's frames,
// which a tab in the background does not draw: bring it to the front first.
export async function waitIdle(page) {
  await page.waitForFunction(() => window.tesselo?.waitingForInput || window.tesselo?.ended,
                             { timeout: DEADLINE_MS });
}

// The page point that the web host turns into driver position (x, y): x counts half screen
// columns (0..640), y screen rows (0..200).
export async function pagePoint(page, x, y) {
  const r = await page.$eval('#screen', (c) => {
    const b = c.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return {
    x: r.left + Math.min(r.width - 1, Math.floor((x + 0.5) * r.width / 640)),
    y: r.top + Math.min(r.height - 1, Math.floor((y + 0.5) * r.height / 200)),
  };
}

export async function mouseReads(page) {
  return page.evaluate(() => Module._tesselo_web_mouse_reads());
}

export async function moveTo(page, x, y) {
  const p = await pagePoint(page, x, y);
  await page.mouse.move(p.x, p.y);
  await waitIdle(page);
}

// A click of `button` ('left' or 'right') at driver position (x, y), each step taken in.
export async function click(page, x, y, button = 'left') {
  await moveTo(page, x, y);
  await page.mouse.down({ button });
  await waitIdle(page);
  await page.mouse.up({ button });
  await waitIdle(page);
}

export async function press(page, key) {
  await page.keyboard.press(key);
  await waitIdle(page);
}

// Paints the grid's cell (i, j) in colour `colour`: the colour taken from the palette, then the
// cell clicked, both with the left button.
export async function paintCell(page, colour, i, j) {
  await click(page, swatch(colour).x, swatch(colour).y);
  await click(page, cell(i, j).x, cell(i, j).y);
}

// Each character as a key of its own. A letter no US keyboard has (é, ü, £) arrives as the
// key of a keyboard that has it: a key event carrying that character.
export async function typeText(page, text) {
  for (const c of text) {
    if (c.charCodeAt(0) < 128) {
      await press(page, c);
      continue;
    }
    page.keys ??= await page.createCDPSession();
    await page.keys.send('Input.dispatchKeyEvent', { type: 'keyDown', key: c, text: c });
    await page.keys.send('Input.dispatchKeyEvent', { type: 'keyUp', key: c });
    await waitIdle(page);
  }
}

// The canvas as 64,000 RGBA pixels (one number each, 0xRRGGBBAA).
export async function canvasPixels(page) {
  const bytes = await page.$eval('#screen', (c) => {
    const data = c.getContext('2d').getImageData(0, 0, 320, 200).data;
    return Array.from(data);
  });
  const out = new Uint32Array(64000);
  for (let i = 0; i < 64000; i++) {
    out[i] = ((bytes[4 * i] << 24) | (bytes[4 * i + 1] << 16) | (bytes[4 * i + 2] << 8) |
              bytes[4 * i + 3]) >>> 0;
  }
  return out;
}

// The RGBA colour (as canvasPixels gives it) of each pixel of a screen dump: 64,000 indices,
// then 768 six-bit levels.
export function dumpPixels(dump) {
  const level = (v) => ((v << 2) | (v >> 4)) & 255;
  const out = new Uint32Array(64000);
  for (let i = 0; i < 64000; i++) {
    const c = 64000 + 3 * dump[i];
    out[i] = ((level(dump[c]) << 24) | (level(dump[c + 1]) << 16) | (level(dump[c + 2]) << 8) |
              255) >>> 0;
  }
  return out;
}

// Where two screens differ: the count and the first pixel, for a readable failure.
export function screenDifference(a, b) {
  let count = 0;
  let first = -1;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) {
      if (first < 0) first = i;
      count++;
    }
  }
  return count === 0 ? null : `${count} pixels differ, the first at (${first % 320}, ` +
      `${Math.floor(first / 320)}): ${a[first].toString(16)} against ${b[first].toString(16)}`;
}

// Downloads go to `dir`; returns a function that waits for the file `name` there, whole.
export async function catchDownloads(page, dir) {
  const session = await page.browser().target().createCDPSession();
  const context = page.browserContext().id;
  await session.send('Browser.setDownloadBehavior', {
    behavior: 'allow', downloadPath: dir, eventsEnabled: true,
    ...(context ? { browserContextId: context } : {}),
  });
  const done = new Map();
  session.on('Browser.downloadWillBegin', (e) => done.set(e.guid, { name: e.suggestedFilename }));
  session.on('Browser.downloadProgress', (e) => {
    if (e.state === 'completed' && done.has(e.guid)) done.get(e.guid).complete = true;
  });
  return async (name) => {
    const deadline = Date.now() + DEADLINE_MS;
    for (;;) {
      for (const d of done.values()) {
        if (d.name === name && d.complete) return readFileSync(join(dir, name));
      }
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`no download named ${name}`);
      let timer;
      await Promise.race([
        new Promise((r) => session.once('Browser.downloadProgress', r)),
        new Promise((r) => { timer = setTimeout(r, left); }),
      ]);
      clearTimeout(timer);
    }
  };
}

// The shipped palette's colour of index `i`, as canvasPixels gives it.
const shippedPalette = readFileSync(join(ROOT, 'data/tesselo.pal'));
export function colourOf(i) {
  const level = (v) => ((v << 2) | (v >> 4)) & 255;
  const at = 7 + 4 * i;
  return ((level(shippedPalette[at]) << 24) | (level(shippedPalette[at + 1]) << 16) |
          (level(shippedPalette[at + 2]) << 8) | 255) >>> 0;
}

// The browser and the server for one test file: `ready()` in `before`, `done()` in `after`.
// Without a Chromium that starts, `skip` says why and the tests skip.
export function session() {
  const s = {
    browser: null, server: null, skip: null,
    async ready() {
      s.server = await serve();
      try {
        s.browser = await launch();
      } catch (e) {
        s.skip = `Chromium (${CHROMIUM}) cannot start: ${e.message.split('\n')[0]}`;
        process.stderr.write(`skipping the browser tests: ${s.skip}\n`);
      }
    },
    async done() {
      await s.browser?.close();
      await s.server?.close();
    },
  };
  return s;
}

// The page's keys for the script's key names.
const SCRIPT_KEYS = {
  Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab', Space: ' ', Up: 'ArrowUp',
  Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End',
  PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
};

// The steps of a headless script, without comments: [verb, rest, line number].
export function scriptSteps(script) {
  return script.split('\n').map((l, i) => [l.trim(), i + 1])
      .filter(([l]) => l && !l.startsWith('#'))
      .map(([l, line]) => {
        const space = l.indexOf(' ');
        return space < 0 ? [l, '', line] : [l.slice(0, space), l.slice(space + 1).trim(), line];
      });
}

// The command line a script names in its "# args:" line.
export function scriptArgs(script) {
  const m = /^# args:(.*)$/m.exec(script);
  return m ? m[1].trim() : '';
}

// Plays a headless script in the page as a person's input, each step taken in by the program
// before the next. Returns the canvas at each dump and snap step, by the step's file name.
export async function playScript(page, script) {
  const screens = new Map();
  for (const [verb, rest, line] of scriptSteps(script)) {
    try {
      await playStep(page, verb, rest, screens);
    } catch (e) {
      e.message = `script line ${line} (${verb} ${rest}): ${e.message}`;
      throw e;
    }
  }
  return screens;
}

// Makes `page` play the script's presses with one finger, through real touch events: a "down"
// puts the finger on where the pointer last moved to, moves while it is down drag it, "up"
// lifts it. A right press first sets the page's switch that makes a finger the right button.
export async function useFinger(page) {
  page.finger = { session: await page.createCDPSession(), at: { x: 0, y: 0 }, down: false };
  await page.finger.session.send('Emulation.setTouchEmulationEnabled', { enabled: true });
}

export async function touch(page, type, point) {
  await page.finger.session.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: point.x, y: point.y }],
  });
}

async function fingerStep(page, verb, rest) {
  const finger = page.finger;
  if (verb === 'move') {
    const [x, y] = rest.split(/\s+/).map(Number);
    finger.at = await pagePoint(page, x, y);
    if (!finger.down) return;
    await touch(page, 'touchMove', finger.at);
    await waitIdle(page);
  } else if (verb === 'down') {
    const right = await page.$eval('#finger', (b) => b.getAttribute('aria-pressed') === 'true');
    if (right !== (rest === 'right')) await page.click('#finger');
    const reads = await mouseReads(page);
    finger.down = true;
    await touch(page, 'touchStart', finger.at);
    await page.waitForFunction((n) => Module._tesselo_web_mouse_reads() > n ||
                                      window.tesselo.ended, { timeout: DEADLINE_MS }, reads);
  } else {
    finger.down = false;
    await touch(page, 'touchEnd', finger.at);
    await waitIdle(page);
  }
}

async function playStep(page, verb, rest, screens) {
  const buttons = { left: 'left', right: 'right' };
  if (page.finger && ['move', 'down', 'up'].includes(verb)) return fingerStep(page, verb, rest);
  {
    if (verb === 'move') {
      const [x, y] = rest.split(/\s+/).map(Number);
      await moveTo(page, x, y);
    } else if (verb === 'down') {
      // A hand lets go soon: the press counts as taken in once the program has seen it, even
      // when it keeps busy while the button is held (a notice, a repeating tool).
      const reads = await mouseReads(page);
      await page.mouse.down({ button: buttons[rest] });
      await page.waitForFunction((n) => Module._tesselo_web_mouse_reads() > n ||
                                        window.tesselo.ended, { timeout: DEADLINE_MS }, reads);
    } else if (verb === 'up') {
      await page.mouse.up({ button: buttons[rest] });
      await waitIdle(page);
    } else if (verb === 'key') {
      await press(page, SCRIPT_KEYS[rest] ?? rest);
    } else if (verb === 'type') {
      await typeText(page, rest);
    } else if (verb === 'dump' || verb === 'snap') {
      screens.set(rest, await canvasPixels(page));
    } else if (verb !== 'wait') {
      throw new Error('the page cannot play this step');
    }
  }
}

// The same script run natively by the headless host, in a scratch directory holding `files`
// first: the screen dump at each dump and snap step, by file name (64,000 indices, then 768
// six-bit levels), and the files the run left in its directory, each as base64.
export function nativeRun(script, { files: given = {} } = {}) {
  const exe = process.env.TESSELO_EXE ?? join(ROOT, 'build/tesselo');
  const dir = mkdtempSync(join(tmpdir(), 'tesselo-native-'));
  try {
    for (const [name, bytes] of Object.entries(given)) writeFileSync(join(dir, name), bytes);
    const names = [];
    const steps = script.split('\n').map((line) => {
      const m = /^\s*(dump|snap)\s+(.*)$/.exec(line);
      if (!m) return line;
      names.push(m[2].trim());
      return `dump screen-${names.length}.dump`;
    });
    writeFileSync(join(dir, 'script.txt'), steps.join('\n') + '\n');
    const args = scriptArgs(script);
    const run = spawnSync(exe, args ? [args] : [], {
      cwd: dir, encoding: 'buffer', timeout: DEADLINE_MS,
      env: { ...process.env, TESSELO_HOST: 'headless', TESSELO_SCRIPT: 'script.txt' },
    });
    if (run.status !== 0) throw new Error(`${exe} ${args} ended with ${run.status}: ${run.stderr}`);
    const screens = new Map(names.map((n, i) =>
      [n, readFileSync(join(dir, `screen-${i + 1}.dump`))]));
    const files = {};
    for (const name of readdirSync(dir)) {
      if (name === 'script.txt' || /^screen-\d+\.dump$/.test(name)) continue;
      files[name] = readFileSync(join(dir, name)).toString('base64');
    }
    return { screens, files };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The native screen dump after `args` started the program and it polled once.
export function nativeScreen(args) {
  return nativeRun(`# args: ${args}\nwait 1\ndump screen\nwait 1\n`).screens.get('screen');
}

// The files of the program's directory in the page, each as base64.
export async function pageFiles(page) {
  return page.evaluate(() => {
    const out = {};
    for (const [name, bytes] of Object.entries(window.tesselo.programFiles())) {
      let text = '';
      for (const b of bytes) text += String.fromCharCode(b);
      out[name] = btoa(text);
    }
    return out;
  });
}

// Brings files into the page with its "Add files..." button: `files` maps names to contents.
export async function addFiles(page, files) {
  const dir = mkdtempSync(join(tmpdir(), 'tesselo-upload-'));
  try {
    const paths = Object.entries(files).map(([name, bytes]) => {
      writeFileSync(join(dir, name), bytes);
      return join(dir, name);
    });
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: DEADLINE_MS }),
                                         page.click('#add')]);
    const before = await page.evaluate(() => window.tesselo.filesAdded);
    await chooser.accept(paths);
    await page.waitForFunction((n) => window.tesselo.filesAdded > n, { timeout: DEADLINE_MS },
                               before);
    await page.waitForFunction(() => window.tesselo.pendingWrites === 0, { timeout: DEADLINE_MS });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export async function listedFiles(page) {
  return page.$$eval('#files tbody tr[data-name]:not(.gone)', (rows) => rows.map((r) => ({
    name: r.dataset.name, size: parseInt(r.cells[1].textContent, 10),
  })));
}

// Every file the page's storage holds, by name, each as its bytes.
export async function storedFiles(page) {
  const records = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('tesselo', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const all = open.result.transaction('files').objectStore('files').getAll();
      all.onsuccess = () => resolve(all.result.map((r) => [r.name, [...r.bytes]]));
      all.onerror = () => reject(all.error);
    };
  }));
  return Object.fromEntries(records.map(([name, bytes]) => [name, Buffer.from(bytes)]));
}

// File > Save As... with `name` typed, taken in and stored.
export async function saveAs(page, name) {
  await click(page, 20, 5);   // File
  await click(page, 20, 43);  // Save As...
  await typeText(page, name);
  await press(page, 'Enter');
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0, { timeout: DEADLINE_MS });
}

// A game's source of exactly `size` bytes, in CR LF lines.
export function longSource(size) {
  let source = '';
  for (let i = 0; source.length < size - 40; i++) source += `PRINT "line ${i}"\r\n`;
  return source + 'REM ' + 'x'.repeat(size - source.length - 6) + '\r\n';
}

// Whether closing the tab asks first. The question is answered "stay", so the tab is still open
// when it asks and closed when it does not; with `leave` it is answered "leave", and the tab
// closes either way.
export async function closeAsks(page, { leave = false } = {}) {
  const asked = new Promise((resolve) => {
    page.once('dialog', async (dialog) => {
      resolve(dialog.type());
      await (leave ? dialog.accept() : dialog.dismiss());
    });
    page.once('close', () => resolve('closed'));
  });
  await page.close({ runBeforeUnload: true });
  let timer;
  const got = await Promise.race([asked, new Promise((r) => {
    timer = setTimeout(() => r('neither'), DEADLINE_MS);
  })]);
  clearTimeout(timer);
  if (got === 'neither') throw new Error('closing the tab neither asked nor closed it');
  return got === 'beforeunload';
}

// The page's button of that text inside the element `within` (a CSS selector).
export async function buttonIn(page, within, text) {
  const [button] = await page.$$(`${within} button`).then(async (all) => {
    const found = [];
    for (const b of all) if ((await b.evaluate((e) => e.textContent)) === text) found.push(b);
    return found;
  });
  if (!button) throw new Error(`no button "${text}" in ${within}`);
  return button;
}
