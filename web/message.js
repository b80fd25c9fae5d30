// Messages of the page: each stands beside the control it is about, is scrolled into view, and
// goes when the user starts the next action. A question (with buttons to answer it) stays until
// it is answered. A message made while an action is under way (a save the click on the screen
// started, which fails before that click has ended) belongs to that action: only the next one
// takes it away.
const shown = new Set();

// When the action under way began: its press of a key, a button or a finger, or its drop.
let actionStart = -Infinity;
const began = (event) => {
  actionStart = event.timeStamp;
};
// On the window, in the capture phase: before any handler of the page hears of it.
for (const start of ['pointerdown', 'keydown', 'drop']) window.addEventListener(start, began, true);

// Shows `text` in `place` (an element beside the control), with `actions` as buttons:
// [{label, name (for screen readers, optional), act, keeps (the message stays after it)}].
// Returns the message's element.
export function say(place, text, {actions = [], stays = false} = {}) {
  const box = document.createElement('div');
  box.className = 'message';
  box.setAttribute('role', actions.length ? 'alert' : 'status');
  const words = document.createElement('span');
  words.textContent = text;
  box.appendChild(words);
  for (const action of actions) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = action.label;
    if (action.name) button.setAttribute('aria-label', action.name);
    button.addEventListener('click', () => {
      if (!action.keeps) dismiss(box);
      action.act();
    });
    box.appendChild(button);
  }
  box.stays = stays || actions.length > 0;
  box.made = performance.now();
  place.appendChild(box);
  shown.add(box);
  box.scrollIntoView({block: 'nearest'});
  return box;
}

export function dismiss(box) {
  box.remove();
  shown.delete(box);
}

// The next action has started: what was said before it goes.
export function clearMessages(except = null) {
  for (const box of [...shown]) {
    if (!box.stays && !box.contains(except) && box.made < actionStart) dismiss(box);
  }
}
