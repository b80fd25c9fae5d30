// Where the page keeps the program's files between visits. Every kind of storage offers the same
// few calls, so the rest of the page does not care which one it has:
//   kept                      false when nothing outlives the tab
//   list()                    every file: [{name, bytes, version, time}]
//   read(name)                one file, or null
//   write(name, bytes, basedOn)
//                             stores a file whole, unless the stored version is no longer
//                             `basedOn` (a version, or null for "no such file"; undefined
//                             replaces whatever is there): then {conflict: file} and nothing
//                             changes; otherwise {version, time}
//   remove(name)              deletes a file
//   onChange(listener)        listener(name) after another tab changed that file
// A version names one stored state of a file; every write makes a new one. A file's time is
// when it was stored (milliseconds since 1970), null where the storage does not know.

const DB_NAME = 'tesselo';
const STORE = 'files';
const CHANNEL = 'tesselo-files';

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

// IndexedDB: one record a file, each written in one transaction, so a file is stored whole or
// not at all, and a write checks the stored version in the same transaction.
class BrowserStorage {
  constructor(db) {
    this.db = db;
    this.kept = true;
    this.tabs = tabChannel();
  }

  async list() {
    const records = await request(this.db.transaction(STORE).objectStore(STORE).getAll());
    return records.map(({name, bytes, version, saved}) =>
      ({name, bytes, version: version ?? null, time: saved ?? null}));
  }

  async read(name) {
    const record = await request(this.db.transaction(STORE).objectStore(STORE).get(name));
    return record ? {name, bytes: record.bytes, version: record.version ?? null,
                     time: record.saved ?? null}
                  : null;
  }

  change(name, work) {
    return new Promise((resolve, reject) => {
      const tx = this.db.transaction(STORE, 'readwrite');
      let result;
      work(tx.objectStore(STORE), (r) => { result = r; });
      tx.oncomplete = () => {
        if (!result?.conflict) this.tabs.tell(name);
        resolve(result);
      };
      tx.onerror = tx.onabort = () => reject(tx.error ?? new Error('the write was cancelled'));
    });
  }

  write(name, bytes, basedOn) {
    return this.change(name, (store, done) => {
      const get = store.get(name);
      get.onsuccess = () => {
        const now = get.result ? (get.result.version ?? null) : null;
        if (basedOn !== undefined && now !== basedOn) {
          done({conflict: {name, bytes: get.result?.bytes ?? null, version: now}});
          return;
        }
        const version = newVersion();
        const saved = Date.now();
        store.put({name, bytes, version, saved});
        done({version, time: saved});
      };
    });
  }

  remove(name) {
    return this.change(name, (store, done) => {
      store.delete(name);
      done({});
    });
  }

  onChange(listener) {
    this.tabs.onChange(listener);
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
