// The sound comes after the game's first frame: the rendered tracks and the
// effects are most of the download, and the title plays none. Once the
// first frame is drawn the files the page lists (Module.solmeaLateFiles,
// written in by web/make-page.py: the effects, then the tracks in their
// order, the first battle's first) are fetched one at a time from late/
// beside the page and each is put in its place below the assets folder,
// where the mixer looks for it. A file the game asks for before it has come
// is fetched next, and a track then starts once it has
// (web/platform/PageClips.cpp). When all have come the page says so
// ("solmea-late-assets-arrived" on the window), which the site's service
// worker waits for before it keeps the build, so that it takes them from
// the browser's cache instead of the network.
(function () {
  var assets = '/assets/';
  var queue = (Module['solmeaLateFiles'] || []).map(function (file) { return assets + file; });
  var fetching = null;
  var late = {
    // The files in place, in the order they came; those the game asked for
    // before they had come, and the tracks of them that then started.
    arrived: [],
    awaited: [],
    startedLate: [],
    done: false,
    // Whether the file at path is still on its way; it comes next.
    await: function (path) {
      var onItsWay = path === fetching || bringForward(path);
      if (onItsWay) late.awaited.push(path);
      return onItsWay;
    },
    started: function (path) { late.startedLate.push(path); }
  };
  Module['solmeaLateAssets'] = late;

  function bringForward(path) {
    var at = queue.indexOf(path);
    if (at < 0) return false;
    queue.splice(at, 1);
    queue.unshift(path);
    return true;
  }

  function fetchNext() {
    if (queue.length === 0) {
      late.done = true;
      window.dispatchEvent(new Event('solmea-late-assets-arrived'));
      return;
    }
    var path = fetching = queue.shift();
    var file = 'late/' + path.slice(assets.length);
    var url = Module['locateFile'] ? Module['locateFile'](file, '') : file;
    fetch(url)
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, new Uint8Array(bytes));
        late.arrived.push(path);
      })
      .catch(function (error) { console.warn('sound: ' + file + ' did not come: ' + error); })
      .finally(function () {
        fetching = null;
        _solmea_page_late_assets_arrived();
        fetchNext();
      });
  }

  // The first frame's mark (web/page-pre.js) starts the fetching.
  var observer = new PerformanceObserver(function () {
    if (performance.getEntriesByName('solmea-first-frame').length === 0) return;
    observer.disconnect();
    fetchNext();
  });
  observer.observe({ type: 'mark' });
})();
