// "What is this?": the page's help (help.html), shown in a dialog over the page; Esc or Close
// shuts it. It is read with the page's other parts, so that it can be shown without a network;
// on a first visit, before the browser has stored the page for use without one, so are the
// shipped files it offers for download.
import {say} from './message.js';

const dialog = document.getElementById('help');
const shipped = new Map();  // the help's download links' addresses -> the files' bytes
let loaded = null;
let kept = Promise.resolve();  // the shipped files being read

function fetchOk(address) {
  return fetch(address).then((response) => {
    if (!response.ok) throw new Error(address + ': ' + response.status);
    return response;
  });
}

function keep(address) {
  return fetchOk(address).then((response) => response.blob())
      .then((blob) => shipped.set(address, blob));
}

function load() {
  loaded ??= fetchOk('help.html').then((response) => response.text()).then((text) => {
    if (!navigator.serviceWorker?.controller) {
      const page = new DOMParser().parseFromString(text, 'text/html');
      const links = new Set([...page.querySelectorAll('a[download]')]
          .map((a) => a.getAttribute('href')));
      kept = Promise.allSettled([...links].map(keep));
    }
    return text;
  }).catch((e) => {
    loaded = null;
    throw e;
  });
  return loaded;
}

// Settles once the help and its files have been read, or could not be.
export const helpLoaded = load().then(() => kept, () => {});

function downloadKept(link) {
  const url = URL.createObjectURL(shipped.get(link.getAttribute('href')));
  const copy = document.createElement('a');
  copy.href = url;
  copy.download = link.getAttribute('href').split('/').pop();
  document.body.appendChild(copy);
  copy.click();
  copy.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// A shipped file the page has read is downloaded from it, not from the network; one it could
// not read, before the browser stored the page for use without a network, is read now or said
// to need the network.
dialog.addEventListener('click', (event) => {
  const link = event.target.closest?.('a[download]');
  if (!link) return;
  const address = link.getAttribute('href');
  if (shipped.has(address)) {
    event.preventDefault();
    downloadKept(link);
  } else if (!navigator.serviceWorker?.controller) {
    event.preventDefault();
    keep(address).then(() => downloadKept(link), () => say(link.parentElement,
        address.split('/').pop() + ' cannot be downloaded: the network is down, and this ' +
        'browser has not yet stored the page for use without one.'));
  }
});

// `missing`: what to say beside the help's button when the help cannot be read.
export function showHelp(missing) {
  load().then((text) => {
    if (!dialog.childElementCount) dialog.innerHTML = text;
    dialog.showModal();
  }, () => say(document.getElementById('help-note'), missing));
}
