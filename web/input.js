// The user's hands on the page. The screen takes the keyboard only while it has the focus (a
// click or a touch on it gives it; Tab moves on to the page's controls), so the controls keep
// their own keys. A finger on the screen is the left mouse button, or the right one while the
// page's switch says so; a text field types into the program for keyboards that open only for
// a text field (phones, tablets).
export function setUpInput({state, $, clearMessages, toggleFullScreen}) {
  const screen = $('screen');
  let fingerIsRight = false;

  function showFinger() {
    const button = $('finger');
    button.setAttribute('aria-pressed', String(fingerIsRight));
    button.textContent = fingerIsRight ? 'Finger: right button' : 'Finger: left button';
  }
  showFinger();

  // The browser's menu would cover the screen on every right click.
  $('stage').addEventListener('contextmenu', (event) => event.preventDefault());

  // The next action starts: what the page said about the last one goes. On the page's controls
  // that is the click, not the press, so the control under the pointer stays there when the
  // messages above it go; moving the focus with Tab is no action.
  const MOVES = ['Tab', 'Shift', 'Control', 'Alt', 'Meta'];
  document.addEventListener('click', (event) => clearMessages(event.target), true);
  document.addEventListener('keydown', (event) => {
    if (!MOVES.includes(event.key)) clearMessages(event.target);
  }, true);
  screen.addEventListener('pointerdown', () => clearMessages(), true);

  // The program's two page keys work wherever the focus is: no control has a use for them.
  document.addEventListener('keydown', (event) => {
    if (event.target === screen || event.repeat) return;
    if (event.key === 'Enter' && event.altKey && !event.ctrlKey) {
      event.preventDefault();
      toggleFullScreen();
    } else if (event.key === 'F12' && state.running) {
      event.preventDefault();
      Module._tesselo_web_screenshot();
    }
  });

  $('finger').addEventListener('click', () => {
    fingerIsRight = !fingerIsRight;
    showFinger();
  });

  // Text typed into the field goes to the program a character at a time, and the field stays
  // empty. A word that a phone's keyboard (or an input method) composes goes once it is
  // committed: the pieces shown while it is composed are not the user's keys yet.
  const typing = $('typing');
  let composing = false;
  const type = (key) => {
    if (!state.running) return;
    const size = Module.lengthBytesUTF8(key) + 1;
    const text = Module._malloc(size);
    Module.stringToUTF8(key, text, size);
    Module._tesselo_web_type(text);
    Module._free(text);
  };
  const sendField = () => {
    // Letters composed, as the program knows them: "e" and an accent typed as one "é".
    for (const c of typing.value.normalize('NFC')) type(c);
    typing.value = '';
  };
  typing.addEventListener('keydown', (event) => {
    // The input method's own keys (229) while it composes: its Enter commits the word.
    if (event.isComposing || event.keyCode === 229) return;
    if (event.key === 'Enter' || event.key === 'Escape' || event.key === 'Backspace') {
      event.preventDefault();
      type(event.key);
    }
  });
  typing.addEventListener('compositionstart', () => {
    composing = true;
  });
  typing.addEventListener('compositionend', () => {
    composing = false;
    sendField();
  });
  // A phone's keyboard gives no key for Backspace: only the edit, which has nothing to delete
  // in the empty field.
  typing.addEventListener('beforeinput', (event) => {
    if (composing || event.isComposing || event.inputType !== 'deleteContentBackward') return;
    if (typing.value === '') {
      event.preventDefault();
      type('Backspace');
    }
  });
  typing.addEventListener('input', (event) => {
    if (!composing && !event.isComposing) sendField();
  });
  $('escape').addEventListener('click', () => type('Escape'));

  return {
    // The screen has the focus from the start, so keys go to the program until the user moves
    // on with Tab or a click elsewhere.
    programStarted() {
      if (document.activeElement === document.body || !document.activeElement) {
        screen.focus({preventScroll: true});
      }
    },
    // The mouse buttons a finger on the screen stands for: 1 left, 2 right.
    fingerButtons: () => (fingerIsRight ? 2 : 1),
  };
}
