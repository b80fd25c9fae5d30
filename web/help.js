// "What is this?": the page's help (help.html), read when it is first asked for and shown in a
// dialog over the page; Esc or Close shuts it.
const dialog = document.getElementById('help');
let loaded = null;

function load() {
  loaded ??= fetch('help.html').then((response) => {
    if (!response.ok) throw new Error('help.html: ' + response.status);
    return response.text();
  }).then((text) => {
    dialog.innerHTML = text;
  }).catch((e) => {
    loaded = null;
    throw e;
  });
  return loaded;
}

export function showHelp() {
  load().then(() => dialog.showModal(), (e) => {
    dialog.textContent = 'The help cannot be shown: ' + e.message;
    dialog.showModal();
  });
}
