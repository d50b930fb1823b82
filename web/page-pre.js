// Runs before the page's WebAssembly starts. The game keeps its save in its
// data folder as on a desktop; on a page that folder is IndexedDB, through
// Emscripten's IDBFS: read in before the game starts, and written back
// whenever the stores ask for it.
var solmeaDataDir = '/home/web_user/.local/share/solmea-rpg';
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdirTree(solmeaDataDir);
  FS.mount(IDBFS, {}, solmeaDataDir);
  addRunDependency('solmea-save');
  FS.syncfs(true, function (error) {
    if (error) console.warn('save: the stored save could not be read: ' + error);
    removeRunDependency('solmea-save');
  });
  var syncing = false, again = false;
  var writeBack = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      if (error) console.warn('save: could not be stored: ' + error);
      syncing = false;
      if (again) { again = false; writeBack(); }
    });
  };
  // Whether a save is still on its way into IndexedDB: the browser tests
  // reload the page only once it is stored.
  Module['saveStoring'] = function () { return syncing; };
  // The stores ask for the write-back once a file of theirs is in place and
  // its folder synced (platform/storage/FolderWriteBack.h). It starts once
  // the game's call has returned, so that the writes of one call (the old
  // save kept aside, the new one put in) go in one write-back.
  Module['solmeaWriteBack'] = function (folder) {
    if (folder === solmeaDataDir || folder.startsWith(solmeaDataDir + '/')) queueMicrotask(writeBack);
  };
});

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
