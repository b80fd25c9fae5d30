// A folder on the user's disk as the program's current directory, where the browser can reach
// the disk (the File System Access API): "Open folder..." chooses one, so the program saves
// straight into the game's folder. Its handle is kept in IndexedDB, so a later visit starts in
// it again (or, when the browser wants to ask for permission again, offers it with one click);
// "Use browser storage" goes back. Each change of place starts the program again in the new
// place. The folder is a storage as storage.js describes it.

const DB_NAME = 'tesselo-folder';
const STORE = 'handles';
const KEY = 'folder';
const CHANNEL = 'tesselo-folder';
// The files the program works with, under names it can open by name (one "." before one of its
// extensions); anything else in a game's folder is left alone.
const EXTENSIONS = ['.tsl', '.bas', '.pal'];
const MAX_BYTES = 1 << 20;

export const folderSupported = typeof window.showDirectoryPicker === 'function';

let remembered = null;  // {handle, inUse} as kept in IndexedDB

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
  // Most visits have never chosen a folder: asking which databases there are is quicker than
  // creating an empty one, and it is on the way to the first frame. Where the browser cannot
  // say, the database is opened as before.
  const known = await indexedDB.databases?.().catch(() => null);
  if (known && !known.some((d) => d.name === DB_NAME)) return null;
  const db = await database();
  try {
    return (await request(db.transaction(STORE).objectStore(STORE).get(KEY))) ?? null;
  } finally {
    db.close();
  }
}

async function remember(record) {
  const db = await database();
  try {
    const tx = db.transaction(STORE, 'readwrite');
    tx.objectStore(STORE).put(record, KEY);
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
    remembered = record;
  } finally {
    db.close();
  }
}

function takesName(name) {
  const dot = name.indexOf('.');
  return dot > 0 && EXTENSIONS.includes(name.slice(dot).toLowerCase());
}

// Replaces the file whole: the browser writes to a swap file of its own and puts it in the
// file's place only when it is closed, so a write that fails and is aborted leaves the old file
// as it was, and a new file that could not be written is taken away again.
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

const versionOf = (file) => file.lastModified + '-' + file.size;

class FolderStorage {
  constructor(dir) {
    this.dir = dir;
    this.kept = true;
    this.folder = dir.name;
    this.where = 'in the folder ' + dir.name;
    this.listeners = [];
    // Other tabs in the same folder hear of each change, as with the browser's storage.
    this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
    if (this.channel) {
      this.channel.onmessage = async (event) => {
        if (await dir.isSameEntry(event.data.dir).catch(() => false)) {
          this.listeners.forEach((l) => l(event.data.name));
        }
      };
    }
  }

  async file(name) {
    try {
      return await (await this.dir.getFileHandle(name)).getFile();
    } catch (e) {
      if (e.name === 'NotFoundError') return null;
      throw e;
    }
  }

  async list() {
    const files = [];
    for await (const [name, entry] of this.dir.entries()) {
      // Plain files only: folders (and whatever else the browser lists) are never taken.
      if (entry.kind !== 'file' || !takesName(name)) continue;
      const file = await entry.getFile();
      if (file.size > MAX_BYTES) continue;
      files.push({name, bytes: new Uint8Array(await file.arrayBuffer()), version: versionOf(file),
                  time: file.lastModified});
    }
    return files;
  }

  async read(name) {
    const file = await this.file(name);
    return file ? {name, bytes: new Uint8Array(await file.arrayBuffer()), version: versionOf(file),
                   time: file.lastModified}
                : null;
  }

  // The version is the file's time and size on disk, so a change made outside the page (the
  // game's editor writing its .bas) is found as well as one of another tab.
  async write(name, bytes, basedOn) {
    if (basedOn !== undefined) {
      const now = await this.read(name);
      if ((now?.version ?? null) !== basedOn) {
        return {conflict: now ?? {name, bytes: null, version: null}};
      }
    }
    await writeWhole(this.dir, name, bytes);
    this.tell(name);
    const written = await this.file(name);
    return {version: versionOf(written), time: written.lastModified};
  }

  async remove(name) {
    await this.dir.removeEntry(name);
    this.tell(name);
    return {};
  }

  tell(name) {
    this.channel?.postMessage({name, dir: this.dir});
  }

  onChange(listener) {
    this.listeners.push(listener);
  }
}

async function granted(dir, ask) {
  const mode = {mode: 'readwrite'};
  if ((await dir.queryPermission(mode)) === 'granted') return true;
  return ask && (await dir.requestPermission(mode)) === 'granted';
}

// The folder to start in: the one in use at the last visit, when the browser still allows it
// without asking; null for the browser's storage.
export async function openFolderStorage() {
  if (!folderSupported) return null;
  try {
    remembered = await recall();
    if (remembered?.inUse && (await granted(remembered.handle, false))) {
      const storage = new FolderStorage(remembered.handle);
      await storage.list();
      return storage;
    }
  } catch (e) {
    // No storage for the handle, or a folder that is gone: the browser's storage, then.
  }
  return null;
}

// The buttons that change the place: `restart(change)` starts the program again, after asking
// when the editor holds changes not saved, once `change()` has kept the new place; `say(text)`
// tells what went wrong.
export function setUpFolder({storage, $, restart, say}) {
  const inFolder = Boolean(storage.folder);
  $('open-folder').hidden = !folderSupported;
  const offer = folderSupported && remembered !== null && !inFolder;
  $('reopen-folder').hidden = !offer;
  if (offer) $('reopen-folder').textContent = 'Open ' + remembered.handle.name + ' again';
  $('use-browser').hidden = !folderSupported || !inFolder;
  if (!folderSupported) return;

  async function use(dir) {
    try {
      if (!(await granted(dir, true))) throw new Error('the browser gave no permission');
      await new FolderStorage(dir).list();
    } catch (e) {
      say('The folder ' + dir.name + ' cannot be used: ' + e.message);
      return;
    }
    restart(() => remember({handle: dir, inUse: true}));
  }

  $('open-folder').addEventListener('click', async () => {
    let dir;
    try {
      dir = await window.showDirectoryPicker({id: 'tesselo', mode: 'readwrite'});
    } catch (e) {
      return;  // the user closed the picker
    }
    await use(dir);
  });
  $('reopen-folder').addEventListener('click', () => use(remembered.handle));
  $('use-browser').addEventListener('click', () => {
    restart(() => remember({handle: remembered.handle, inUse: false}));
  });
}
