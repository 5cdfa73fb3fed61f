// The browser backend's page, pixels: the program's images, and its
// canvases' pixels read back (in blocks, for a finger's search).
var LibraryQuenstrelPagePixels = {
  // 0xAARRGGBB words into the canvas' bytes R, G, B, A: as little-endian
  // words 0xAABBGGRR, so red and blue trade places.
  // The pixels come in the ImageData's order, copied in one go.
  $QSPixels: function(canvas, pixels, width, height) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer.slice(pixels, pixels + 4 * width * height));
    canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
  },

  qs_page_read_pixel__deps: ['$QS'],
  qs_page_read_pixel: function(handle, x, y) {
    var state = QS.windows[handle];
    if (!state || !state.context || x < 0 || y < 0 || x >= state.width || y >= state.height) return -1;
    // A finger's press reads thousands of pixels around it: one block read
    // serves them all. The block lives until anything is drawn or the next
    // event arrives, so it never shows a stale pixel.
    var block = QS.readBlock;
    if (!block || block.state !== state || x < block.left || y < block.top ||
        x >= block.left + block.width || y >= block.top + block.height) {
      var side = 128;
      var left = Math.max(0, Math.min(x - side / 2, state.width - side));
      var top = Math.max(0, Math.min(y - side / 2, state.height - side));
      var width = Math.min(side, state.width - left), height = Math.min(side, state.height - top);
      try {
        block = {state: state, left: left, top: top, width: width, height: height,
                 data: state.context.getImageData(left, top, width, height).data};
      } catch (e) {
        return -1;
      }
      QS.readBlock = block;
    }
    var at = ((y - block.top) * block.width + (x - block.left)) * 4;
    return block.data[at] | block.data[at + 1] << 8 | block.data[at + 2] << 16;
  },

  qs_page_create_image__deps: ['$QS', '$QSPixels'],
  qs_page_create_image: function(handle, pixels, width, height) {
    QS.guarded(function() {
      // An ImageBitmap is drawn from faster than a canvas, and an offscreen
      // canvas makes one at once (createImageBitmap would answer later).
      var canvas = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(width, height)
                                                          : QS.makeCanvas(width, height);
      QSPixels(canvas, pixels, width, height);
      QS.images[handle] = canvas.transferToImageBitmap ? canvas.transferToImageBitmap() : canvas;
    })();
  },

  qs_page_destroy_image__deps: ['$QS'],
  qs_page_destroy_image: function(handle) {
    var pixels = QS.images[handle];
    if (pixels && pixels.close) pixels.close();
    delete QS.images[handle];
  },
};

mergeInto(LibraryManager.library, LibraryQuenstrelPagePixels);
