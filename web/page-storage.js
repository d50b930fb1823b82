// The game's data folder on a page. The game keeps its save in a folder as
// on a desktop (in memory here); this script reads the folder in from
// IndexedDB before the game starts and writes it back whenever the stores
// ask (platform/storage/FolderWriteBack.h). The database keeps the layout
// of Emscripten's IDBFS, which earlier builds used (one database named
// after the folder, one entry per file or folder under its path), so their
// saves load; but every entry is read on its own, and the write-back checks
// first that nobody else changed the stored folder:
//
// - An entry that is not a file or folder as IDBFS stores them (a string
//   where the contents belong, null, a file that cannot be made) is set
//   aside: its key goes, and a file `NAME.bad-<UTC yyyymmddThhmmss>` takes
//   what could be kept of it, named in the console. The rest loads, and the
//   stores then use the last good copy, as on a desktop.
// - A write-back first reads the stored entries' times, in the same
//   transaction as its writes: when any differs from what this tab last
//   read or wrote, another tab has saved since, and this tab writes nothing
//   (the stored save is the newer one); it stops and says so (the tab
//   script, web/page-tabs.js, shows it and offers to load the stored save).
// - A write-back the browser refuses (its storage is full) is tried again,
//   a second later and then less and less often, and when the page is
//   hidden or closed; meanwhile the game tells the player.
// - Once the player has a save (at load, or at the first write-back that
//   holds one), the page asks the browser to keep its storage (navigator.storage.persist()), and tells the page when it
//   refused (the event `solmea-storage-persist`, which web/offline.js shows).
'use strict';
(function () {
  var folder = '/home/web_user/.local/share/solmea-rpg';
  var storeName = 'FILE_DATA';  // IDBFS's names and version
  var dbVersion = 21;
  var saveFile = folder + '/save.dat';
  var db = null;
  // The stored time (ms) of every entry as this tab last read or wrote it.
  var known = {};
  var busy = false, again = false, stopped = false, failing = false;
  var retryTimer = null, retryWait = 1000;
  var persistAsked = false;
  var whenIdle = [];

  function openDatabase(done) {
    var request;
    try {
      request = indexedDB.open(folder, dbVersion);
    } catch (error) {
      return done(error);
    }
    request.onupgradeneeded = function () {
      var upgrading = request.result;
      var files = upgrading.objectStoreNames.contains(storeName)
        ? request.transaction.objectStore(storeName)
        : upgrading.createObjectStore(storeName);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = function () { db = request.result; done(null); };
    request.onerror = function (event) { event.preventDefault(); done(request.error); };
  }

  function isDate(value) { return value instanceof Date && !isNaN(value.getTime()); }

  // What is wrong with a stored entry, or '' when it is a file or folder.
  function problemOf(entry) {
    if (entry === null || typeof entry !== 'object') return 'is ' + (entry === null ? 'null' : 'a ' + typeof entry) + ', not a file';
    if (!isDate(entry.timestamp) || typeof entry.mode !== 'number') return 'has no time or mode';
    if (FS.isDir(entry.mode)) return '';
    if (!FS.isFile(entry.mode)) return 'is neither a file nor a folder';
    if (!(entry.contents instanceof Uint8Array)) {
      return 'holds ' + (typeof entry.contents === 'string' ? 'a string' : 'no bytes') + ' where its contents belong';
    }
    return '';
  }

  function stamp() {
    return new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d+Z$/, '');
  }

  // What can be kept of a bad entry, as a file's bytes.
  function keptBytes(entry) {
    var text = entry && typeof entry.contents === 'string' ? entry.contents
      : typeof entry === 'string' ? entry : '';
    return new TextEncoder().encode(text);
  }

  function fileEntry(bytes, time) {
    return { timestamp: time, mode: 33152 /* a file, 0600 */, contents: bytes };
  }

  // Puts one stored entry into the folder; the reason when it cannot.
  function place(path, entry) {
    try {
      if (FS.isDir(entry.mode)) {
        FS.mkdirTree(path, entry.mode);
      } else {
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, entry.contents);
      }
      FS.chmod(path, entry.mode);
      FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
      return '';
    } catch (error) {
      return 'could not be made (' + error + ')';
    }
  }

  // Reads every stored entry of the folder into it, setting bad ones aside,
  // then calls `done`. A database that cannot be opened leaves the folder
  // empty and the game starts afresh, as it does on a desktop.
  function load(done) {
    FS.mkdirTree(folder);
    openDatabase(function (error) {
      if (error) {
        console.warn('save: the stored save could not be read: ' + error);
        return done();
      }
      var good = [], bad = [];
      var transaction = db.transaction(storeName, 'readwrite');
      var files = transaction.objectStore(storeName);
      files.openCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (cursor) {
          var key = cursor.key;
          if (typeof key === 'string' && key.startsWith(folder + '/')) {
            var problem = problemOf(cursor.value);
            (problem ? bad : good).push({ path: key, entry: cursor.value, problem: problem });
          }
          return cursor.continue();
        }
        // Folders before what they hold.
        good.sort(function (a, b) { return a.path < b.path ? -1 : 1; });
        good.forEach(function (item) {
          item.problem = place(item.path, item.entry);
          if (item.problem) bad.push(item);
          else known[item.path] = item.entry.timestamp.getTime();
        });
        var now = new Date();
        bad.forEach(function (item) {
          var aside = item.path + '.bad-' + stamp();
          for (var n = 1; known[aside] !== undefined; ++n) aside = item.path + '.bad-' + stamp() + '-' + n;
          var kept = fileEntry(keptBytes(item.entry), now);
          files.delete(item.path);
          files.put(kept, aside);
          if (!place(aside, kept)) known[aside] = now.getTime();
          console.warn('save: the stored ' + item.path + ' ' + item.problem + '; set aside as ' +
                       aside.substring(aside.lastIndexOf('/') + 1));
        });
      };
      transaction.oncomplete = function () {
        askToPersist(known);
        done();
      };
      transaction.onerror = function (event) {
        event.preventDefault();
        console.warn('save: the stored save could not be read: ' + transaction.error);
      };
      transaction.onabort = function () { done(); };
    });
  }

  // Every file and folder now in the data folder, with its time.
  function localEntries() {
    var found = {};
    var check = [folder];
    while (check.length) {
      var dir = check.pop();
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) check.push(path);
        found[path] = { time: stat.mtime.getTime(), mode: stat.mode };
      });
    }
    return found;
  }

  // The battle journal (journal.dat, journal.prev) is written at every
  // launch and battle start, so two tabs without Web Locks would stop each
  // other at once over it; only the save and the preferences decide whether
  // another tab saved since. Its copy is the last writer's.
  var journalFile = /\/journal\.(dat|prev)$/;
  function sameTimes(stored) {
    var counted = function (times) {
      return Object.keys(times).filter(function (key) { return !journalFile.test(key); });
    };
    var keys = counted(known);
    if (keys.length !== counted(stored).length) return false;
    return keys.every(function (key) { return stored[key] === known[key]; });
  }

  function settle() {
    busy = false;
    // The game tells the player how the save went: a resting game wakes to it.
    if (Module['solmeaWake']) Module['solmeaWake']();
    if (again && !stopped) {
      again = false;
      return writeBack();
    }
    again = false;
    if (!failing) whenIdle.splice(0).forEach(function (callback) { callback(); });
  }

  function failed(error) {
    if (!failing) console.warn('save: could not be stored, trying again: ' + error);
    failing = true;
    clearTimeout(retryTimer);
    retryTimer = setTimeout(function () { retryTimer = null; writeBack(); }, retryWait);
    retryWait = Math.min(retryWait * 2, 16000);
    settle();
  }

  // Writes what changed in the folder since the last write-back, unless the
  // stored folder changed meanwhile.
  function writeBack() {
    if (stopped) return;
    if (busy) { again = true; return; }
    busy = true;
    if (!db) {
      // The database could not be opened at load: the save is not kept
      // until it can be (what it holds then is another's, newer save).
      return openDatabase(function (error) {
        busy = false;
        if (error) {
          busy = true;
          return failed(error);
        }
        writeBack();
      });
    }
    var local = localEntries();
    var puts = Object.keys(local).filter(function (path) { return known[path] !== local[path].time; });
    var removals = Object.keys(known).filter(function (path) { return !(path in local); });
    if (!puts.length && !removals.length) {
      if (failing) console.info('save: stored again');
      failing = false;
      return settle();
    }
    var transaction;
    try {
      transaction = db.transaction(storeName, 'readwrite');
    } catch (error) {
      return failed(error);
    }
    var files = transaction.objectStore(storeName);
    var stored = {};
    var conflict = false, refused = null;
    files.index('timestamp').openKeyCursor().onsuccess = function (event) {
      var cursor = event.target.result;
      if (cursor) {
        if (typeof cursor.primaryKey === 'string' && cursor.primaryKey.startsWith(folder + '/'))
          stored[cursor.primaryKey] = cursor.key.getTime();
        return cursor.continue();
      }
      if (!sameTimes(stored)) {
        conflict = Object.keys(Object.assign({}, known, stored)).filter(function (key) {
          return !journalFile.test(key) && stored[key] !== known[key];
        }).map(function (key) { return key.slice(folder.length + 1); }).join(', ') || true;
        return transaction.abort();
      }
      try {
        puts.forEach(function (path) {
          var entry = FS.isDir(local[path].mode)
            ? { timestamp: new Date(local[path].time), mode: local[path].mode }
            : { timestamp: new Date(local[path].time), mode: local[path].mode, contents: FS.readFile(path) };
          files.put(entry, path);
        });
        removals.forEach(function (path) { files.delete(path); });
      } catch (error) {
        refused = error;
        transaction.abort();
      }
    };
    transaction.oncomplete = function () {
      puts.forEach(function (path) { known[path] = local[path].time; });
      removals.forEach(function (path) { delete known[path]; });
      if (failing) console.info('save: stored again');
      failing = false;
      retryWait = 1000;
      askToPersist(local);
      settle();
    };
    transaction.onabort = function (event) {
      event.preventDefault();
      if (!conflict) return failed(refused || transaction.error);
      console.warn('save: another tab stored a newer save (' + conflict + '); this tab stopped saving');
      stopSaving();
      busy = false;
      whenIdle.splice(0).forEach(function (callback) { callback(); });
      if (Module['solmeaSaveStopped']) Module['solmeaSaveStopped']('newer');
    };
  }

  // Writes no more. What was asked for meanwhile (the save's write-back
  // after the journal's, of one press) is dropped with the rest: left asked
  // for, it would count as a save on its way for ever.
  function stopSaving() {
    stopped = true;
    again = false;
    clearTimeout(retryTimer);
  }

  // Once there is progress to keep: eviction would lose it.
  function askToPersist(local) {
    if (persistAsked || !(saveFile in local)) return;
    persistAsked = true;
    var storage = navigator.storage;
    if (!storage || typeof storage.persist !== 'function') return tellPersist(false, 'no storage manager');
    storage.persisted().then(function (already) {
      return already || storage.persist();
    }).then(function (granted) {
      tellPersist(granted, granted ? '' : 'refused');
    }, function (error) {
      tellPersist(false, String(error));
    });
  }

  function tellPersist(granted, why) {
    if (!granted) console.info('storage: the browser did not agree to keep the storage (' + why + '); it may clear it when short of space');
    window.dispatchEvent(new CustomEvent('solmea-storage-persist', { detail: { persisted: granted } }));
  }

  Module['solmeaStorage'] = {
    load: load,
    // Calls back once nothing is left to write (or writing is stopped).
    whenStored: function (callback) {
      if (stopped || (!busy && !again && !failing)) return callback();
      whenIdle.push(callback);
    },
    // Writes what is left, then writes no more: another tab plays now.
    finish: function (callback) {
      writeBack();
      var done = false;
      var end = function () {
        if (done) return;
        done = true;
        stopSaving();
        callback();
      };
      // A storage that stays full cannot hold the tab back for ever.
      if (failing) return end();
      Module['solmeaStorage'].whenStored(end);
    },
  };

  // Whether a save is still on its way into IndexedDB: the browser tests
  // reload the page only once it is stored.
  Module['saveStoring'] = function () { return busy || (!stopped && (again || failing)); };
  // The stores ask for the write-back once a file of theirs is in place and
  // its folder synced. It starts once the game's call has returned, so that
  // the writes of one call (the old save kept aside, the new one put in) go
  // in one write-back.
  Module['solmeaWriteBack'] = function (path) {
    if (path === folder || path.startsWith(folder + '/')) queueMicrotask(writeBack);
  };
  Module['solmeaWriteBackFailing'] = function () { return failing; };
  // A page closed or put away may not come back: one more try then.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && failing) writeBack();
  });
  window.addEventListener('pagehide', function () { if (failing) writeBack(); });
})();
