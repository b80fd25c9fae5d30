// The page around Tesselo: starts the program with the command line of the address
// (?args=/t%20house), says while it loads and when it could not, keeps its current directory in
// the browser's storage (storage.js, files.js) or in a folder on the disk (folder.js), hands it
// the user's keys and touches (input.js), and says when the program has ended. It works
// without a network once visited (offline.js), and has help (help.js) and "Download all".
// Only what the first picture needs is imported before it: the parts for the files are asked for
// at once but not waited for, and the rest comes after the first picture.
import {clearMessages, say} from './message.js';
import {setUpInput} from './input.js';

// The program's own files (inside tesselo.wasm), which a stored file of the same name, in any
// letter case, replaces at the start.
const SHIPPED_NAMES = new Set(@TESSELO_DATA_FILES_JSON@.map((name) => name.toLowerCase()));

// A part of the page, asked for again when its download fails: one request lost on a poor
// network must not leave the program without its files, nor a control without its part.
const PART_TRIES = 4;
async function importPart(path) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await import(path);
    } catch (e) {
      if (attempt === PART_TRIES) throw e;
      await new Promise((resume) => setTimeout(resume, 200 * attempt));
    }
  }
}

const fileParts = Promise.all([importPart('./storage.js'), importPart('./files.js'),
                               importPart('./folder.js')]);
// The parts of the page's controls, asked for once the first picture is there (or when a control
// wants one sooner), so that they are at hand when needed, with a network or without one.
let later = null;
function laterParts() {
  if (later) return later;
  later = {
    offline: importPart('./offline.js'),
    help: importPart('./help.js'),
    zip: importPart('./zip.js'),
    crc32: importPart('./crc32.js'),
  };
  const waits = Object.entries(later).map(([name, part]) => part.catch((e) => {
    console.warn(`Part of the page (${name}.js) could not be loaded: ${e.message}`);
  }));
  waits.push(later.help.then(({helpLoaded}) => helpLoaded, () => {}));
  later.settled = Promise.all(waits).then(() => {
    state.partsLoaded = true;
  });
  return later;
}

// What a control says when a part it needs did not come.
const partMissing = (what) => what + ' needs a part of the page that did not come: the ' +
    'network is down, and this browser has not yet stored the page for use without one. ' +
    'Reload the page once the network is back.';

// What the page knows of the run, read by the browser tests too.
const state = window.tesselo = {
  running: false,
  ended: false,
  failed: false,           // the program could not be loaded or started
  exitStatus: null,
  waitingForInput: false,  // the program sleeps until the next event
  sleeps: 0,
  firstFrameMs: null,      // since the page was opened
  filesLoaded: false,      // the stored files are in the program's directory
  partsLoaded: false,      // the parts of the page's controls have come, or failed to
  pendingWrites: 0,
  filesAdded: 0,           // rounds of "Add files..." or drops done
  questions: 0,            // names taken, waiting for replace or cancel
  conflicts: 0,            // saves held back, waiting for the user's word
  unstored: 0,             // files this tab holds that the storage refused or lost
  unsaved: false,          // the program holds a tile that differs from its file
  storageKept: null,       // whether the browser keeps the files (null until known)
  errors: [],
  // The files of the program's directory as it sees them (name -> bytes), once they are known.
  programFiles: () => files?.programFiles() ?? {},
};

const $ = (id) => document.getElementById(id);

