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
