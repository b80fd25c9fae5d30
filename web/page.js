// The page around Tesselo: starts the program with the command line of the address
// (?args=/t%20house), says while it loads and when it could not, keeps its current directory in
// the browser's storage (storage.js, files.js) or in a folder on the disk (folder.js), hands it
// the user's keys and touches (input.js), and says when the program has ended. It works
// without a network once visited (offline.js), and has help (help.js) and "Download all".
import {clearMessages, say} from './message.js';
import {askToKeep, openStorage} from './storage.js';
import {createFiles} from './files.js';
import {setUpInput} from './input.js';
import {openFolderStorage, setUpFolder} from './folder.js';
import {keepForOffline} from './offline.js';
import {zip} from './zip.js';
import './help.js';

const DATA_FILES = @TESSELO_DATA_FILES_JSON@;

// What the page knows of the run, read by the browser tests too.
const state = window.tesselo = {
  running: false,
  ended: false,
  failed: false,           // the program could not be loaded or started
  exitStatus: null,
  waitingForInput: false,  // the program sleeps until the next event
  sleeps: 0,
  firstFrameMs: null,      // since the page was opened
  pendingWrites: 0,
  filesAdded: 0,           // rounds of "Add files..." or drops done
  questions: 0,            // names taken, waiting for replace or cancel
  conflicts: 0,            // saves held back, waiting for the user's word
  unsaved: false,          // the program holds a tile that differs from its file
  storageKept: null,       // whether the browser keeps the files (null until known)
  errors: [],
};

const $ = (id) => document.getElementById(id);

// The panel and the loading line come with the first picture, or after a quarter of a second
// when the program takes longer, or when it cannot start.
function reveal() {
  document.body.classList.remove('starting');
}
setTimeout(reveal, Math.max(0, 250 - performance.now()));

function showStorage(storage, keptForGood) {
  const line = $('storage');
  line.classList.toggle('warning', !storage.kept);
  if (storage.folder) {
    line.textContent = 'In the folder ' + storage.folder + ' on your disk.';
  } else if (!storage.kept) {
    line.textContent = 'This browser keeps no files for the page: what you save or bring in ' +
        'here is gone when you close or reload the tab. Download what you want to keep.';
  } else if (keptForGood) {
    line.textContent = 'Kept in this browser, which has agreed not to clear them.';
  } else {
    line.textContent = 'Kept in this browser, which may clear them when it runs short of ' +
        'space: download what you want to keep for good.';
  }
}

async function loadDataFiles() {
  return Promise.all(DATA_FILES.map(async (name) => {
    const response = await fetch('data/' + name);
    if (!response.ok) throw new Error('data/' + name + ': ' + response.status);
    return {name, bytes: new Uint8Array(await response.arrayBuffer())};
  }));
}

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    $('stage').requestFullscreen().catch((e) => say($('full-note'), 'No full screen: ' +
                                                         e.message));
  }
}

// The program could not be loaded or started: a plain word and a way to try again. The files
// stay listed: they are in the browser's storage, not in the program.
function failed(why) {
  if (state.running || state.ended || state.failed) return;
  state.failed = true;
  console.warn('Tesselo could not start: ' + why);
  reveal();
  $('loading').hidden = true;
  $('failed').hidden = false;
}

function ended(status) {
  if (state.ended) return;
  if (!state.running) {
    failed(state.errors.join('\n'));
    return;
  }
  reveal();
  state.running = false;
  state.ended = true;
  state.unsaved = false;
  state.exitStatus = status;
  state.waitingForInput = false;
  $('loading').hidden = true;
  $('ended-text').textContent = status === 0 ? 'Tesselo has ended.'
                                             : 'Tesselo has ended after an error.';
  const fatal = $('fatal');
  fatal.textContent = state.errors.join('\n');
  fatal.hidden = state.errors.length === 0;
  $('ended').hidden = false;
  enableRunControls(false);
}

// The controls that act on the running program work only while it runs.
function enableRunControls(on) {
  for (const id of ['add', 'shot', 'typing', 'escape']) $(id).disabled = !on;
}

// Screenshots are numbered on from the highest this browser has downloaded (counted in its
// local storage, shared by its tabs), so the browser never has to make "(1)" copies.
const SHOT_KEY = 'tesselo-last-screenshot';
let lastShot = 0;
function screenshotName() {
  try {
    lastShot = Math.max(lastShot, Number(localStorage.getItem(SHOT_KEY)) || 0);
  } catch (e) {
    // A browser that keeps nothing counts for this tab alone.
  }
  lastShot++;
  try {
    localStorage.setItem(SHOT_KEY, String(lastShot));
  } catch (e) {
    // As above.
  }
  return 'tesselo-' + String(lastShot).padStart(3, '0') + '.png';
}

