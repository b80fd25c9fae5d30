// Where the page keeps the program's files between visits. Every kind of storage offers the same
// few calls, so the rest of the page does not care which one it has:
//   kept                      false when nothing outlives the tab
//   list()                    every file: [{name, bytes, version, time}], or for a file the
//                             page cannot read {name, bytes: null, version, problem}, where
//                             `problem` says why ("it has ... bytes, more than ...")
//   read(name)                one file, or null
//   write(name, bytes, basedOn)
//                             stores a file whole, unless the stored version is no longer
//                             `basedOn` (a version, or null for "no such file"; undefined
//                             replaces whatever is there): then {conflict: file} and nothing
//                             changes (`file.by` says who changed it: 'tab' for another tab,
//                             'disk' for another program); otherwise {version, time}
//   remove(name)              deletes a file
//   onChange(listener)        listener(name) after another tab changed that file
//   onLost(listener)          listener() once the storage is back after the browser took it
//                             away under the page (site data cleared, say): what it held may
//                             be gone
// A version names one stored state of a file; every write makes a new one. A file's time is
// when it was stored (milliseconds since 1970), null where the storage does not know. A write
// or remove that is refused rejects with the browser's error (reasonOf says it in plain words).
// A write that ran while the storage was taken away rejects with an error named 'StorageLost':
// nothing was written, and the caller may try again once it knows what the storage still holds.

const DB_NAME = 'tesselo';
const STORE = 'files';
const CHANNEL = 'tesselo-files';

// The largest file the page reads, by its kind: a game's source may run to megabytes, a tile or
// a palette never does.
function largestFile(name) {
  return /\.bas$/i.test(name) ? 16 << 20 : 1 << 20;
}

// Why the page does not read a file of `size` bytes, or null when it does.
export function tooLarge(name, size) {
  const most = largestFile(name);
  if (size <= most) return null;
  const kind = name.slice(name.lastIndexOf('.')).toLowerCase();
  return `it has ${size} bytes, more than the ${most >> 20} MB the page reads of a ${kind} file`;
}

function newVersion() {
  return Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
}

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

// Tells the other tabs of this site which file changed; they read it again themselves.
function tabChannel() {
  const listeners = [];
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
  if (channel) channel.onmessage = (event) => listeners.forEach((l) => l(event.data.name));
  return {
    tell: (name) => channel?.postMessage({name}),
    onChange: (listener) => listeners.push(listener),
  };
}

// What went wrong with a change of the storage, in plain words for a message.
export function reasonOf(e) {
  if (e?.name === 'QuotaExceededError') {
    return 'The browser has no room left for this site\'s files.';
  }
  if (e?.name === 'NotAllowedError') return 'The browser does not allow the page to write there.';
  return e?.message || 'The browser gave no reason.';
}

function lostError() {
  const e = new Error('the storage was taken away during the change');
  e.name = 'StorageLost';
  return e;
}

// Whether the connection is closed: the browser then refuses every new transaction.
function isClosed(db) {
  try {
    db.transaction(STORE).abort();
    return false;
  } catch (e) {
    return e.name === 'InvalidStateError';
  }
}

// IndexedDB: one record a file, each written in one transaction, so a file is stored whole or
// not at all, and a write checks the stored version in the same transaction. The browser may
// close the connection under the page (the site's data cleared, the database deleted): it is
// opened again at once, or at the next need where that fails.
class BrowserStorage {
  constructor(db) {
    this.kept = true;
    this.tabs = tabChannel();
    this.lostListeners = [];
    this.losses = 0;         // how often the connection was taken away
    this.unheard = false;    // taken away, and the listeners not yet told it is back
    this.opening = null;
    this.use(db);
  }

  use(db) {
    this.db = db;
    db.onclose = () => this.lost(db);
    db.onversionchange = () => {
      db.close();
      this.lost(db);
    };
  }

  lost(db) {
    if (this.db !== db) return;
    this.db = null;
    this.losses++;
    this.unheard = true;
    this.reopen(0);
  }

  reopen(tries) {
    this.connection().catch(() => {
      // Too soon, while the browser still clears away the old database: a little later, then.
      if (tries < 6 && !this.db) setTimeout(() => this.reopen(tries + 1), 25 << tries);
    });
  }

