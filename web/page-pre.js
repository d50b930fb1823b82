// Runs before the page's WebAssembly starts. The game keeps its save in its
// data folder as on a desktop; on a page that folder is IndexedDB, through
// Emscripten's IDBFS: read in before the game starts, and written back
// after every save, which always ends in a rename onto the saved file.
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
  var rename = FS.rename;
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
  FS.rename = function (from, to) {
    rename(from, to);
    if (to.startsWith(solmeaDataDir + '/')) writeBack();
  };
});
