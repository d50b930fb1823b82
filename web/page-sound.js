// The page's sound. A browser starts an AudioContext suspended until the
// player has touched the page, and only a tap's end, a click or a key
// counts (not a touch's start, which is all SDL's own resume waits for), so
// the context SDL's audio made is resumed on the first of those. While the
// page is hidden the context is suspended, which pauses the music and the
// effects where they are, and it plays on when the page is shown again.
(function () {
  var unlocked = false;

  function context() {
    return Module['SDL2'] && Module['SDL2'].audioContext;
  }

  function resume() {
    var audio = context();
    if (audio && audio.state === 'suspended' && document.visibilityState === 'visible')
      audio.resume();
  }

  // A touch's pointerdown does not count yet, its touchend does: every
  // gesture tries, until the context plays.
  function gesture() {
    if (!context()) return;  // the game has not made it yet
    unlocked = true;
    resume();
  }
  ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, gesture, true);
  });

  document.addEventListener('visibilitychange', function () {
    var audio = context();
    if (!audio) return;
    if (document.visibilityState === 'hidden') {
      if (audio.state === 'running') audio.suspend();
    } else if (unlocked) {
      resume();
    }
  });
})();
