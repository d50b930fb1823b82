// The screen kept on while the game asks it never to sleep, through the
// Screen Wake Lock API. The browser lets go of the lock whenever the page
// is hidden, so it is asked for again each time the page is shown; a
// browser without the API, or one that refuses, leaves one line in the
// console and the screen to its own setting.
(function () {
  var wanted = false;
  var lock = null;
  var asking = false;
  var told = false;

  function tell(why) {
    if (!told) console.info('wake lock: ' + why + '; the screen may dim while playing');
    told = true;
  }

  function acquire() {
    if (!wanted || lock || asking || document.visibilityState !== 'visible') return;
    if (!navigator.wakeLock || typeof navigator.wakeLock.request !== 'function') {
      tell('this browser has no screen wake lock');
      return;
    }
    asking = true;
    navigator.wakeLock.request('screen').then(function (sentinel) {
      asking = false;
      if (!wanted) {
        sentinel.release();
        return;
      }
      lock = sentinel;
      sentinel.addEventListener('release', function () { if (lock === sentinel) lock = null; });
    }, function (error) {
      asking = false;
      tell('refused (' + (error && error.name ? error.name : error) + ')');
    });
  }

  Module['solmeaKeepScreenOn'] = function (on) {
    wanted = on;
    if (on) {
      acquire();
    } else if (lock) {
      var held = lock;
      lock = null;
      held.release();
    }
  };

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') acquire();
  });
})();
