// The folder "game" of the origin-private file system, which the browser tests hand the page
// in place of a folder the user picks (it has the same interface), and what the page says of
// its place.
import { DEADLINE_MS, openTesselo, playScript, waitStarted } from './harness.mjs';

// A save of a new tile (Save As... "house"), and the Progger's text appended to "game.bas".
export const SAVE = 'move 20 5\ndown left\nup left\nmove 20 43\ndown left\nup left\n' +
    'type house\nkey Enter\nwait 2\n';
export const PROGGER = 'move 200 5\ndown left\nup left\nmove 200 25\ndown left\nup left\n' +
    'type game\nkey Enter\nwait 2\n';

// In place of the picker: the directory "game" of the origin-private file system.
export function pickGame() {
  window.showDirectoryPicker = async () =>
    (await navigator.storage.getDirectory()).getDirectoryHandle('game', { create: true });
}

// The folder "game" as it is on disk: each file as base64, each folder as 'folder'.
export async function folder(page) {
  return page.evaluate(async () => {
    const dir = await (await navigator.storage.getDirectory())
        .getDirectoryHandle('game', { create: true });
    const out = {};
    window.testReads = true;  // past a lock a test puts on the page's reads
    for await (const [name, entry] of dir.entries()) {
      if (entry.kind !== 'file') {
        out[name] = 'folder';
        continue;
      }
      let text = '';
      for (const b of new Uint8Array(await (await entry.getFile()).arrayBuffer())) {
        text += String.fromCharCode(b);
      }
      out[name] = btoa(text);
    }
    window.testReads = false;
    return out;
  });
}

// Puts `files` (name: Buffer) and the folders `folders` into "game".
export async function fillFolder(page, files, folders = []) {
  await page.evaluate(async (files, folders) => {
    const dir = await (await navigator.storage.getDirectory())
        .getDirectoryHandle('game', { create: true });
    for (const [name, bytes] of Object.entries(files)) {
      const out = await (await dir.getFileHandle(name, { create: true })).createWritable();
      await out.write(new Uint8Array(bytes));
      await out.close();
    }
    for (const name of folders) await dir.getDirectoryHandle(name, { create: true });
  }, Object.fromEntries(Object.entries(files).map(([n, b]) => [n, [...b]])), folders);
}

// What the list says of the place in use, and which of the place's buttons it shows.
export async function place(page) {
  return page.evaluate(() => ({
    text: document.getElementById('storage').textContent.startsWith('Kept in this browser')
        ? 'browser' : document.getElementById('storage').textContent,
    open: !document.getElementById('open-folder').hidden,
    reopen: document.getElementById('reopen-folder').hidden ? null
                                                            : document.getElementById('reopen-folder').textContent,
    back: !document.getElementById('use-browser').hidden,
  }));
}

// A change of place starts the program again in the new place, with the files kept there.
export async function changePlace(page, selector) {
  await Promise.all([page.waitForNavigation({ timeout: DEADLINE_MS }), page.click(selector)]);
  await waitStarted(page);
}

// Writes a file of "game" in the page itself, for one too large to pass as a list of bytes:
// `text` (as UTF-8), or `size` bytes of `fill`.
export async function writeInFolder(page, name, { text = null, size = 0, fill = 0 }) {
  await page.evaluate(async (name, text, size, fill) => {
    const dir = await (await navigator.storage.getDirectory())
        .getDirectoryHandle('game', { create: true });
    const out = await (await dir.getFileHandle(name, { create: true })).createWritable();
    await out.write(text !== null ? new TextEncoder().encode(text)
                                  : new Uint8Array(size).fill(fill));
    await out.close();
  }, name, text, size, fill);
}

// Deletes a file of "game" behind the page's back, as another program would.
export async function removeFromFolder(page, name) {
  await page.evaluate(async (name) => {
    const dir = await (await navigator.storage.getDirectory())
        .getDirectoryHandle('game', { create: true });
    await dir.removeEntry(name);
  }, name);
}

// The size and SHA-256 of a file of "game", for files too large to compare whole.
export async function digest(page, name) {
  return page.evaluate(async (name) => {
    const dir = await (await navigator.storage.getDirectory())
        .getDirectoryHandle('game', { create: true });
    window.testReads = true;  // past a lock a test puts on the page's reads
    const file = await (await dir.getFileHandle(name)).getFile();
    window.testReads = false;
    const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', await file.arrayBuffer()));
    return `${file.size} ${[...sum].map((b) => b.toString(16).padStart(2, '0')).join('')}`;
  }, name);
}

// game.bas as the game's own editor saves it while a tab holds the folder open.
export const THEIRS = Buffer.from('PRINT "My game, longer now"\r\nEND\r\n');

// A tab of the session `s` with "game" open, whose game.bas is then changed on the disk
// (to THEIRS) after the page read it, and the Progger's text appended to it in the tab.
export async function proggerOverTheirChange(s) {
  const page = await openTesselo(s.browser, s.server.url, { args: 'x', prepare: pickGame });
  await fillFolder(page, { 'game.bas': Buffer.from('PRINT "My game"\r\nEND\r\n') });
  await changePlace(page, '#open-folder');
  await fillFolder(page, { 'game.bas': THEIRS });
  await playScript(page, PROGGER);
  return page;
}
