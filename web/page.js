// The page around Tesselo: starts the program with the command line of the address
// (?args=/t%20house), keeps its current directory in the browser's storage (IndexedDB) or, with
// folder.js, in a folder on the user's disk, lists the stored files, brings the user's files in,
// and says when the program has ended.
'use strict';

(function () {
  const DATA_FILES = @TESSELO_DATA_FILES_JSON@;
  const DB_NAME = 'tesselo';
  const STORE = 'files';
  const HOME = '/files';  // the program's current directory
  const MAX_ADDED_BYTES = 1 << 20;

  // What the page knows of the run, read by the browser tests too.
  const state = window.tesselo = {
    running: false,
    ended: false,
    exitStatus: null,
    waitingForInput: false,  // the program sleeps until the next event
    sleeps: 0,
    firstFrameMs: null,      // since the page was opened
    pendingWrites: 0,
    filesAdded: 0,           // rounds of "Add files..." or drops done
    errors: [],
  };

  const $ = (id) => document.getElementById(id);
  let db = null;

  function request(req) {
    return new Promise((resolve, reject) => {
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
  }

  function openDatabase() {
    const req = indexedDB.open(DB_NAME, 1);
    req.onupgradeneeded = () => req.result.createObjectStore(STORE, {keyPath: 'name'});
    return request(req);
  }

  // One record a file, written in one transaction: a file is stored whole or not at all.
  function writeRecord(change) {
    if (!db) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const tx = db.transaction(STORE, 'readwrite');
      change(tx.objectStore(STORE));
      tx.oncomplete = resolve;
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
  }

  async function loadStoredFiles() {
    try {
      db = db ?? await openDatabase();
      return await request(db.transaction(STORE).objectStore(STORE).getAll());
    } catch (e) {
      db = null;
      say('This browser keeps no files for the page: what you save is lost when you leave.');
      return [];
    }
  }

  // Where the program's current directory is kept: load() gives its files, put() stores one
  // whole (or not at all) and remove() deletes one, each as a promise. folder.js gives the
  // other place, a folder on the user's disk.
  const browserStorage = {
    name: null,
    where: 'in the browser',
    load: loadStoredFiles,
    put: (name, bytes) => writeRecord((store) => store.put({name, bytes, saved: Date.now()})),
    remove: (name) => writeRecord((store) => store.delete(name)),
  };
  let storage = browserStorage;
  const writes = new Set();

  function keep(change) {
    const where = storage.where;
    state.pendingWrites++;
    const done = change.catch((e) => say('Could not store the change ' + where + ': ' + e))
        .finally(() => {
          state.pendingWrites--;
          writes.delete(done);
        });
    writes.add(done);
    return done;
  }

  async function startingFiles() {
    const folder = typeof tesseloFolder === 'object' ? await tesseloFolder.starting() : null;
    if (folder) {
      try {
        const files = await folder.load();
        storage = folder;
        return files;
      } catch (e) {
        say('The folder ' + folder.name + ' cannot be read (' + e.message +
            '): the files kept in this browser are used.');
      }
    }
    return browserStorage.load();
  }

  // Makes `next` the program's current directory while it runs: the files of the place in
  // use are put away (every change stored first) and those of `next` take their place.
  async function useStorage(next) {
    if (!state.running) throw new Error('Tesselo is not running');
    while (writes.size > 0) await Promise.all([...writes]);
    const files = await next.load();
    for (const file of userFiles()) FS.unlink(HOME + '/' + file.name);
    for (const f of files) FS.writeFile(HOME + '/' + f.name, f.bytes);
    storage = next;
    say('');
    showFiles();
    placeChanged();
  }

  function placeChanged() {
    if (typeof tesseloFolder === 'object') tesseloFolder.placeChanged(storage);
  }

  async function loadDataFiles() {
    return Promise.all(DATA_FILES.map(async (name) => {
      const response = await fetch('data/' + name);
      if (!response.ok) throw new Error('data/' + name + ': ' + response.status);
      return {name, bytes: new Uint8Array(await response.arrayBuffer())};
    }));
  }

  function say(text) {
    $('message').textContent = text;
  }

  function userFiles() {
    if (!window.FS) return [];
    return FS.readdir(HOME)
        .filter((name) => !name.startsWith('.'))
        .map((name) => ({name, stat: FS.stat(HOME + '/' + name)}))
        .filter((f) => FS.isFile(f.stat.mode))
        .sort((a, b) => a.name.localeCompare(b.name));
  }

  function download(name, blob) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function showFiles() {
    const body = $('files').tBodies[0];
    body.replaceChildren();
    for (const file of userFiles()) {
      const row = body.insertRow();
      row.dataset.name = file.name;
      const name = row.insertCell();
      if (/^[^.]+\.tsl$/i.test(file.name)) {
        // A tile opens in the editor: the program starts again with it, as ?args=/t NAME does.
        const open = document.createElement('a');
        open.href = '?args=' + encodeURIComponent('/t ' + file.name.replace(/\.[^.]*$/, ''));
        open.textContent = file.name;
        open.className = 'open';
        open.title = 'Open in the editor';
        open.addEventListener('click', (event) => {
          event.preventDefault();
          restartWith(open.href);
        });
        name.appendChild(open);
      } else {
        name.textContent = file.name;
      }
      const size = row.insertCell();
      size.className = 'size';
      size.textContent = file.stat.size;
      const link = document.createElement('a');
      link.href = '#';
      link.textContent = 'download';
      link.className = 'download';
      link.addEventListener('click', (event) => {
        event.preventDefault();
        const bytes = FS.readFile(HOME + '/' + file.name);
        download(file.name, new Blob([bytes], {type: 'application/octet-stream'}));
      });
      row.insertCell().appendChild(link);
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = 'delete';
      remove.className = 'delete';
      remove.addEventListener('click', () => {
        FS.unlink(HOME + '/' + file.name);
        keep(storage.remove(file.name));
        showFiles();
      });
      row.insertCell().appendChild(remove);
    }
  }

  // The program saved a file: store it as it now is.
  function storeFile(name) {
    try {
      keep(storage.put(name, FS.readFile(HOME + '/' + name)));
    } catch (e) {
      say('Could not store ' + name + ': ' + e);
    }
    showFiles();
  }

  async function addFiles(files) {
    const problems = [];
    for (const file of files) {
      if (!state.running) {
        problems.push(file.name + ': Tesselo is not running');
        continue;
      }
      if (file.size > MAX_ADDED_BYTES) {
        problems.push(file.name + ': larger than 1 MB');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const nameSize = Module.lengthBytesUTF8(file.name) + 1;
      const namePtr = Module._malloc(nameSize);
      const bytesPtr = Module._malloc(Math.max(1, bytes.length));
      Module.stringToUTF8(file.name, namePtr, nameSize);
      Module.HEAPU8.set(bytes, bytesPtr);
      const result = Module._tesselo_web_add_file(namePtr, bytesPtr, bytes.length);
      Module._free(bytesPtr);
      Module._free(namePtr);
      if (result === 1) {
        problems.push(file.name + ': not a name Tesselo takes (a .tsl, .bas or .pal file)');
      } else if (result !== 0) {
        problems.push(file.name + ': could not be added');
      }
    }
    say(problems.join('\n'));
    showFiles();
    state.filesAdded++;
  }

  // Starts the program again at `address`, once every change is stored; asks first when the
  // editor may hold changes that were not saved.
  async function restartWith(address) {
    const unsaved = typeof state.unsavedChanges === 'boolean' ? state.unsavedChanges
                                                               : state.running;
    if (unsaved && !window.confirm('Tesselo starts again with this tile. ' +
                                   'Changes not saved are lost. Go on?')) {
      return;
    }
    while (writes.size > 0) await Promise.all([...writes]);
    location.href = address;
  }

  function downloadAll() {
    const files = userFiles().map((f) => ({
      name: f.name, bytes: FS.readFile(HOME + '/' + f.name), time: f.stat.mtime,
    }));
    download('tesselo-files.zip', tesseloZip(files));
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      $('stage').requestFullscreen().catch((e) => say('No full screen: ' + e.message));
    }
  }

  function ended(status) {
    if (state.ended) return;
    state.running = false;
    state.ended = true;
    state.exitStatus = status;
    state.waitingForInput = false;
    $('ended-text').textContent = status === 0 ? 'Tesselo has ended.'
                                               : 'Tesselo has ended after an error.';
    const fatal = $('fatal');
    fatal.textContent = state.errors.join('\n');
    fatal.hidden = state.errors.length === 0;
    $('ended').hidden = false;
    $('add').disabled = true;
    for (const id of ['open-folder', 'reopen-folder', 'use-browser']) $(id).disabled = true;
    showFiles();
  }

  function commandLine() {
    const args = new URLSearchParams(location.search).get('args');
    return args ? [args] : [];
  }

  // Runs the program's main with the address's command line. The program gives the browser its
  // turn while it waits, so main returns (with the exit status) only through the promise.
  function runMain() {
    const args = ['tesselo', ...commandLine()];
    const argv = Module._malloc(4 * (args.length + 1));
    args.forEach((arg, i) => {
      const size = Module.lengthBytesUTF8(arg) + 1;
      const text = Module._malloc(size);
      Module.stringToUTF8(arg, text, size);
      Module.HEAP32[(argv >> 2) + i] = text;
    });
    Module.HEAP32[(argv >> 2) + args.length] = 0;
    Promise.resolve(Module.ccall('main', 'number', ['number', 'number'], [args.length, argv],
                                 {async: true}))
        .then(ended, (e) => {
          state.errors.push(String(e));
          ended(1);
        });
  }

  const ready = Promise.all([startingFiles(), loadDataFiles()]);

  window.Module = {
    noInitialRun: true,
    onRuntimeInitialized: runMain,
    preRun: [() => {
      Module.addRunDependency('tesselo-files');
      ready.then(([stored, data]) => {
        FS.mkdir('/data');
        for (const f of data) FS.writeFile('/data/' + f.name, f.bytes);
        FS.mkdir(HOME);
        for (const f of stored) FS.writeFile(HOME + '/' + f.name, f.bytes);
        FS.chdir(HOME);
        state.running = true;
        showFiles();
        placeChanged();
        Module.removeRunDependency('tesselo-files');
      }, (e) => {
        state.errors.push('Tesselo could not load its files: ' + e.message);
        ended(1);
      });
    }],
    print: (line) => console.log(line),
    printErr: (line) => {
      state.errors.push(line);
      console.warn(line);
    },
    onAbort: (what) => {
      state.errors.push(String(what));
      ended(1);
    },
    page: {
      storeFile,
      download,
      toggleFullScreen,
      asleep: (untilInput) => {
        state.sleeps++;
        state.waitingForInput = untilInput;
      },
      awake: () => {
        state.waitingForInput = false;
      },
      presented: () => {
        if (state.firstFrameMs !== null) return;
        state.firstFrameMs = performance.now();
        window.dispatchEvent(new Event('tesselo-first-frame'));
      },
    },
  };

  // A fault of the page itself ends the run visibly rather than leaving a dead screen.
  window.addEventListener('error', (event) => {
    state.errors.push(event.message);
    ended(1);
  });

  // The browser's own menu would cover the screen on every right click.
  $('screen').addEventListener('contextmenu', (event) => event.preventDefault());
  window.tesseloPage = {browserStorage, useStorage, say};

  for (const id of ['full', 'shot', 'add', 'again', 'download-all', 'open-folder',
                    'reopen-folder', 'use-browser']) {
    // A button keeps no focus, so keys typed afterwards go to the program alone.
    $(id).addEventListener('mouseup', () => $(id).blur());
  }
  $('full').addEventListener('click', toggleFullScreen);
  $('shot').addEventListener('click', () => {
    if (state.running) Module._tesselo_web_screenshot();
  });
  $('add').addEventListener('click', () => $('picker').click());
  $('picker').addEventListener('change', () => {
    addFiles([...$('picker').files]).finally(() => { $('picker').value = ''; });
  });
  $('again').addEventListener('click', () => location.reload());
  $('download-all').addEventListener('click', downloadAll);
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    addFiles([...event.dataTransfer.files]);
  });

  const script = document.createElement('script');
  script.src = 'tesselo.js';
  document.body.appendChild(script);
})();
