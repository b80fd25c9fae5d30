// The page without a network: once the program has drawn its first frame, the service worker
// (sw.js) is registered, which keeps the page's files for the next start.
'use strict';

(function () {
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('tesselo-first-frame', () => {
    navigator.serviceWorker.register('sw.js').catch((e) => {
      console.warn('Tesselo will not start without a network: ' + e.message);
    });
  }, {once: true});
})();
