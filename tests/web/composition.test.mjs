// Phone keyboards that build a word as it is typed: the Type field sends the word once it is
// committed, never the pieces shown while it is composed, and the keys a phone sends as edits
// of the field (a Backspace in the empty field) still reach the program.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { session, waitIdle } from './harness.mjs';
import { enterAndListSaved, fingerAtSaveAs } from './save_prompt.mjs';

const s = session();
before(s.ready);
after(s.done);

const PIECES = ['t', 'to', 'tow', 'towe', 'tower'];

// Ways of composing `pieces` into the focused field and committing the last.
const WAYS = [
  {
    name: 'the browser\'s own input method (Input.imeSetComposition)',
    async compose(page, cdp, pieces) {
      for (const text of pieces) {
        await cdp.send('Input.imeSetComposition', {
          text, selectionStart: text.length, selectionEnd: text.length,
        });
        await waitIdle(page);
      }
      await cdp.send('Input.insertText', { text: pieces.at(-1) });
      await waitIdle(page);
    },
  },
  {
    // As Chrome on Android gives them: each piece replaces the composed text in the field with
    // an input event marked as composing, the commit ends the composition.
    name: 'composition events as an Android keyboard sends them',
    async compose(page, cdp, pieces) {
      await page.$eval('#typing', (field, pieces) => {
        const start = field.value.length;
        field.dispatchEvent(new CompositionEvent('compositionstart', { data: '' }));
        for (const piece of pieces) {
          field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', keyCode: 229,
                                                            bubbles: true, isComposing: true }));
          field.dispatchEvent(new InputEvent('beforeinput', {
            inputType: 'insertCompositionText', data: piece, isComposing: true, bubbles: true,
            cancelable: false,
          }));
          field.dispatchEvent(new CompositionEvent('compositionupdate', { data: piece }));
          field.value = field.value.slice(0, start) + piece;
          field.dispatchEvent(new InputEvent('input', {
            inputType: 'insertCompositionText', data: piece, isComposing: true, bubbles: true,
          }));
        }
        field.dispatchEvent(new CompositionEvent('compositionend', { data: pieces.at(-1) }));
      }, pieces);
      await waitIdle(page);
    },
  },
];

for (const way of WAYS) {
  test(`a word composed in the Type field is sent once, whole: ${way.name}`, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const { page, cdp } = await fingerAtSaveAs(s);
    await way.compose(page, cdp, PIECES);
    assert.equal(await page.$eval('#typing', (e) => e.value), '', 'the field passes it on');
    assert.deepEqual(await enterAndListSaved(page), ['tower.tsl']);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
}

// Keys an input method or a phone's keyboard sends in its own way while "house" is typed.
const EDITS = [
  {
    name: 'an Enter that commits a composition is the input method\'s, not the program\'s',
    async type(page, cdp) {
      await cdp.send('Input.imeSetComposition', { text: 'hou', selectionStart: 3,
                                                  selectionEnd: 3 });
      // The input method's own Enter: a key of code 229 while composing, then the commit.
      await page.$eval('#typing', (field) => field.dispatchEvent(new KeyboardEvent('keydown', {
        key: 'Enter', keyCode: 229, isComposing: true, bubbles: true, cancelable: true,
      })));
      await cdp.send('Input.insertText', { text: 'hou' });
      await waitIdle(page);
      await cdp.send('Input.insertText', { text: 'se' });
      await waitIdle(page);
    },
  },
  {
    name: 'a Backspace a phone sends as an edit of the empty field reaches the program',
    async type(page, cdp) {
      await cdp.send('Input.insertText', { text: 'housex' });
      await waitIdle(page);
      // Android's keyboards give no key for it: a key of code 229, then the edit.
      await page.$eval('#typing', (field) => {
        field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', keyCode: 229,
                                                          bubbles: true, cancelable: true }));
        field.dispatchEvent(new InputEvent('beforeinput', {
          inputType: 'deleteContentBackward', bubbles: true, cancelable: true,
        }));
      });
      await waitIdle(page);
    },
  },
];

for (const edit of EDITS) {
  test(edit.name, async (t) => {
    if (s.skip) return t.skip(s.skip);
    const { page, cdp } = await fingerAtSaveAs(s);
    await edit.type(page, cdp);
    assert.deepEqual(await enterAndListSaved(page), ['house.tsl']);
    await page.browserContext().close();
  });
}
