// The program's files on the page: the list of what is stored, the user's own files brought in,
// the program's saves stored as they happen, and the changes other tabs store brought into this
// tab. Nothing is replaced or deleted without the user knowing: a name already taken asks, a
// delete can be undone for a while, and a save over a version another tab stored after this
// tab read the file is held back until the user says which one to keep.
import {dismiss, say} from './message.js';

const MAX_ADDED_BYTES = 1 << 20;
const UNDO_MS = 10000;

const sameName = (a, b) => a.toLowerCase() === b.toLowerCase();

export function download(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Runs `work` with the name as a C string in the program's memory.
function withName(name, work) {
  const size = Module.lengthBytesUTF8(name) + 1;
  const at = Module._malloc(size);
  Module.stringToUTF8(name, at, size);
  try {
    return work(at);
  } finally {
    Module._free(at);
  }
}

// The program's directory (web_files.cpp), which the page keeps like the list.
const directory = {
  // Puts a file in whole under exactly its name; with `keepWritten`, not over a file the
  // program has written itself.
  put(name, bytes, keepWritten = false) {
    const at = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, at);
    withName(name, (n) => Module._tesselo_web_put_file(n, at, bytes.length, keepWritten ? 1 : 0));
    Module._free(at);
  },
  remove(name) {
    withName(name, (n) => Module._tesselo_web_remove_file(n));
  },
  // Every file as the program sees it: name -> bytes.
  files() {
    const names = Module.UTF8ToString(Module._tesselo_web_file_names()).split('/').slice(0, -1);
    const size = Module._malloc(4);
    try {
      return Object.fromEntries(names.map((name) => {
        const at = withName(name, (n) => Module._tesselo_web_file_bytes(n, size));
        return [name, Module.HEAPU8.slice(at, at + Module.HEAP32[size >> 2])];
      }));
    } finally {
      Module._free(size);
    }
  },
};

