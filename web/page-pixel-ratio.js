// SDL reads the device pixel ratio through Emscripten whenever it sizes the
// canvas (at its window's creation and on every resize); it gets the page's
// own, capped one (web/page-screen.js) instead of the browser's.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    return Module['solmeaPixelRatio']();
  },
});
