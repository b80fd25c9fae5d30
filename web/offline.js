// The page without a network: the service worker (sw.js) keeps the page's files for the next
// start. Registered once the program has drawn its first frame, so it never slows the start; it
// stores the files the page has fetched, with the build of the program it runs (`program`).
export function keepForOffline(program) {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js?program=' + program).catch((e) => {
    console.warn('Tesselo will not start without a network: ' + e.message);
  });
}