  connection() {
    if (this.db) return Promise.resolve(this.db);
    this.opening ??= openDatabase().then((db) => {
      this.opening = null;
      this.use(db);
      if (this.unheard) {
        this.unheard = false;
        queueMicrotask(() => this.lostListeners.forEach((l) => l()));
      }
      return db;
    }, (e) => {
      this.opening = null;
      throw e;
    });
    return this.opening;
  }

  // Runs `work(db)`. When the connection was taken away under it, runs it once more on a new
  // one, or with `again` false (a change, which must not be made before the page knows what the
  // storage still holds) rejects with StorageLost.
  async run(work, again) {
    const db = await this.connection();
    const losses = this.losses;
    try {
      return await work(db);
    } catch (e) {
      if (this.db === db && isClosed(db)) this.lost(db);
      if (this.losses === losses) throw e;
      if (!again) throw lostError();
      return work(await this.connection());
    }
  }

  async list() {
    const records = await this.run(
        (db) => request(db.transaction(STORE).objectStore(STORE).getAll()), true);
    return records.map(({name, bytes, version, saved}) =>
      ({name, bytes, version: version ?? null, time: saved ?? null}));
  }

  async read(name) {
    const record = await this.run((db) => request(db.transaction(STORE).objectStore(STORE)
        .get(name)), true);
    return record ? {name, bytes: record.bytes, version: record.version ?? null,
                     time: record.saved ?? null}
                  : null;
  }

  async change(name, work, again) {
    const result = await this.run((db) => new Promise((resolve, reject) => {
      const tx = db.transaction(STORE, 'readwrite');
      let result;
      work(tx.objectStore(STORE), (r) => { result = r; });
      tx.oncomplete = () => resolve(result);
      tx.onerror = tx.onabort = () => reject(tx.error ?? new Error('the write was cancelled'));
    }), again);
    if (!result?.conflict) this.tabs.tell(name);
    return result;
  }

  write(name, bytes, basedOn) {
    return this.change(name, (store, done) => {
      const get = store.get(name);
      get.onsuccess = () => {
        const now = get.result ? (get.result.version ?? null) : null;
        if (basedOn !== undefined && now !== basedOn) {
          done({conflict: {name, bytes: get.result?.bytes ?? null, version: now, by: 'tab'}});
          return;
        }
        const version = newVersion();
        const saved = Date.now();
        store.put({name, bytes, version, saved});
        done({version, time: saved});
      };
    }, false);
  }

  // A file the storage has lost is deleted all the same.
  remove(name) {
    return this.change(name, (store, done) => {
      store.delete(name);
      done({});
    }, true);
  }

  onChange(listener) {
    this.tabs.onChange(listener);
  }

  onLost(listener) {
    this.lostListeners.push(listener);
  }
}

// A browser that keeps nothing for the page (storage turned off, a private window that refuses
// it): files live as long as the tab does.
class TabStorage {
  constructor() {
    this.kept = false;
    this.files = new Map();
  }

  async list() {
    return [...this.files.values()];
  }

  async read(name) {
    return this.files.get(name) ?? null;
  }

  async write(name, bytes, basedOn) {
    const now = this.files.get(name);
    if (basedOn !== undefined && (now?.version ?? null) !== basedOn) {
      return {conflict: now ?? {name, bytes: null, version: null}};
    }
    const version = newVersion();
    const time = Date.now();
    this.files.set(name, {name, bytes, version, time});
    return {version, time};
  }

  async remove(name) {
    this.files.delete(name);
    return {};
  }

  onChange() {}

  onLost() {}
}

function openDatabase() {
  const req = indexedDB.open(DB_NAME, 1);
  req.onupgradeneeded = () => req.result.createObjectStore(STORE, {keyPath: 'name'});
  return request(req);
}

// The browser's storage when it has one that works, the tab's memory otherwise.
export async function openStorage() {
  try {
    const storage = new BrowserStorage(await openDatabase());
    await storage.list();
    return storage;
  } catch (e) {
    return new TabStorage();
  }
}

// Asks the browser not to clear the page's files when space runs short; true when it agrees.
export async function askToKeep() {
  try {
    if (await navigator.storage?.persisted?.()) return true;
    return Boolean(await navigator.storage?.persist?.());
  } catch (e) {
    return false;
  }
}
