// The program's files on the page: the list of what is stored, the user's own files brought in,
// the program's saves stored as they happen, and the changes other tabs store brought into this
// tab. Nothing is replaced or deleted without the user knowing: a name already taken asks, a
// delete can be undone for a while, and a save over a version another tab stored after this
// tab read the file is held back until the user says which one to keep. A change the storage
// refuses is said, with the reason, and the tab keeps the file until it is stored; a file of the
// storage the page could not read is listed with the reason and never written over.
import {dismiss, say} from './message.js';
import {reasonOf, tooLarge} from './storage.js';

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
  // A file of the storage the page could not read: the program can neither read it nor write
  // over it, as with a file it has no permission for.
  block(name) {
    withName(name, (n) => Module._tesselo_web_block_file(n, 1));
  },
  unblock(name) {
    withName(name, (n) => Module._tesselo_web_block_file(n, 0));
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
  const unstored = new Map();  // names held here that the store refused or lost: their message
  const unread = new Map();    // files of the store the page could not read: name -> why
  let lostNote = null;         // the message that the store lost files, while some are unstored
  let writes = Promise.resolve();  // the store's changes, one after the other
  const where = storage.where ?? 'in the browser';
  // A reason as a sentence of its own, for what follows it.
  const sentence = (text) => (/[.!?]$/.test(text) ? text : text + '.');

  let installed = false;  // the program's directory exists and mirrors `held`

  function inProgram(work) {
    if (installed) work(directory);
  }

  // Each change of the store waits for the one before, so a save reads the version the save
  // before it made.
  function queue(work) {
    state.pendingWrites++;
    writes = writes.then(work).catch((e) => {
      say($('list-note'), `Could not store the change ${where}: ${reasonOf(e)}`);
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
    const names = [...new Set([...held.keys(), ...deleted.keys(), ...unread.keys()])]
        .sort((a, b) => a.localeCompare(b));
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
        if (unstored.has(name)) {
          row.className = 'unstored';
          size.textContent += ', not stored';
        }
        row.insertCell().appendChild(rowControl('a', 'download', 'download', 'Download ' + name,
            () => download(name, new Blob([file.bytes], {type: 'application/octet-stream'}))));
        row.insertCell().appendChild(rowControl('button', 'delete', 'delete', 'Delete ' + name,
            () => remove(name)));
      } else if (unread.has(name)) {
        // Nothing to download, and nothing the page may delete: it never read the file.
        row.className = 'unread';
        size.textContent = 'not read';
        row.insertCell().colSpan = 2;
      } else {
        row.className = 'gone';
        size.textContent = 'deleted';
        const cell = row.insertCell();
        cell.colSpan = 2;
        cell.appendChild(rowControl('button', 'undo', 'undo', 'Undo deleting ' + name,
            () => undoRemove(name)));
      }
      const place = notes.get(name);
      if (place?.childElementCount || unread.has(name)) {
        const noteRow = body.insertRow();
        noteRow.className = 'note';
        const cell = noteRow.insertCell();
        cell.colSpan = 4;
        if (unread.has(name)) {
          const why = document.createElement('p');
          why.className = 'reason';
          why.textContent = `${name} is not read: ${unread.get(name)}. The page leaves it as ` +
              'it is: the program can neither read it nor write over it.';
          cell.appendChild(why);
        }
        if (place?.childElementCount) cell.appendChild(place);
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
    forgetUnstored(name);
    inProgram((dir) => dir.remove(name));
    const timer = setTimeout(() => {
      deleted.delete(name);
      show();
    }, UNDO_MS);
    deleted.set(name, {file, timer});
    queue(async () => {
      try {
        await storage.remove(name);
      } catch (e) {
        // Still stored: the file comes back to the list and to the program.
        clearTimeout(timer);
        deleted.delete(name);
        take({name, bytes: file.bytes, version: file.version});
        say($('list-note'), `Could not delete ${name} ${where}: ${reasonOf(e)}`);
      }
    });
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

  function countUnstored() {
    state.unstored = unstored.size;
    if (lostNote && ![...unstored.values()].includes(lostNote)) {
      dismiss(lostNote);
      lostNote = null;
    }
  }

  // The file is no longer this tab's alone: stored, deleted or taken from the store.
  function forgetUnstored(name) {
    const note = unstored.get(name);
    if (!unstored.delete(name)) return;
    if (note !== lostNote) dismiss(note);
    countUnstored();
  }

  // The store refused this tab's `name`: said, with the reason, until it is stored. The tab
  // keeps the bytes, offers them for download, and asks before it is closed.
  function refused(name, e, retry) {
    const old = unstored.get(name);
    if (old && old !== lostNote) dismiss(old);
    const why = sentence(reasonOf(e));
    const note = say($('list-note'), `Could not store the change ${where}: ${why} ${name} is ` +
        'held in this tab only until it is stored.', {actions: [
      {label: 'Download', name: `Download ${name}, which is not stored`, keeps: true,
       act: () => download(name, new Blob([held.get(name)?.bytes ?? []],
                                          {type: 'application/octet-stream'}))},
      {label: 'Try again', name: `Try again to store ${name}`, act: retry},
    ]});
    unstored.set(name, note);
    countUnstored();
  }

  // Stores `bytes` as `name` unless the stored version is no longer `basedOn()`; this tab holds
  // them either way, and a conflict is put to the user. `whole`: the bytes are a file of their
  // own (a tile saved, a file brought in), not the stored file changed (a text appended).
  function store(name, bytes, basedOn, what, whole = true) {
    held.set(name, {bytes, version: held.get(name)?.version ?? null, time: Date.now()});
    show();
    const retry = () => {
      const now = held.get(name);
      if (now) store(name, now.bytes, basedOn, what, whole);
    };
    return queue(async () => {
      let result;
      try {
        try {
          result = await storage.write(name, bytes, basedOn());
        } catch (e) {
          // Taken away during the write: once the tab knows what the store still holds, the
          // write is based on that.
          if (e.name !== 'StorageLost') throw e;
          await storageBack();
          result = await storage.write(name, bytes, basedOn());
        }
      } catch (e) {
        if (held.get(name)?.bytes === bytes) refused(name, e, retry);
        show();
        return;
      }
      if (result.conflict) {
        askWhichToKeep(name, bytes, result.conflict, what, whole);
      } else if (held.has(name)) {
        held.get(name).version = result.version;
        held.get(name).time = result.time;
        seen.set(name, result.version);
        if (held.get(name).bytes === bytes) forgetUnstored(name);
      }
      show();
    });
  }

  // The same for bytes the page puts into the program's directory itself.
  function put(name, bytes, basedOn, what, whole = true) {
    inProgram((dir) => dir.put(name, bytes));
    return store(name, bytes, basedOn, what, whole);
  }

  function askWhichToKeep(name, mine, theirs, what, whole) {
    // A later save of the same file asks again, in place of the question before.
    const place = noteFor(name);
    for (const old of [...place.children]) dismiss(old);
    undecided.add(name);
    state.conflicts = undecided.size;
    const answered = () => {
      undecided.delete(name);
      state.conflicts = undecided.size;
    };
    const onDisk = theirs.by === 'disk';
    const there = Boolean(theirs.bytes || theirs.problem);
    const changed = there
      ? (onDisk ? `${name} was changed on the disk since this tab read it`
                : `${name} was changed in another tab after this tab read it`)
      : (onDisk ? `${name} was deleted from the disk since this tab read it`
                : `${name} was deleted in another tab after this tab read it`);
    const other = onDisk ? `the ${name} on the disk` : `the ${name} of the other tab`;
    const keepOther = {
      label: there ? 'Keep the other' : 'Leave it deleted',
      name: there ? `Keep ${other}` : `Leave ${name} deleted`,
      act: () => {
        answered();
        forgetUnstored(name);
        take(theirs);
        // Seen now: a later save of this tab is meant to replace it.
        if (theirs.bytes) seen.set(name, theirs.version);
      },
    };
    // Bytes made from the file as this tab read it (a text appended to it) would undo what the
    // other version added: they are offered for download, never stored over it.
    if ((!whole && there) || theirs.problem) {
      const why = theirs.problem
        ? `the page cannot read ${other} (${theirs.problem}), and never writes over it`
        : `it was made from the file as it was before, and storing it would lose the changes ` +
          `of ${other}`;
      say(place, `${changed}, so the ${name} ${what} here is not stored: ${why}.`, {actions: [
        keepOther,
        {label: 'Download this one', name: `Download the ${name} of this tab`, keeps: true,
         act: () => download(name, new Blob([mine], {type: 'application/octet-stream'}))},
      ]});
    } else {
      say(place, `${changed}, so the ${name} ${what} here is not stored yet.`, {actions: [
        {label: 'Store this one', name: `Store the ${name} of this tab`, act: () => {
          answered();
          put(name, mine, () => theirs.version, what, whole);
        }},
        keepOther,
      ]});
    }
    show();
  }

  // Makes this tab hold the stored state of a file: `file` (null bytes: no such file, or with a
  // `problem` one the page could not read).
  function take(file) {
    if (file.bytes) {
      held.set(file.name, {bytes: file.bytes, version: file.version, time: file.time ?? null});
      if (unread.delete(file.name)) inProgram((dir) => dir.unblock(file.name));
      inProgram((dir) => dir.put(file.name, file.bytes));
    } else {
      held.delete(file.name);
      inProgram((dir) => dir.remove(file.name));
      if (file.problem) {
        unread.set(file.name, file.problem);
        inProgram((dir) => dir.block(file.name));
      } else if (unread.delete(file.name)) {
        inProgram((dir) => dir.unblock(file.name));
      }
    }
    show();
  }

  // Another tab changed `name`: read it again, unless this tab's own version of it is waiting
  // for the user's word, or for the store to take it.
  function changedElsewhere(name) {
    queue(async () => {
      if (undecided.has(name) || unstored.has(name)) return;
      const stored = await storage.read(name);
      const mine = held.get(name);
      if (stored && mine?.version === stored.version) return;
      if (!stored && !mine && !unread.has(name)) return;
      if (deleted.has(name) && stored) {
        clearTimeout(deleted.get(name).timer);
        deleted.delete(name);
      }
      take(stored ?? {name, bytes: null});
    });
  }
  storage.onChange(changedElsewhere);

  // The store is back after the browser took it away: what it no longer holds is this tab's
  // alone, said once, and stored again when the user wants, or at its next save.
  async function storageBack() {
    const stored = new Set((await storage.list()).map((file) => file.name));
    const gone = [];
    for (const [name, file] of held) {
      if (stored.has(name) || unstored.has(name)) continue;
      file.version = null;
      seen.set(name, null);
      gone.push(name);
    }
    if (gone.length === 0) return;
    gone.sort((a, b) => a.localeCompare(b));
    const them = gone.length === 1 ? gone[0] : `${gone.length} files (${gone.join(', ')})`;
    const note = say($('list-note'), 'The browser has removed the files this site kept in it ' +
        '(its data was cleared, or the browser needed the room). This tab still holds ' + them +
        ': they are gone when it is closed, unless they are stored again.', {actions: [
      {label: 'Store them again', name: 'Store the files of this tab again', act: () => {
        for (const [name, its] of [...unstored]) {
          if (its === note && held.has(name)) store(name, held.get(name).bytes, () => null, 'kept');
        }
      }},
      {label: 'Let them go', name: 'Remove them from this tab too', act: () => {
        for (const [name, its] of [...unstored]) {
          if (its !== note) continue;
          forgetUnstored(name);
          take({name, bytes: null});
        }
      }},
    ]});
    if (lostNote) {
      for (const [name, its] of unstored) if (its === lostNote) unstored.set(name, note);
      dismiss(lostNote);
    }
    lostNote = note;
    for (const name of gone) unstored.set(name, note);
    countUnstored();
    show();
  }
  storage.onLost(() => queue(storageBack));

  // The program saved or appended to a file of its directory: store it as it now is (`bytes`),
  // against the version the program last read (or, when it never read it, the one this tab
  // holds).
  function programSaved(name, bytes, whole = true) {
    const before = held.get(name)?.version ?? null;
    store(name, bytes, () => (seen.has(name) ? seen.get(name) : before), 'saved', whole);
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
    if (result === 1 || result === 3) return Module.UTF8ToString(Module._tesselo_web_refusal());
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
      // One spelling of each name, however the system that made the file composed its letters.
      const name = file.name.normalize('NFC');
      if (!state.running) {
        say(place, name + ': Tesselo is not running');
        continue;
      }
      const large = tooLarge(name, file.size);
      if (large) {
        say(place, `${name}: not brought in: ${large}`);
        continue;
      }
      const notRead = [...unread.keys()].find((n) => sameName(n, name));
      if (notRead) {
        say(place, `${name}: not brought in, so as not to replace the ${notRead} ${where}, ` +
            `which the page could not read (${unread.get(notRead)})`);
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      const taken = [...held.keys()].find((n) => sameName(n, name));
      if (!taken) {
        bringIn(name, bytes, place);
        continue;
      }
      state.questions++;
      const answered = () => state.questions--;
      say(place, `${taken} (${held.get(taken).bytes.length} bytes) is already here. Replace it ` +
          `with the ${name} brought in (${bytes.length} bytes)?`, {actions: [
        {label: 'Replace', name: `Replace ${taken}`, act: () => {
          answered();
          bringIn(name, bytes, place);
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
      for (const file of await storage.list()) {
        if (file.bytes) held.set(file.name, file);
        else unread.set(file.name, file.problem);
      }
      show();
    },
    // Puts the loaded files into the program's directory, and keeps it like the list from now
    // on. A file the program has already written there is the program's.
    install() {
      for (const [name, file] of held) directory.put(name, file.bytes, true);
      for (const name of unread.keys()) directory.block(name);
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