// Starts the program again at `address` (this one by default), once every change is stored,
// after `change()` (a new place for the files, say); asks first when the editor holds a tile
// that differs from its file.
async function restart(change = null, address = location.href) {
  if (state.unsaved && !window.confirm('Tesselo starts again. The changes to the tile in the ' +
                                       'editor that are not saved are lost. Go on?')) {
    return;
  }
  try {
    if (change) await change();
  } catch (e) {
    say($('folder-note'), 'The change of place could not be kept: ' + e.message);
    return;
  }
  await files?.settled();
  state.unsaved = false;  // the user has agreed to lose it
  location.href = address;
}

// A tile chosen in the list opens in the editor, as ?args=/t NAME does.
function openTile(name) {
  const address = new URL(location.href);
  address.search = '?args=' + encodeURIComponent('/t ' + name.slice(0, name.indexOf('.')));
  restart(null, address.href);
}

function downloadAll() {
  if (!files) return;
  files.download('tesselo-files.zip', zip(files.entries().map(({name, bytes}) => ({
    name, bytes, time: new Date(),
  }))));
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
  state.running = true;
  enableRunControls(true);
  input.programStarted();
  Promise.resolve(Module.ccall('main', 'number', ['number', 'number'], [args.length, argv],
                               {async: true}))
      .then(ended, (e) => {
        state.errors.push(String(e));
        ended(1);
      });
}

// The program downloads while the storage opens: the files are needed only when it starts.
let storage = null;
let files = null;
async function openFiles() {
  // Both are asked for at once: most visits keep their files in the browser's storage.
  const inBrowser = openStorage();
  storage = (await openFolderStorage()) ?? await inBrowser;
  state.storageKept = storage.kept;
  showStorage(storage, false);
  if (storage.kept && !storage.folder) askToKeep().then((forGood) => showStorage(storage, forGood));
  files = createFiles({state, storage, $, openTile});
  setUpFolder({storage, $, restart, say: (text) => say($('folder-note'), text)});
  await files.load();
}
const input = setUpInput({state, $, clearMessages, toggleFullScreen});
const ready = Promise.all([openFiles(), loadDataFiles()]);
// The program's code is compiled as it arrives, while the page and its storage start, rather
// than once tesselo.js has run.
const programCode = WebAssembly.compileStreaming
    ? WebAssembly.compileStreaming(fetch('tesselo.wasm'))
    : fetch('tesselo.wasm').then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b));

window.Module = {
  noInitialRun: true,
  onRuntimeInitialized: runMain,
  instantiateWasm: (imports, done) => {
    programCode.then((code) => WebAssembly.instantiate(code, imports)).then(done, (e) => {
      state.errors.push('Tesselo could not be loaded: ' + e.message);
      failed(e.message);
    });
    return {};
  },
  preRun: [() => {
    Module.addRunDependency('tesselo-files');
    ready.then(([, data]) => {
      FS.mkdir('/data');
      for (const f of data) FS.writeFile('/data/' + f.name, f.bytes);
      files.install(FS);
      Module.removeRunDependency('tesselo-files');
    }, (e) => {
      state.errors.push('Tesselo could not load its files: ' + e.message);
      failed(e.message);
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
    storeFile: (name) => files.programSaved(name),
    readFile: (name) => files.programRead(name),
    download: (name, blob) => files.download(name, blob),
    toggleFullScreen,
    screenshotName,
    unsaved: (differs) => {
      state.unsaved = differs;
    },
    fingerButtons: input.fingerButtons,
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
      $('loading').hidden = true;
      reveal();
      keepForOffline();
    },
  },
};

// A fault of the page itself ends the run visibly rather than leaving a dead screen.
window.addEventListener('error', (event) => {
  state.errors.push(event.message);
  ended(1);
});
// A download of the program that failed before it could run.
window.addEventListener('unhandledrejection', (event) => {
  if (!state.running && !state.ended) failed(String(event.reason));
});

// Closing or reloading the tab would lose the tile, a save the user has not yet kept, or, where
// the browser keeps nothing, every file.
window.addEventListener('beforeunload', (event) => {
  const lost = state.unsaved || state.conflicts > 0 || state.pendingWrites > 0 ||
      (storage?.kept === false && files.names().length > 0);
  if (!lost) return;
  event.preventDefault();
  event.returnValue = '';
});

$('full').addEventListener('click', toggleFullScreen);
$('shot').addEventListener('click', () => {
  if (state.running) Module._tesselo_web_screenshot();
});
$('add').addEventListener('click', () => $('picker').click());
$('picker').addEventListener('change', () => {
  if (!files) return;
  files.add([...$('picker').files]).finally(() => { $('picker').value = ''; });
});
$('again').addEventListener('click', () => location.reload());
$('download-all').addEventListener('click', downloadAll);
$('retry').addEventListener('click', () => location.reload());
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  clearMessages();
  if (files) files.add([...event.dataTransfer.files]);
});

// tesselo.js comes next, in the page's order (deferred, right after this module).
document.getElementById('program').addEventListener('error',
                                                    () => failed('tesselo.js could not be loaded'));
