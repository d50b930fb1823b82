// One tab plays and writes the save at a time: the one that holds the Web
// Lock `solmea-save`. A tab that opens while another holds it does not
// start the game; it says that the game is open in another tab and offers
// to play here. Choosing that asks the playing tab (over a
// BroadcastChannel) to write what it has left and stop; it then shows that
// the game moved on and lets go of the lock, which this tab was waiting for;
// only then does this tab read the stored save and start. A tab whose
// write-back found a newer save of another tab (web/page-storage.js) stops
// the same way and offers to go on from the stored save.
//
// Without navigator.locks (or BroadcastChannel) every tab plays, and the
// check before each write-back keeps one from writing over another's newer
// save; the console says so once.
'use strict';
(function () {
  var lockName = 'solmea-save';
  // Set by a tab's "play here" that reloads it, so the new load takes the
  // game over without asking again.
  var takeOnLoad = 'solmea-take-over';
  var words = Module['solmeaLanguage'] === 'en'
    ? { openElsewhere: 'The game is open in another tab.',
        movedOn: 'The game went on in another tab.',
        newerElsewhere: 'The game was saved in another tab, so this tab stopped saving.',
        playHere: 'Play here' }
    : { openElsewhere: 'ゲームは別のタブで開いています。',
        movedOn: 'ゲームは別のタブで続いています。',
        newerElsewhere: '別のタブで保存されたため、このタブは保存を止めました。',
        playHere: 'このタブで遊ぶ' };
  var channel = null;
  var release = null;  // lets go of the lock while this tab holds it

  // The notice over the page: what happened and the button to play here.
  function notice(text, onPlayHere) {
    var box = document.getElementById('solmea-tab-notice');
    if (!box) {
      box = document.createElement('div');
      box.id = 'solmea-tab-notice';
      box.setAttribute('role', 'alertdialog');
      box.style.cssText = 'position:fixed;inset:0;z-index:3;display:flex;flex-direction:column;' +
        'align-items:center;justify-content:center;gap:24px;background:rgba(0,0,0,0.85);' +
        'color:#fff;font:18px sans-serif;text-align:center;padding:24px;touch-action:auto;';
      box.appendChild(document.createElement('p'));
      var button = document.createElement('button');
      button.style.cssText = 'font:bold 18px sans-serif;padding:12px 28px;border-radius:12px;' +
        'border:0;background:#3070B0;color:#fff;';
      box.appendChild(button);
      document.body.appendChild(box);
    }
    box.firstChild.textContent = text;
    box.lastChild.textContent = words.playHere;
    box.lastChild.onclick = function () {
      box.lastChild.disabled = true;
      onPlayHere();
    };
    box.lastChild.disabled = false;
    box.style.display = 'flex';
  }

  function hideNotice() {
    var box = document.getElementById('solmea-tab-notice');
    if (box) box.style.display = 'none';
  }

  function playHereAfterReload() {
    try { sessionStorage.setItem(takeOnLoad, '1'); } catch (error) { /* asks again instead */ }
    location.reload();
  }

  // This tab plays no more: the game stops where it is, for good (only a
  // reload plays here again). A resting game is woken first, which ends its
  // rest and the rest's timer, so that the pause holds: left resting, the
  // timer or the next touch would run it on behind the notice. The sound is
  // closed, not suspended, since the page resumes a suspended one at every
  // touch and whenever it is shown; and the screen may sleep.
  function stopPlaying(text) {
    if (Module['solmeaWake']) Module['solmeaWake']();
    if (Module['pauseMainLoop']) Module['pauseMainLoop']();
    var audio = Module['SDL2'] && Module['SDL2'].audioContext;
    if (audio && audio.state !== 'closed') audio.close();
    if (Module['solmeaKeepScreenOn']) Module['solmeaKeepScreenOn'](false);
    notice(text, playHereAfterReload);
  }

  // Holds the lock until another tab asks for the game; `start` reads the
  // save and starts the game.
  function hold(start) {
    return new Promise(function (resolve) {
      release = resolve;
      start();
    });
  }

  function handOver() {
    if (!release) return;
    var letGo = release;
    release = null;
    Module['solmeaStorage'].finish(function () {
      stopPlaying(words.movedOn);
      letGo();
    });
  }

  function acquire(start) {
    if (!navigator.locks || typeof navigator.locks.request !== 'function' || typeof BroadcastChannel !== 'function') {
      console.info('storage: this browser has no Web Locks; every tab of the game plays, and a tab ' +
                   'that finds a newer save stored by another stops saving');
      return start();
    }
    channel = new BroadcastChannel(lockName);
    channel.onmessage = function (event) {
      if (event.data === 'take') handOver();
    };
    var take = function () {
      channel.postMessage('take');
      navigator.locks.request(lockName, function () {
        hideNotice();
        return hold(start);
      });
    };
    var asked = false;
    try {
      asked = sessionStorage.getItem(takeOnLoad) === '1';
      sessionStorage.removeItem(takeOnLoad);
    } catch (error) { /* no session storage: ask */ }
    if (asked) return take();
    navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
      if (lock) return hold(start);
      notice(words.openElsewhere, take);
      return undefined;
    });
  }

  Module['solmeaSaveStopped'] = function () { stopPlaying(words.newerElsewhere); };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('solmea-save');
    acquire(function () {
      Module['solmeaStorage'].load(function () { removeRunDependency('solmea-save'); });
    });
  });
})();
