// The page's screen. The canvas is the visible viewport's safe area (clear
// of a notch and the home bar, env(safe-area-inset-*)) in whole CSS pixels;
// SDL sizes its drawing to the canvas's CSS box at the pixel ratio given
// here, and letterboxes the portrait 9:16 game inside it, so the bands of a
// tall phone above and below the game are the canvas's too, where the ads
// service places its banners.
//
// The ratio is the browser's device pixel ratio, capped so that the game's
// 9:16 box never holds more pixels than the game's reference 1080 x 1920: a
// 390 CSS pixel wide phone at ratio 3 draws 1080 pixels across, not 1170,
// which is no sharper for art drawn at 1080 and 17 % more for its GPU to
// fill.
//
// The device facts the game asks for (web/platform/PageDevice.cpp) come
// from the same measure: the viewport and its safe area in CSS pixels, and
// that ratio, which makes a CSS pixel one dp as on a phone.
(function () {
  var referenceWidth = 1080, referenceHeight = 1920;
  var canvas = document.getElementById('canvas');
  var probe = document.getElementById('solmea-safe-area');
  var hint = document.getElementById('solmea-turn-hint');
  var touchScreen = navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  var measure = null;

  function viewport() {
    var v = window.visualViewport;
    if (v) return { x: v.offsetLeft, y: v.offsetTop, width: v.width, height: v.height };
    return { x: 0, y: 0, width: window.innerWidth, height: window.innerHeight };
  }

  // The safe area's rectangle in the page: the probe, a fixed element whose
  // edges lie at the insets (or the viewport's own edges where none are).
  function safeArea(view) {
    var r = probe ? probe.getBoundingClientRect() : { left: 0, top: 0, right: 1e9, bottom: 1e9 };
    var left = Math.max(view.x, r.left), top = Math.max(view.y, r.top);
    var right = Math.min(view.x + view.width, r.right);
    var bottom = Math.min(view.y + view.height, r.bottom);
    return { x: left, y: top, width: Math.max(0, right - left), height: Math.max(0, bottom - top) };
  }

  function measureScreen() {
    var view = viewport();
    var safe = safeArea(view);
    // The canvas in whole CSS pixels, and the game's 9:16 box inside it.
    var width = Math.floor(safe.width), height = Math.floor(safe.height);
    var gameWidth = Math.min(width, height * referenceWidth / referenceHeight);
    var deviceRatio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
    var pixelRatio = gameWidth > 0 ? Math.min(deviceRatio, referenceWidth / gameWidth) : deviceRatio;
    return {
      width: view.width,
      height: view.height,
      insetTop: safe.y - view.y,
      insetRight: view.x + view.width - (safe.x + safe.width),
      insetBottom: view.y + view.height - (safe.y + safe.height),
      insetLeft: safe.x - view.x,
      pixelRatio: pixelRatio,
      deviceRatio: deviceRatio,
      canvas: {
        x: safe.x + (safe.width - width) / 2,
        y: safe.y + (safe.height - height) / 2,
        width: width,
        height: height,
      },
      landscape: touchScreen && view.width > view.height,
    };
  }

  // Lays the page out anew; true when anything SDL reads has changed.
  function layOut() {
    var next = measureScreen();
    var before = measure;
    measure = next;
    var box = next.canvas;
    canvas.style.left = box.x + 'px';
    canvas.style.top = box.y + 'px';
    canvas.style.width = box.width + 'px';
    canvas.style.height = box.height + 'px';
    document.body.classList.toggle('solmea-landscape', next.landscape);
    return !before || before.pixelRatio !== next.pixelRatio ||
      before.canvas.width !== box.width || before.canvas.height !== box.height;
  }

  Module['solmeaScreen'] = function () { return measure; };
  // What SDL takes for the device pixel ratio (web/page-pixel-ratio.js).
  Module['solmeaPixelRatio'] = function () { return measure.pixelRatio; };

  if (hint) hint.textContent = Module['solmeaWords'].turnUpright;
  layOut();
  // SDL follows the canvas on the window's resize events, after this page:
  // this listener comes first. A change only the visual viewport reports
  // (the on-screen keyboard, a bar sliding away) is passed on as one.
  var relaying = false;
  window.addEventListener('resize', function () { if (!relaying) layOut(); });
  function followViewport() {
    if (!layOut()) return;
    relaying = true;
    window.dispatchEvent(new Event('resize'));
    relaying = false;
  }
  if (window.visualViewport) window.visualViewport.addEventListener('resize', followViewport);
  window.addEventListener('orientationchange', followViewport);

  // A game, not a document: no menu on a long press, no selection, no
  // zoom by gesture or double tap (the page's CSS and viewport do the rest;
  // the name field keeps its own).
  var editable = function (event) {
    return event.target instanceof Element && event.target.closest('input, textarea') !== null;
  };
  ['contextmenu', 'selectstart', 'dblclick', 'gesturestart'].forEach(function (type) {
    document.addEventListener(type, function (event) {
      if (!editable(event)) event.preventDefault();
    }, { passive: false });
  });
})();
