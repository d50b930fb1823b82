// The game's pictures made by the browser (platform/sdl/BrowserPicture.h):
// the page has one thread, and the game's own rasteriser there held the
// frames up for as long as a picture took. Here the browser decodes the
// file and draws it with its own renderer at the size asked for, in tasks
// of their own between the frames, and writes the pixels into the room
// the game makes for them. A picture that cannot be drawn is reported.
(function () {
  var types = { svg: 'image/svg+xml', png: 'image/png', jpg: 'image/jpeg', webp: 'image/webp' };

  Module['solmeaMakePicture'] = function (token, path, width, height) {
    var url = null;
    Promise.resolve().then(function () {
      var extension = path.slice(path.lastIndexOf('.') + 1).toLowerCase();
      url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: types[extension] || '' }));
      var image = new Image();
      image.src = url;
      return image.decode().then(function () { return image; });
    }).then(function (image) {
      // Drawn to the box (a vector picture is rasterised at that size), and
      // read back in a task of its own, so that no one task holds a frame
      // up for both.
      var canvas = new OffscreenCanvas(width, height);
      var context = canvas.getContext('2d', { willReadFrequently: true });
      context.drawImage(image, 0, 0, width, height);
      return new Promise(function (resolve) {
        setTimeout(function () { resolve(context); }, 0);
      });
    }).then(function (context) {
      var pixels = context.getImageData(0, 0, width, height).data;
      var room = _solmea_picture_pixels(token, width, height);
      if (!room) throw new Error('no room for its pixels');
      HEAPU8.set(pixels, room);  // after the call, which may have grown the heap
      _solmea_picture_made(token, 1);
    }).catch(function (error) {
      console.warn('picture: ' + path + ' could not be drawn: ' + error);
      _solmea_picture_made(token, 0);
    }).finally(function () {
      if (url) URL.revokeObjectURL(url);
    });
  };
})();
