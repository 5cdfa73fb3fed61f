// The browser backend's page, what a canvas shows where a client pixel is
// smaller than a device pixel (a scaled-down form, a page zoomed out): the
// browser's own scaling would drop whole columns and rows there, and a
// one-pixel line with them. Such a canvas is shown through a canvas of its
// own with one pixel per device pixel, on which every drawing is done
// again with its edges on device pixels and at least one device pixel
// wide and high: a line keeps its exact colour on screen in every column
// and row it covers, and the picture is scaled down smoothly. The
// program's canvas stays as it is, for its pixels to read back exactly;
// it lies over the shown canvas, transparent, and takes the pointer.
// At one or more device pixels per client pixel the program's canvas is
// shown itself, each pixel a block of whole device pixels.
var LibraryQuenstrelPageShown = {
  $QSShown__deps: ['$QS'],
  $QSShown: {
    // Device pixels per client pixel of a canvas: the window's scale on
    // the page times the device pixel ratio (which page zoom changes).
    devicePixelsPerPixel: function(scale) {
      return scale * (window.devicePixelRatio || 1);
    },

    // The device pixels a run of client pixels [from, from + length) is
    // shown in: from the one that holds the run's first pixel to the one
    // that holds its last. Runs that touch leave no gap between them.
    first: function(from, k) { return Math.floor(from * k); },
    end: function(from, length, k) { return Math.floor((from + length - 1) * k) + 1; },

    // Shows the surface at k device pixels per client pixel; true if what
    // it shows must be drawn again.
    update: function(state, k) {
      var shown = state.shown;
      if (!(k < 1)) {
        if (!shown) return false;
        shown.canvas.remove();
        state.canvas.style.opacity = '';
        state.shown = null;
        return false;
      }
      var width = QSShown.end(0, state.width, k), height = QSShown.end(0, state.height, k);
      if (shown && shown.k === k) return QSShown.align(state);
      if (!shown) {
        var canvas = QS.makeCanvas(width, height);
        canvas.className = 'qs-shown';
        canvas.setAttribute('aria-hidden', 'true');
        state.canvas.parentNode.insertBefore(canvas, state.canvas);
        shown = state.shown = {canvas: canvas, context: null};
        state.canvas.style.opacity = '0';
        // A restored 2D context has lost its pixels: the window repaints.
        canvas.addEventListener('contextrestored', QS.guarded(function() {
          shown.fill = undefined;
          QS.paint(state.handle);
        }));
      }
      shown.canvas.width = width;
      shown.canvas.height = height;
      shown.context = shown.canvas.getContext('2d');
      shown.context.imageSmoothingQuality = 'high';
      shown.k = k;
      shown.fill = undefined;
      var style = shown.canvas.style, left = parseFloat(state.canvas.style.left) || 0;
      var top = parseFloat(state.canvas.style.top) || 0;
      shown.left = left;
      shown.top = top;
      // As wide and high on screen as its pixels, not as the canvas: one
      // canvas pixel is one device pixel.
      style.position = 'absolute';
      style.width = width / k + 'px';
      style.height = height / k + 'px';
      style.left = left + 'px';
      style.top = top + 'px';
      style.display = state.canvas.style.display;
      QSShown.align(state);
      // What the program's canvas holds, smoothly, until the window is
      // painted again.
      shown.context.drawImage(state.canvas, 0, 0, width, height);
      return true;
    },

    // Moves the shown canvas onto whole device pixels, where the page put
    // it between two.
    align: function(state) {
      var shown = state.shown, ratio = window.devicePixelRatio || 1;
      var box = shown.canvas.getBoundingClientRect();
      var off = function(at) { return at * ratio - Math.round(at * ratio); };
      var dx = off(box.left), dy = off(box.top);
      if (Math.abs(dx) > 0.01 || Math.abs(dy) > 0.01) {
        shown.canvas.style.left = shown.left - dx / shown.k + 'px';
        shown.canvas.style.top = shown.top - dy / shown.k + 'px';
      }
      return false;
    },

    fillRect: function(shown, x, y, width, height, color) {
      if (width <= 0 || height <= 0) return;
      var k = shown.k, left = QSShown.first(x, k), top = QSShown.first(y, k);
      if (shown.fill !== color) {
        shown.context.fillStyle = QS.css(color);
        shown.fill = color;
      }
      shown.context.fillRect(left, top, QSShown.end(x, width, k) - left, QSShown.end(y, height, k) - top);
    },

    drawImage: function(shown, pixels, sx, sy, width, height, x, y) {
      if (width <= 0 || height <= 0) return;
      var k = shown.k, left = QSShown.first(x, k), top = QSShown.first(y, k);
      shown.context.drawImage(pixels, sx, sy, width, height, left, top, QSShown.end(x, width, k) - left,
                              QSShown.end(y, height, k) - top);
    },

    rect: function(shown, x, y, width, height) {
      var k = shown.k, left = QSShown.first(x, k), top = QSShown.first(y, k);
      shown.context.rect(left, top, QSShown.end(x, width, k) - left, QSShown.end(y, height, k) - top);
    },
  },
};

mergeInto(LibraryManager.library, LibraryQuenstrelPageShown);