// The panel and the loading line come with the first picture, or after a quarter of a second
// when the program takes longer, or when it cannot start; so do the page's own ways of input,
// which have nothing to act on before.
let input = null;
function reveal() {
  if (!document.body.classList.contains('starting')) return;
  document.body.classList.remove('starting');
  input = setUpInput({state, $, clearMessages, toggleFullScreen});
  if (state.running) input.programStarted();
  laterParts();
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

// Whether the page can be loaded again: from the service worker's store, or over the network.
async function canLoad(address) {
  if (navigator.serviceWorker?.controller) return true;
  try {
    await fetch(address, {method: 'HEAD', cache: 'no-store'});
    return true;
  } catch (e) {
    return false;
  }
}

const NO_RESTART = 'Tesselo cannot start again without a network: this browser has not yet ' +
    'stored the page for use without one. Your files are kept; try again once the network ' +
    'is back.';

// Starts the program again at `address` (this one by default), once every change is stored,
// after `change()` (a new place for the files, say); asks first when the editor holds a tile
// that differs from its file. Where the page cannot be loaded again, says so in `place`
// instead, and nothing changes.
async function restart(change = null, address = location.href, place = $('list-note')) {
  if (!(await canLoad(address))) {
    if (place) say(place, NO_RESTART);
    return;
  }
  if (state.unsaved && !window.confirm('Tesselo starts again. The changes to the tile in the ' +
                                       'editor that are not saved are lost. Go on?')) {
    return;
  }
  if (state.unstored > 0 && !window.confirm('Tesselo starts again. The files this tab holds ' +
                                            'that are not stored are lost. Go on?')) {
    return;
  }
  try {
    if (change) await change();
  } catch (e) {
    say($('folder-note'), 'The change of place could not be kept: ' + e.message);
    return;
  }
  await files?.settled();
  // The next start does not know yet what the new place holds.
  keepStartHint('1');
  state.unsaved = false;  // the user has agreed to lose it
  state.unstored = 0;     // and these
  location.href = address;
}

// A tile chosen in the list opens in the editor, as ?args=/t NAME does.
function openTile(name) {
  const address = new URL(location.href);
  address.search = '?args=' + encodeURIComponent('/t ' + name.slice(0, name.indexOf('.')));
  restart(null, address.href);
}

async function downloadAll() {
  if (!files) return;
  let zip;
  try {
    ({zip} = await laterParts().zip);
  } catch (e) {
    say($('download-note'), partMissing('Download all'));
    return;
  }
  const now = new Date();
  files.download('tesselo-files.zip', zip(files.entries().map(({name, bytes, time}) => ({
    name, bytes, time: time == null ? now : new Date(time),
  }))));
}

function commandLine() {
  const args = new URLSearchParams(location.search).get('args');
  return args ? [args] : [];
}

// Runs the program's main with the address's command line. The program gives the browser its
// turn while it waits, so main returns (with the exit status) only through the promise.
function runMain() {
  if (state.failed) return;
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
  input?.programStarted();
  Promise.resolve(Module.ccall('main', 'number', ['number', 'number'], [args.length, argv],
                               {async: true}))
      .then(ended, (e) => {
        state.errors.push(String(e));
        ended(1);
      });
}

// The storage answers only some tens of milliseconds after the page starts, in a browser that
// has just opened it. The program waits for it only where the files may change its start: when
// a place on the disk was chosen, when a stored file replaces a shipped one, or when the address
// names a file and files are stored. The page notes that in the browser's local storage, which
// it can read at once, whenever its list changes: '1', every start waits; 'files', a start with a
// command line waits; no note, none waits. Where the note is wrong (left by another version of
// the page, say), the program starts again once the files are known. The note is read by
// index.html's first script, while the page still loads (the first reading of the local storage
// takes a while): `startHint()` is null without a note, undefined where none can be read.
const {startHintKey, startHint} = window.tesseloEarly;

const changesTheStart = (names) => names.some((name) => SHIPPED_NAMES.has(name.toLowerCase()));

// The note for a list of stored files `names`, in the browser or a folder (`inFolder`).
const startNote = (inFolder, names) =>
  (inFolder || changesTheStart(names) ? '1' : names.length > 0 ? 'files' : null);

// Returns whether the note could be kept.
function keepStartHint(note) {
  try {
    if (note) localStorage.setItem(startHintKey, note);
    else localStorage.removeItem(startHintKey);
    return true;
  } catch (e) {
    return false;
  }
}

// Whether a start with this note waits for the files. Where no note can be read, none can be
// kept either: the start always waits.
const waitsFor = (note) => note !== null && (note !== 'files' || commandLine().length > 0);
// Asked once the program is there, when the note has long been read.
const waitsForFiles = () => waitsFor(startHint());

// What the program did to its directory before the stored files came: replayed to the files once
// they are known.
const savedEarly = [];
let storage = null;
let files = null;
async function openFiles() {
  const [{askToKeep, openStorage}, {createFiles}, {openFolderStorage, setUpFolder}] =
      await fileParts;
  // Both are asked for at once: most visits keep their files in the browser's storage.
  const inBrowser = openStorage();
  const opened = (await openFolderStorage()) ?? await inBrowser;
  state.storageKept = opened.kept;
  showStorage(opened, false);
  if (opened.kept && !opened.folder) askToKeep().then((forGood) => showStorage(opened, forGood));
  const loaded = createFiles({state, storage: opened, $, openTile, changed: (names) =>
    keepStartHint(startNote(Boolean(opened.folder), names))});
  setUpFolder({storage: opened, $, restart: (change) => restart(change, location.href,
                                                               $('folder-note')),
               say: (text, options) => say($('folder-note'), text, options)});
  await loaded.load();
  storage = opened;
  files = loaded;
}
const filesOpened = openFiles();
// Without its files the program does not start; one that already runs (a first visit does not
// wait for them) keeps nothing it saves, which the page says, and closing the tab asks first.
let filesMissing = false;
filesOpened.catch((e) => {
  const why = 'Tesselo could not open its files: ' + e.message;
  state.errors.push(why);
  filesMissing = true;
  if (!state.running) {
    failed(why);
    return;
  }
  state.unstored += savedEarly.length;
  say($('list-note'), why + '. What you save now is not kept: reload the page once the ' +
      'network is back.', {stays: true});
});

// The files come into the program's directory: before it starts, or while it runs.
function installFiles() {
  files.install();
  state.filesLoaded = true;
  for (const [name, bytes, whole] of savedEarly.splice(0)) files.programSaved(name, bytes, whole);
  // Noted first, so the start after this one waits.
  const note = startNote(Boolean(storage.folder), files.names());
  if (!waitsForFiles() && waitsFor(note) && keepStartHint(note)) {
    restart(null, location.href, null);
  }
}

// The program's code, compiled as it arrives (index.html).
const programCode = window.tesseloEarly.code;

// The build that waits by suspending: its wait returns a promise, for which the browser
// suspends the program's main, which then returns a promise of its own.
function suspending(imports) {
  const env = imports.env;
  const wait = new WebAssembly.Suspending(env.tesselo_web_wait);
  return {...imports, env: {...env, tesselo_web_wait: wait}};
}
function promising(instance) {
  return {exports: {...instance.exports, main: WebAssembly.promising(instance.exports.main)}};
}

window.Module = {
  noInitialRun: true,
  onRuntimeInitialized: runMain,
  instantiateWasm: (imports, done) => {
    const {jspi} = window.tesseloEarly;
    programCode.then((code) => WebAssembly.instantiate(code, jspi ? suspending(imports) : imports))
        .then((instance) => done(jspi ? promising(instance) : instance), (e) => {
          state.errors.push('Tesselo could not be loaded: ' + e.message);
          failed(e.message);
        });
    return {};
  },
  preRun: [() => {
    if (!waitsForFiles()) {
      filesOpened.then(installFiles);
      return;
    }
    Module.addRunDependency('tesselo-files');
    filesOpened.then(() => {
      installFiles();
      Module.removeRunDependency('tesselo-files');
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
    storeFile: (name, bytes, whole) => {
      if (files) {
        files.programSaved(name, bytes, whole);
      } else {
        if (filesMissing) state.unstored++;
        savedEarly.push([name, bytes, whole]);
      }
    },
    // Before the files come, the program can read only what it wrote itself.
    readFile: (name) => files?.programRead(name),
    download: (name, blob) => fileParts.then(([, {download}]) => download(name, blob)),
    crc32: () => laterParts().crc32.then(({crc32}) => crc32, () => {
      throw Object.assign(new Error(partMissing('The screenshot')), {name: 'PartMissing'});
    }),
    screenshotFailed: (e) => say($('shot-note'), e.name === 'PartMissing'
        ? e.message : 'The screenshot could not be made: ' + e.message),
    toggleFullScreen,
    screenshotName,
    unsaved: (differs) => {
      state.unsaved = differs;
    },
    fingerButtons: () => input?.fingerButtons() ?? 1,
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
      // The service worker stores what the page has fetched: asked for once the parts have
      // come, so that each file of the site is downloaded once.
      laterParts().settled.then(() => laterParts().offline).then(({keepForOffline}) =>
        keepForOffline(window.tesseloEarly.program), () => {});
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

// Closing or reloading the tab would lose the tile, a save the user has not yet kept or the
// storage refused, or, where the browser keeps nothing, every file.
window.addEventListener('beforeunload', (event) => {
  const lost = state.unsaved || state.conflicts > 0 || state.pendingWrites > 0 ||
      state.unstored > 0 ||
      (storage?.kept === false && files.names().length > 0);
  if (!lost) return;
  event.preventDefault();
  event.returnValue = '';
});

$('full').addEventListener('click', toggleFullScreen);
$('help-button').addEventListener('click', () => {
  laterParts().help.then(({showHelp}) => showHelp(partMissing('The help')),
                         () => say($('help-note'), partMissing('The help')));
});
$('shot').addEventListener('click', () => {
  if (state.running) Module._tesselo_web_screenshot();
});
$('add').addEventListener('click', () => $('picker').click());
$('picker').addEventListener('change', () => {
  const chosen = [...$('picker').files];
  $('picker').value = '';
  filesOpened.then(() => files.add(chosen));
});
// Both start the page again, which needs the page's files.
const reload = (place) => canLoad(location.href).then((can) => {
  if (can) location.reload();
  else say(place, NO_RESTART);
});
$('again').addEventListener('click', () => reload($('ended')));
$('download-all').addEventListener('click', downloadAll);
$('retry').addEventListener('click', () => reload($('failed')));
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  clearMessages();
  const dropped = [...event.dataTransfer.files];
  filesOpened.then(() => files.add(dropped));
});

// The program's JavaScript comes next, in the page's order (deferred, right after this module).
const program = document.getElementById('program');
program.addEventListener('error', () => failed(program.src + ' could not be loaded'));
