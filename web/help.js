// "What is this?": the page's help (help.html), shown in a dialog over the page; Esc or Close
// shuts it. It is read with the page's other parts, so that it can be shown without a network;
// on a first visit, before the browser has stored the page for use without one, so are the
// shipped files it offers for download.
import {say} from './message.js';

const dialog = document.getElementById('help');
const shipped = new Map();  // the help's download links' addresses -> the files' bytes
let loaded = null;

function fetchOk(address) {
  return fetch(address).then((response) => {
    if (!response.ok) throw new Error(address + ': ' + response.status);
    return response;
  });
}

function load() {
  loaded ??= fetchOk('help.html').then((response) => response.text()).then((text) => {
    const page = new DOMParser().parseFromString(text, 'text/html');
    if (!navigator.serviceWorker?.controller) {
      const links = new Set([...page.querySelectorAll('a[download]')]
          .map((a) => a.getAttribute('href')));
      for (const address of links) {
        fetchOk(address).then((response) => response.blob())
            .then((blob) => shipped.set(address, blob), () => {});
      }
    }
    return text;
  }).catch((e) => {
    loaded = null;
    throw e;
  });
  return loaded;
}

// Settles once the help has been read, or could not be.
export const helpLoaded = load().then(() => {}, () => {});

// A shipped file kept by the page is downloaded from it, not from the network.
dialog.addEventListener('click', (event) => {
  const link = event.target.closest?.('a[download]');
  const blob = link && shipped.get(link.getAttribute('href'));
  if (!blob) return;
  event.preventDefault();
  const url = URL.createObjectURL(blob);
  const copy = document.createElement('a');
  copy.href = url;
  copy.download = link.getAttribute('href').split('/').pop();
  document.body.appendChild(copy);
  copy.click();
  copy.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
});

// `missing`: what to say beside the help's button when the help cannot be read.
export function showHelp(missing) {
  load().then((text) => {
    if (!dialog.childElementCount) dialog.innerHTML = text;
    dialog.showModal();
  }, () => say(document.getElementById('help-note'), missing));
}
