// The game's pictures made by the browser (platform/sdl/BrowserPicture.h):
// the page has one thread, and the game's own rasteriser there held the
// frames up for as long as a picture took. Here the browser decodes the
// file and draws it with its own renderer at the size asked for, in tasks
// of their own between the frames, into a bitmap it keeps; the game's
// texture is then filled from the bitmap by WebGL, so the pixels are never
// read back into the game's memory (which took longer than the drawing)
// nor copied through it. A picture that cannot be drawn is reported.
(function () {
  var types = { svg: 'image/svg+xml', png: 'image/png', jpg: 'image/jpeg', webp: 'image/webp' };
  // The bitmaps drawn and not yet given up by the game, by token.
  var bitmaps = new Map();

  Module['solmeaMakePicture'] = function (token, path, width, height) {
    var url = null;
    // Begun in a task of its own: the frame that asked goes on unhindered.
    new Promise(function (resolve) { setTimeout(resolve, 0); }).then(function () {
      var extension = path.slice(path.lastIndexOf('.') + 1).toLowerCase();
      url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: types[extension] || '' }));
      var image = new Image();
      image.src = url;
      return image.decode().then(function () { return image; });
    }).then(function (image) {
      // Drawn to the box (a vector picture is rasterised at that size).
      var canvas = new OffscreenCanvas(width, height);
      canvas.getContext('2d').drawImage(image, 0, 0, width, height);
      bitmaps.set(token, canvas.transferToImageBitmap());
      _solmea_picture_made(token, 1);
    }).catch(function (error) {
      console.warn('picture: ' + path + ' could not be drawn: ' + error);
      _solmea_picture_made(token, 0);
    }).finally(function () {
      if (url) URL.revokeObjectURL(url);
    });
  };

  // Fills the texture bound to WebGL's 2D target with the bitmap, whole.
  Module['solmeaFillTexture'] = function (token) {
    var bitmap = bitmaps.get(token);
    if (!bitmap) return 0;
    GLctx.texSubImage2D(GLctx.TEXTURE_2D, 0, 0, 0, GLctx.RGBA, GLctx.UNSIGNED_BYTE, bitmap);
    return 1;
  };

  // Where the renderer is not WebGL's: the bitmap's RGBA bytes, row after
  // row, written at `room` in the game's memory.
  Module['solmeaReadPicture'] = function (token, room) {
    var bitmap = bitmaps.get(token);
    if (!bitmap) return 0;
    var canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    var context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    HEAPU8.set(context.getImageData(0, 0, bitmap.width, bitmap.height).data, room);
    return 1;
  };

  Module['solmeaDropPicture'] = function (token) {
    var bitmap = bitmaps.get(token);
    if (bitmap) bitmap.close();
    bitmaps.delete(token);
  };
})();
