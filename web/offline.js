// The page without a network: the service worker (sw.js) keeps the page's files for the next
// start. Registered once the program has drawn its first frame, so it never slows the start.
export function keepForOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').catch((e) => {
    console.warn('Tesselo will not start without a network: ' + e.message);
  });
}
