// A folder on the user's disk as the program's current directory, where the browser can reach
// the disk (the File System Access API): "Open folder..." chooses one, so the program saves
// straight into the game's folder; its handle is kept in IndexedDB, so a later visit opens it
// again (after the browser asks for permission again); "Use browser storage" goes back.
// page.js asks `tesseloFolder` for the place to start in and tells it when the place changes.
'use strict';

const tesseloFolder = (function () {
  const DB_NAME = 'tesselo-folder';
  const STORE = 'handles';
  const KEY = 'folder';
  // The files the program works with; anything else in a game's folder is left alone.
  const EXTENSIONS = ['.tsl', '.bas', '.pal'];
  const MAX_BYTES = 1 << 20;
  const supported = typeof window.showDirectoryPicker === 'function';
  const $ = (id) => document.getElementById(id);

  let remembered = null;  // {handle, inUse} as kept in IndexedDB
  let current = null;     // the place in use, from page.js

  function request(req) {
    return new Promise((resolve, reject) => {
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
  }

  async function database() {
    const open = indexedDB.open(DB_NAME, 1);
    open.onupgradeneeded = () => open.result.createObjectStore(STORE);
    return request(open);
  }

  async function recall() {
    const db = await database();
    try {
      return (await request(db.transaction(STORE).objectStore(STORE).get(KEY))) ?? null;
    } finally {
      db.close();
    }
  }

  async function remember(record) {
    remembered = record;
    const db = await database();
    try {
      const tx = db.transaction(STORE, 'readwrite');
      tx.objectStore(STORE).put(record, KEY);
      await new Promise((resolve, reject) => {
        tx.oncomplete = resolve;
        tx.onerror = tx.onabort = () => reject(tx.error);
      });
    } finally {
      db.close();
    }
  }

  // Names the program can open by name: one ".", before one of its extensions.
  function takesName(name) {
    const dot = name.indexOf('.');
    return dot > 0 && EXTENSIONS.includes(name.slice(dot).toLowerCase());
  }

  // Replaces the file whole: the browser writes to a swap file of its own and puts it in the
  // file's place only when it is closed, so a write that fails and is aborted leaves the old
  // file as it was, and a new file that could not be written is taken away again.
  async function writeWhole(dir, name, bytes) {
    const existed = await dir.getFileHandle(name).then(() => true, () => false);
    const file = await dir.getFileHandle(name, {create: true});
    let out = null;
    try {
      out = await file.createWritable();
      await out.write(bytes);
    } catch (e) {
      if (out) await out.abort().catch(() => {});
      if (!existed) await dir.removeEntry(name).catch(() => {});
      throw e;
    }
    await out.close();
  }

  // The folder as a place for page.js: load, put and remove as the browser's storage has them.
  function place(dir) {
    let last = Promise.resolve();  // the changes reach the disk in the order they were made
    const queued = (change) => {
      const done = last.then(change);
      last = done.catch(() => {});
      return done;
    };
    return {
      name: dir.name,
      dir,
      where: 'in the folder ' + dir.name,
      async load() {
        const files = [];
        for await (const [name, entry] of dir.entries()) {
          // Plain files only: folders (and whatever else the browser lists) are never taken.
          if (entry.kind !== 'file' || !takesName(name)) continue;
          const file = await entry.getFile();
          if (file.size > MAX_BYTES) continue;
          files.push({name, bytes: new Uint8Array(await file.arrayBuffer())});
        }
        return files;
      },
      put: (name, bytes) => queued(() => writeWhole(dir, name, bytes)),
      remove: (name) => queued(() => dir.removeEntry(name)),
    };
  }

  async function granted(dir, ask) {
    const mode = {mode: 'readwrite'};
    if ((await dir.queryPermission(mode)) === 'granted') return true;
    return ask && (await dir.requestPermission(mode)) === 'granted';
  }

  async function use(dir) {
    const page = window.tesseloPage;
    try {
      await page.useStorage(place(dir));
    } catch (e) {
      page.say('The folder ' + dir.name + ' cannot be used: ' + e.message);
      return;
    }
    await remember({handle: dir, inUse: true}).catch(() => {
      page.say('The folder is in use, but the browser cannot keep it for your next visit.');
    });
  }

  async function openFolder() {
    let dir;
    try {
      dir = await window.showDirectoryPicker({id: 'tesselo', mode: 'readwrite'});
    } catch (e) {
      return;  // the user closed the picker
    }
    if (await granted(dir, true)) await use(dir);
  }

  async function reopen() {
    const dir = remembered.handle;
    if (await granted(dir, true).catch(() => false)) {
      await use(dir);
    } else {
      window.tesseloPage.say('The browser gave no permission for the folder ' + dir.name + '.');
    }
  }

  async function useBrowser() {
    const page = window.tesseloPage;
    try {
      await page.useStorage(page.browserStorage);
    } catch (e) {
      page.say('The browser storage cannot be used: ' + e.message);
      return;
    }
    if (remembered) await remember({handle: remembered.handle, inUse: false}).catch(() => {});
  }

  function show() {
    const inFolder = current && current.dir;
    $('place').textContent = inFolder ? 'In the folder ' + current.name + ' on your disk.'
                                      : 'Kept in this browser.';
    $('open-folder').hidden = !supported;
    const offer = supported && remembered !== null && !inFolder;
    $('reopen-folder').hidden = !offer;
    if (offer) $('reopen-folder').textContent = 'Open ' + remembered.handle.name + ' again';
    $('use-browser').hidden = !inFolder;
  }

  if (supported) {
    $('open-folder').addEventListener('click', openFolder);
    $('reopen-folder').addEventListener('click', reopen);
    $('use-browser').addEventListener('click', useBrowser);
  }

  return {
    // The folder to start in: the one in use at the last visit, when the browser still allows
    // it without asking; null for the browser's storage.
    async starting() {
      if (!supported) return null;
      try {
        remembered = await recall();
        if (remembered && remembered.inUse && (await granted(remembered.handle, false))) {
          return place(remembered.handle);
        }
      } catch (e) {
        // No storage for the handle, or a handle the browser no longer knows: start in the
        // browser's storage.
      }
      return null;
    },
    placeChanged(storage) {
      current = storage;
      show();
    },
  };
})();
