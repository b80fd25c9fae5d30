// A folder on the user's disk as the program's current directory, where the browser can reach
// the disk (the File System Access API): "Open folder..." chooses one, so the program saves
// straight into the game's folder. Its handle is kept in IndexedDB, so a later visit starts in
// it again (or, when the browser wants to ask for permission again, offers it with one click);
// "Use browser storage" goes back. Each change of place starts the program again in the new
// place, and the other tabs hear of it at once. The folder is a storage as storage.js
// describes it.
import {dismiss} from './message.js';
import {tooLarge} from './storage.js';

const DB_NAME = 'tesselo-folder';
const STORE = 'handles';
const KEY = 'folder';
const CHANNEL = 'tesselo-folder';
const PLACE_CHANNEL = 'tesselo-place';
// This tab's place at its last start, kept across its reloads: 'browser' or 'folder:' + name.
const PLACE_KEY = 'tesselo-place';
// The files the program works with, under names it can open by name (one "." before one of its
// extensions); anything else in a game's folder is left alone.
const EXTENSIONS = ['.tsl', '.bas', '.pal'];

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
  const place = record.inUse ? 'folder:' + record.handle.name : 'browser';
  keepPlace(place);
  placeChannel()?.postMessage({place});
}

let channel;
function placeChannel() {
  if (channel === undefined) {
    channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(PLACE_CHANNEL) : null;
  }
  return channel;
}

function keepPlace(place) {
  try {
    sessionStorage.setItem(PLACE_KEY, place);
  } catch (e) {
    // A browser that keeps nothing: the tab cannot tell a later start of its change of place.
  }
}

function keptPlace() {
  try {
    return sessionStorage.getItem(PLACE_KEY);
  } catch (e) {
    return null;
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
    await out.close();
  } catch (e) {
    if (out) await out.abort().catch(() => {});
    if (!existed) await removeMadeFile(dir, name);
    throw e;
  }
}

// Takes away the empty file a failed write made. The browser may release the stream just
// aborted a moment after its promise settles, so the removal is tried a few times.
async function removeMadeFile(dir, name) {
  for (let attempt = 0; ; ++attempt) {
    try {
      await dir.removeEntry(name);
      return;
    } catch (e) {
      if (e.name === 'NotFoundError' || attempt === 5) return;
      await new Promise((resolve) => setTimeout(resolve, 10 << attempt));
    }
  }
}

const versionOf = (file) => file.lastModified + '-' + file.size;

// The folder's names are taken in one spelling of their letters (composed, as most systems
// write them), so a name typed here and a name from a disk that decomposes letters are one name;
// each is written back under the spelling the disk has.
class FolderStorage {
  constructor(dir) {
    this.dir = dir;
    this.kept = true;
    this.folder = dir.name;
    this.where = 'in the folder ' + dir.name;
    this.listeners = [];
    this.onDisk = new Map();     // the page's name -> the name on the disk, where they differ
    this.announced = new Map();  // name -> the version another tab said it stored last
    // Other tabs in the same folder hear of each change, as with the browser's storage.
    this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
    if (this.channel) {
      this.channel.onmessage = async (event) => {
        if (await dir.isSameEntry(event.data.dir).catch(() => false)) {
          this.announced.set(event.data.name, event.data.version);
          this.listeners.forEach((l) => l(event.data.name));
        }
      };
    }
  }

  diskName(name) {
    return this.onDisk.get(name) ?? name;
  }

  async file(name) {
    try {
      return await (await this.dir.getFileHandle(this.diskName(name))).getFile();
    } catch (e) {
      if (e.name === 'NotFoundError') return null;
      throw e;
    }
  }

  // The file as the page takes it: its bytes, or why it does not read them.
  static async contents(name, handle) {
    let file;
    try {
      file = await handle.getFile();
    } catch (e) {
      if (e.name === 'NotFoundError') return null;
      // A version of its own, which no save of the page is based on.
      return {name, bytes: null, version: 'unread',
              problem: `the browser cannot read it (${e.message || e.name})`};
    }
    const problem = tooLarge(name, file.size);
    if (problem) return {name, bytes: null, version: versionOf(file), problem};
    return {name, bytes: new Uint8Array(await file.arrayBuffer()), version: versionOf(file),
            time: file.lastModified};
  }