// `changed(names)`: after every change of the list.
export function createFiles({state, storage, $, openTile = null, changed = () => {}}) {
  const held = new Map();     // what this tab holds: name -> {bytes, version, time}
  const seen = new Map();     // the version the program last read or wrote, by name
  const notes = new Map();    // messages about one file, kept across redraws of the list
  const deleted = new Map();  // files just deleted, which can still be brought back
  const undecided = new Set();  // names whose save waits for the user's word
  let writes = Promise.resolve();  // the store's changes, one after the other

  let installed = false;  // the program's directory exists and mirrors `held`

  function inProgram(work) {
    if (installed) work(directory);
  }

  // Each change of the store waits for the one before, so a save reads the version the save
  // before it made.
  function queue(work) {
    state.pendingWrites++;
    writes = writes.then(work).catch((e) => {
      say($('list-note'), 'Could not store the change ' + (storage.where ?? 'in the browser') +
          ': ' + e.message);
    }).finally(() => state.pendingWrites--);
    return writes;
  }

  function noteFor(name) {
    if (!notes.has(name)) {
      const place = document.createElement('div');
      place.className = 'notes';
      notes.set(name, place);
    }
    return notes.get(name);
  }

  function rowControl(tag, text, className, label, act) {
    const control = document.createElement(tag);
    if (tag === 'a') control.href = '#';
    else control.type = 'button';
    control.textContent = text;
    control.className = className;
    control.setAttribute('aria-label', label);
    control.addEventListener('click', (event) => {
      event.preventDefault();
      act();
    });
    return control;
  }

  function show() {
    changed([...held.keys()]);
    const body = $('files').tBodies[0];
    // A redraw (a write done, another tab's change) keeps the keyboard on the control it was on.
    const focused = body.contains(document.activeElement)
        ? document.activeElement.getAttribute('aria-label') : null;
    body.replaceChildren();
    const names = [...new Set([...held.keys(), ...deleted.keys()])].sort((a, b) =>
      a.localeCompare(b));
    for (const name of names) {
      const row = body.insertRow();
      row.dataset.name = name;
      const nameCell = row.insertCell();
      if (openTile && held.has(name) && /^[^.]+\.tsl$/i.test(name)) {
        nameCell.appendChild(rowControl('a', name, 'open', 'Open ' + name + ' in the editor',
                                        () => openTile(name)));
      } else {
        nameCell.textContent = name;
      }
      const size = row.insertCell();
      size.className = 'size';
      const file = held.get(name);
      if (file) {
        size.textContent = file.bytes.length + ' bytes';
        row.insertCell().appendChild(rowControl('a', 'download', 'download', 'Download ' + name,
            () => download(name, new Blob([file.bytes], {type: 'application/octet-stream'}))));
        row.insertCell().appendChild(rowControl('button', 'delete', 'delete', 'Delete ' + name,
            () => remove(name)));
      } else {
        row.className = 'gone';
        size.textContent = 'deleted';
        const cell = row.insertCell();
        cell.colSpan = 2;
        cell.appendChild(rowControl('button', 'undo', 'undo', 'Undo deleting ' + name,
            () => undoRemove(name)));
      }
      const place = notes.get(name);
      if (place?.childElementCount) {
        const noteRow = body.insertRow();
        noteRow.className = 'note';
        const cell = noteRow.insertCell();
        cell.colSpan = 4;
        cell.appendChild(place);
      }
    }
    if (focused) {
      [...body.querySelectorAll('[aria-label]')]
          .find((e) => e.getAttribute('aria-label') === focused)?.focus();
    }
  }

  function remove(name) {
    const file = held.get(name);
    if (!file) return;
    held.delete(name);
    seen.delete(name);
    inProgram((dir) => dir.remove(name));
    const timer = setTimeout(() => {
      deleted.delete(name);
      show();
    }, UNDO_MS);
    deleted.set(name, {file, timer});
    queue(() => storage.remove(name));
    const hadFocus = document.activeElement?.closest?.('#files') !== null;
    show();
    // The keyboard stays where it was: on the row, now its undo.
    if (hadFocus) rowOf(name)?.querySelector('button.undo')?.focus();
  }

  const rowOf = (name) => [...$('files').tBodies[0].rows].find((r) => r.dataset.name === name);

  function undoRemove(name) {
    const gone = deleted.get(name);
    if (!gone) return;
    clearTimeout(gone.timer);
    deleted.delete(name);
    const hadFocus = document.activeElement?.closest?.('#files') !== null;
    put(name, gone.file.bytes, () => null, 'brought back');
    if (hadFocus) rowOf(name)?.querySelector('button.delete')?.focus();
  }

  // Stores `bytes` as `name` unless the stored version is no longer `basedOn()`; this tab holds
  // them either way, and a conflict is put to the user.
  function store(name, bytes, basedOn, what) {
    held.set(name, {bytes, version: held.get(name)?.version ?? null, time: Date.now()});
    show();
    return queue(async () => {
      const result = await storage.write(name, bytes, basedOn());
      if (result.conflict) {
        askWhichToKeep(name, bytes, result.conflict, what);
      } else if (held.has(name)) {
        held.get(name).version = result.version;
        held.get(name).time = result.time;
        seen.set(name, result.version);
      }
      show();
    });
  }

  // The same for bytes the page puts into the program's directory itself.
  function put(name, bytes, basedOn, what) {
    inProgram((dir) => dir.put(name, bytes));
    return store(name, bytes, basedOn, what);
  }

  function askWhichToKeep(name, mine, theirs, what) {
    // A later save of the same file asks again, in place of the question before.
    const place = noteFor(name);
    for (const old of [...place.children]) dismiss(old);
    undecided.add(name);
    state.conflicts = undecided.size;
    const answered = () => {
      undecided.delete(name);
      state.conflicts = undecided.size;
    };
    const text = theirs.bytes
      ? `${name} was changed in another tab after this tab read it, so the ${name} ${what} ` +
        'here is not stored yet.'
      : `${name} was deleted in another tab after this tab read it, so the ${name} ${what} ` +
        'here is not stored yet.';
    say(place, text, {actions: [
      {label: 'Store this one', name: `Store the ${name} of this tab`, act: () => {
        answered();
        put(name, mine, () => theirs.version, what);
      }},
      {label: theirs.bytes ? 'Keep the other' : 'Leave it deleted',
       name: theirs.bytes ? `Keep the ${name} of the other tab` : `Leave ${name} deleted`,
       act: () => {
         answered();
         take({name, bytes: theirs.bytes, version: theirs.version});
         // Seen now: a later save of this tab is meant to replace it.
         if (theirs.bytes) seen.set(name, theirs.version);
       }},
    ]});
    show();
  }

  // Makes this tab hold the stored state of a file: `file` (null bytes: no such file).
  function take(file) {
    if (file.bytes) {
      held.set(file.name, {bytes: file.bytes, version: file.version, time: file.time ?? null});
      inProgram((dir) => dir.put(file.name, file.bytes));
    } else {
      held.delete(file.name);
      inProgram((dir) => dir.remove(file.name));
    }
    show();
  }

  // Another tab changed `name`: read it again, unless this tab's own version of it is waiting
  // for the user's word.
  function changedElsewhere(name) {
    queue(async () => {
      if (undecided.has(name)) return;
      const stored = await storage.read(name);
      const mine = held.get(name);
      if (stored && mine?.version === stored.version) return;
      if (!stored && !mine) return;
      if (deleted.has(name) && stored) {
        clearTimeout(deleted.get(name).timer);
        deleted.delete(name);
      }
      take(stored ?? {name, bytes: null});
    });
  }
  storage.onChange(changedElsewhere);

  // The program saved or appended to a file of its directory: store it as it now is (`bytes`),
  // against the version the program last read (or, when it never read it, the one this tab
  // holds).
  function programSaved(name, bytes) {
    const before = held.get(name)?.version ?? null;
    store(name, bytes, () => (seen.has(name) ? seen.get(name) : before), 'saved');
  }

  function programRead(name) {
    const file = held.get(name);
    if (file) seen.set(name, file.version);
  }

  // Hands a file to the program, which takes it under its own name rule and checks it as it
  // would read it; returns the reason it was refused, or null.
  function giveToProgram(name, bytes) {
    const bytesPtr = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, bytesPtr);
    const result = withName(name, (n) => Module._tesselo_web_add_file(n, bytesPtr, bytes.length));
    Module._free(bytesPtr);
    if (result === 0) return null;
    if (result === 1) return 'not a name Tesselo takes (a .tsl, .bas or .pal file)';
    if (result === 3) return Module.UTF8ToString(Module._tesselo_web_refusal());
    return 'could not be added';
  }

  function bringIn(name, bytes, place) {
    const taken = [...held.keys()].find((n) => sameName(n, name));
    if (taken) seen.set(taken, held.get(taken).version);
    const problem = giveToProgram(name, bytes);
    if (problem) say(place, name + ': ' + problem);
  }

  async function add(files) {
    const place = $('add-note');
    for (const file of files) {
      if (!state.running) {
        say(place, file.name + ': Tesselo is not running');
        continue;
      }
      if (file.size > MAX_ADDED_BYTES) {
        say(place, file.name + ': larger than 1 MB');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const taken = [...held.keys()].find((n) => sameName(n, file.name));
      if (!taken) {
        bringIn(file.name, bytes, place);
        continue;
      }
      state.questions++;
      const answered = () => state.questions--;
      say(place, `${taken} (${held.get(taken).bytes.length} bytes) is already here. Replace it ` +
          `with the ${file.name} brought in (${bytes.length} bytes)?`, {actions: [
        {label: 'Replace', name: `Replace ${taken}`, act: () => {
          answered();
          bringIn(file.name, bytes, place);
        }},
        {label: 'Cancel', name: `Keep ${taken} as it is`, act: answered},
      ]});
    }
    show();
    state.filesAdded++;
  }

  return {
    // Fills this tab from the store.
    async load() {
      for (const file of await storage.list()) held.set(file.name, file);
      show();
    },
    // Puts the loaded files into the program's directory, and keeps it like the list from now
    // on. A file the program has already written there is the program's.
    install() {
      for (const [name, file] of held) directory.put(name, file.bytes, true);
      installed = true;
    },
    names: () => [...held.keys()],
    programFiles: () => directory.files(),
    // Each with the time it was stored (null where the storage does not know).
    entries: () => [...held].map(([name, file]) => ({name, bytes: file.bytes, time: file.time}))
        .sort((a, b) => a.name.localeCompare(b.name)),
    // Once every change made so far is stored.
    settled: () => writes,
    show,
    add,
    download,
    programSaved,
    programRead,
  };
}
