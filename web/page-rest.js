// The page at rest. While nothing moves and the game waits for nothing, its
// frame loop stops (platform/sdl/SdlGameLoop.cpp) and the page takes no
// animation frames; a timer the game set wakes it when due. Whatever else may
// give the game work wakes it here, for the next animation frame: the
// player's touches, clicks, drags and keys, typing in the name field, the
// page resized, turned or shown again. A wake while the loop runs costs
// nothing.
(function () {
  function wake() {
    if (runtimeInitialized) _solmea_page_wake();
  }
  // For the page's other scripts whose news the game must see (the save's
  // write-back settled).
  Module['solmeaWake'] = wake;
  // Whether the game's loop rests now, for the browser tests.
  Module['solmeaResting'] = function () {
    return runtimeInitialized && _solmea_page_resting() !== 0;
  };
  // A pointer moving with no button down (a mouse hovering) changes nothing
  // in the game.
  function pressedMove(event) {
    if (event.buttons) wake();
  }

  var options = { capture: true, passive: true };
  ['pointerdown', 'pointerup', 'pointercancel', 'touchstart', 'touchmove', 'touchend',
    'touchcancel', 'mousedown', 'mouseup', 'wheel', 'keydown', 'keyup', 'input',
    'compositionstart', 'compositionupdate', 'compositionend', 'focus', 'blur', 'resize',
    'orientationchange'].forEach(function (type) {
    window.addEventListener(type, wake, options);
  });
  window.addEventListener('pointermove', pressedMove, options);
  window.addEventListener('mousemove', pressedMove, options);
  document.addEventListener('visibilitychange', wake, true);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', wake);
})();
