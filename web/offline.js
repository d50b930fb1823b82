// Registers the site's service worker (sw.js beside the page), which keeps
// the game for play without a network. Browsers offer workers only to pages
// of https or localhost; elsewhere the page simply needs the network.
//
// A new build's worker takes over at once, but the game already running
// goes on as it is: the next load of the page plays the new build.
'use strict';
if ('serviceWorker' in navigator) {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('offline: the service worker could not be registered: ' + error);
    });
  });
}
