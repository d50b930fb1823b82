// Runs before the page's WebAssembly starts: the browser tests' hooks.
// (The save's folder is web/page-storage.js's, the one tab that writes it
// web/page-tabs.js's.)

// The running game as the headless driver's dump (web/app/PageTestHook.cpp),
// for the browser tests; null until the game has started.
Module['solmeaDump'] = function () {
  var text = UTF8ToString(_solmea_page_dump());
  return text ? JSON.parse(text) : null;
};

// The first frame drawn, as a mark on the page's timeline (counted from the
// navigation), for the first-frame benchmark.
Module['postMainLoop'] = function () {
  if (performance.getEntriesByName('solmea-first-frame').length === 0)
    performance.mark('solmea-first-frame');
};
