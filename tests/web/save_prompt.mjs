// File > Save As...'s prompt reached with a finger for the mouse, for the tests of the Type
// field, which they type into as an on-screen keyboard does.
import { listedFiles, openTesselo, playScript, useFinger, waitIdle } from './harness.mjs';

// A tab of the session `s` at the prompt for a name, the Type field focused; with a DevTools
// session to type into the field.
export async function fingerAtSaveAs(s) {
  const page = await openTesselo(s.browser, s.server.url, { args: '/t soon' });
  await useFinger(page);
  await playScript(page, 'move 20 5\ndown left\nup left\nmove 20 43\ndown left\nup left\n');
  await page.focus('#typing');
  return { page, cdp: await page.createCDPSession() };
}

// Ends the prompt with the Enter key; the names of the files the tab then holds.
export async function enterAndListSaved(page) {
  await page.keyboard.press('Enter');
  await waitIdle(page);
  await page.waitForFunction(() => window.tesselo.pendingWrites === 0);
  return (await listedFiles(page)).map((f) => f.name);
}
