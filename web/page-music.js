// The page's music comes after the game's first frame: the rendered tracks
// are most of the download, and the title plays none. Once the first frame
// is drawn they are fetched one at a time in their order (the first
// battle's track first) and each is put beside its MIDI file, where the
// mixer looks for it; a track the game asks for before it has come is
// fetched next and starts once it has (web/platform/PageTracks.cpp). When
// all have come the page says so ("solmea-music-arrived" on the window),
// which the site's service worker waits for before it keeps the build, so
// that it takes them from the browser's cache instead of the network.
(function () {
  var folder = '/assets/audio';
  var queue = null;  // the renderings still to fetch, the next first
  var fetching = null;
  var music = {
    // The renderings in place, in the order they came; those the game asked
    // for before they had come, and those of them that then started.
    arrived: [],
    awaited: [],
    startedLate: [],
    done: false,
    // Whether the rendering at path is still on its way; it comes next.
    await: function (path) {
      var onItsWay = path === fetching || bringForward(path);
      if (onItsWay) music.awaited.push(path);
      return onItsWay;
    },
    started: function (path) { music.startedLate.push(path); }
  };
  Module['solmeaMusic'] = music;

  function bringForward(path) {
    var at = waiting().indexOf(path);
    if (at < 0) return false;
    queue.splice(at, 1);
    queue.unshift(path);
    return true;
  }

  // Every MIDI track of the assets has its rendering built beside the page.
  function waiting() {
    if (queue === null) {
      queue = FS.readdir(folder).filter(function (name) { return /\.mid$/.test(name); }).sort()
        .map(function (name) { return folder + '/' + name.replace(/\.mid$/, '.ogg'); });
    }
    return queue;
  }

  function fetchNext() {
    if (waiting().length === 0) {
      music.done = true;
      window.dispatchEvent(new Event('solmea-music-arrived'));
      return;
    }
    var path = fetching = queue.shift();
    var file = 'music/' + path.slice(folder.length + 1);
    var url = Module['locateFile'] ? Module['locateFile'](file, '') : file;
    fetch(url)
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        FS.writeFile(path, new Uint8Array(bytes));
        music.arrived.push(path);
      })
      .catch(function (error) { console.warn('music: ' + file + ' did not come: ' + error); })
      .finally(function () {
        fetching = null;
        _solmea_page_tracks_arrived();
        fetchNext();
      });
  }

  // The first frame's mark (web/page-pre.js) starts the fetching.
  function drawn() { return performance.getEntriesByName('solmea-first-frame').length > 0; }
  var observer = new PerformanceObserver(function () {
    if (!drawn()) return;
    observer.disconnect();
    fetchNext();
  });
  observer.observe({ type: 'mark' });
})();