  async list() {
    const files = [];
    this.onDisk.clear();
    const listed = new Set();
    for await (const [diskName, entry] of this.dir.entries()) {
      const name = diskName.normalize('NFC');
      // Plain files only: folders (and whatever else the browser lists) are never taken; of
      // two spellings of one name, the first.
      if (entry.kind !== 'file' || !takesName(name) || listed.has(name)) continue;
      listed.add(name);
      if (name !== diskName) this.onDisk.set(name, diskName);
      const file = await FolderStorage.contents(name, entry);
      if (file) files.push(file);
    }
    return files;
  }

  async read(name) {
    try {
      return await FolderStorage.contents(name,
                                          await this.dir.getFileHandle(this.diskName(name)));
    } catch (e) {
      if (e.name === 'NotFoundError') return null;
      throw e;
    }
  }

  // The version is the file's time and size on disk, so a change made outside the page (the
  // game's editor writing its .bas) is found as well as one of another tab, and told apart by
  // what the other tabs said they stored.
  async write(name, bytes, basedOn) {
    if (basedOn !== undefined) {
      const now = await this.read(name);
      const version = now?.version ?? null;
      if (version !== basedOn) {
        const by = this.announced.has(name) && this.announced.get(name) === version ? 'tab'
                                                                                   : 'disk';
        return {conflict: {...(now ?? {name, bytes: null, version}), by}};
      }
    }
    await writeWhole(this.dir, this.diskName(name), bytes);
    const written = await this.file(name);
    const version = versionOf(written);
    this.tell(name, version);
    return {version, time: written.lastModified};
  }

  async remove(name) {
    await this.dir.removeEntry(this.diskName(name));
    this.onDisk.delete(name);
    this.tell(name, null);
    return {};
  }

  tell(name, version) {
    this.channel?.postMessage({name, dir: this.dir, version});
  }

  onChange(listener) {
    this.listeners.push(listener);
  }

  onLost() {}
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
// tells what went wrong. Where another tab has changed the place, this tab says so, beside the
// buttons, at once and again at its next start.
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
  const useBrowser = () => restart(() => remember({handle: remembered.handle, inUse: false}));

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
  $('use-browser').addEventListener('click', useBrowser);

  const here = inFolder ? 'folder:' + storage.folder : 'browser';
  const hereInWords = inFolder ? 'in the folder ' + storage.folder
                               : 'with the files kept in this browser';
  // This start is in the place the last change chose, which this tab did not make.
  const chosen = remembered?.inUse ? 'folder:' + remembered.handle.name : 'browser';
  const before = keptPlace();
  if (before && before !== here && here === chosen) {
    const text = inFolder
      ? `Another tab has opened the folder ${storage.folder}, so this tab works there now. ` +
        'The files kept in this browser are still there: "Use browser storage" goes back to them.'
      : 'Another tab has gone back to the files kept in this browser, so this tab works with ' +
        `them now. The folder ${remembered.handle.name} still holds its files: ` +
        `"Open ${remembered.handle.name} again" goes back to it.`;
    say(text, {actions: [
      {label: 'Go back', name: inFolder ? 'Go back to the files kept in this browser'
                                        : `Go back to the folder ${remembered.handle.name}`,
       act: inFolder ? useBrowser : () => use(remembered.handle)},
      {label: 'Stay here', name: 'Keep working ' + hereInWords, act: () => {}},
    ]});
  }
  keepPlace(here);

  let moved = null;
  placeChannel()?.addEventListener('message', (event) => {
    const place = event.data.place;
    if (moved) dismiss(moved);
    moved = null;
    if (place === here) return;
    const there = place === 'browser' ? 'gone back to the files kept in this browser'
                                      : 'opened the folder ' + place.slice('folder:'.length);
    moved = say(`Another tab has ${there}. This tab keeps working ${hereInWords} until it ` +
                'is reloaded.', {actions: [
      {label: 'Go there too', name: 'Start again where the other tab works',
       act: () => restart(() => keepPlace(place))},
    ]});
  });
}
