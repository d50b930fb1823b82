// Registers the site's service worker (sw.js beside the page), which keeps
// the game for play without a network. Browsers offer workers only to pages
// of https or localhost; elsewhere the page simply needs the network.
//
// It is registered once the music, fetched after the game's first frame,
// has all come (web/page-late-assets.js): its install then takes every file from
// the browser's cache instead of drawing on the network while the player
// waits for the game.
//
// A new build's worker takes over at once, but the game already running
// goes on as it is: the next load of the page plays the new build.
'use strict';
if ('serviceWorker' in navigator) {
  var registerWorker = function () {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('offline: the service worker could not be registered: ' + error);
    });
  };
  if (window.Module && Module.solmeaLateAssets && Module.solmeaLateAssets.done) registerWorker();
  else window.addEventListener('solmea-late-assets-arrived', registerWorker, { once: true });
}

// The game asks the browser to keep its storage once the player has a save
// (web/page-storage.js). A browser that refused may clear the save and the
// kept build when it runs short of space: the player is told once, in a
// line at the top that the next tap anywhere puts away.
window.addEventListener('solmea-storage-persist', function (event) {
  if (event.detail.persisted || document.getElementById('solmea-storage-note')) return;
  var note = document.createElement('div');
  note.id = 'solmea-storage-note';
  note.setAttribute('role', 'status');
  note.textContent = document.documentElement.lang === 'en'
    ? 'This browser did not agree to keep the game\'s data: when it runs short of space, it may clear your progress.'
    : 'ブラウザーがゲームのデータの保持を認めなかったため、空き容量が少なくなると進行状況が消えることがあります。';
  note.style.cssText = 'position:fixed;left:8px;right:8px;top:8px;z-index:2;padding:8px 12px;' +
    'border-radius:8px;background:rgba(0,0,0,0.8);color:#fff;font:14px sans-serif;pointer-events:none;';
  document.body.appendChild(note);
  window.addEventListener('pointerdown', function () { note.remove(); }, { once: true });
});
