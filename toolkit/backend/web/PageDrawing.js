// The browser backend's page, its drawing: rectangles, image copies and
// text on a window's canvas, in its client pixels, and the paint's clip.
// Where a canvas is shown through a canvas of device pixels (PageShown.js)
// the same drawing goes there too.
var LibraryQuenstrelPageDrawing = {
  $QSDrawing__deps: ['$QS', '$QSShown'],
  $QSDrawing: {
    // Child windows clip their parent's drawing. The program cuts them out
    // of what it draws; text alone is clipped here, with a clip path, which
    // would slow every other drawing down.
    clipChildren: function(state, context, rect) {
      context.beginPath();
      rect(0, 0, state.width, state.height);
      state.children.forEach(function(child) { rect(child.left, child.top, child.width, child.height); });
      context.clip('evenodd');
    },

    drawString: function(state, context, rect, font, x, y, text, color) {
      context.save();
      if (state.children.length) QSDrawing.clipChildren(state, context, rect);
      context.font = font;
      context.textBaseline = 'top';
      context.fillStyle = QS.css(color);
      context.fillText(text, x, y);
      context.restore();
    },
  },

  qs_page_draw_queued__deps: ['$QS', '$QSShown'],
  qs_page_draw_queued: function(commands, count) {
    // Nine words a command: see TPageDrawQueue. No closure here: a drag
    // step comes this way.
    QS.readBlock = null;
    for (var at = commands >> 2, end = at + 9 * count; at < end; at += 9) {
      var state = QS.windows[HEAP32[at + 1]];
      if (!state || !state.context) continue;
      try {
        var context = state.context, shown = state.shown;
        if (HEAP32[at] === 1) {
          var color = HEAP32[at + 6];
          if (state.fill !== color) {
            context.fillStyle = QS.css(color);
            state.fill = color;
          }
          context.fillRect(HEAP32[at + 2], HEAP32[at + 3], HEAP32[at + 4], HEAP32[at + 5]);
          if (shown) QSShown.fillRect(shown, HEAP32[at + 2], HEAP32[at + 3], HEAP32[at + 4], HEAP32[at + 5], color);
        } else {
          var pixels = QS.images[HEAP32[at + 2]];
          // A canvas without pixels cannot be drawn from.
          if (!pixels || !pixels.width || !pixels.height) continue;
          var width = HEAP32[at + 5], height = HEAP32[at + 6];
          context.drawImage(pixels, HEAP32[at + 3], HEAP32[at + 4], width, height, HEAP32[at + 7],
                            HEAP32[at + 8], width, height);
          if (shown)
            QSShown.drawImage(shown, pixels, HEAP32[at + 3], HEAP32[at + 4], width, height, HEAP32[at + 7],
                              HEAP32[at + 8]);
        }
      } catch (e) {
        console.error('Quenstrel page:', e);
      }
    }
  },

  qs_page_request_flush__deps: ['$QS'],
  qs_page_request_flush: function() {
    Promise.resolve().then(QS.guarded(function() { Module['_qs_page_flush'](); }));
  },

  qs_page_draw_string__deps: ['$QS', '$QSDrawing', '$QSShown'],
  qs_page_draw_string: function(handle, font, x, y, text, color) {
    QS.guarded(function() {
      var state = QS.windows[handle];
      if (!state || !state.context) return;
      var context = state.context, shown = state.shown;
      var cssFont = UTF8ToString(font), words = UTF8ToString(text);
      QSDrawing.drawString(state, context, context.rect.bind(context), cssFont, x, y, words, color);
      state.fill = undefined;
      if (!shown) return;
      // Text is drawn at the shown scale, not on device pixels: it is
      // smoothed anyway.
      shown.context.save();
      shown.context.scale(shown.k, shown.k);
      QSDrawing.drawString(state, shown.context, shown.context.rect.bind(shown.context), cssFont, x, y, words,
                           color);
      shown.context.restore();
      shown.fill = undefined;
    })();
  },

  qs_page_begin_paint__deps: ['$QS', '$QSShown'],
  qs_page_begin_paint: function(handle, left, top, width, height) {
    var state = QS.windows[handle];
    QS.readBlock = null;
    if (!state || !state.context) return;
    QS.guarded(function() {
      state.context.save();
      state.context.beginPath();
      state.context.rect(left, top, width, height);
      state.context.clip();
      var shown = state.shown;
      if (!shown) return;
      shown.context.save();
      shown.context.beginPath();
      QSShown.rect(shown, left, top, width, height);
      shown.context.clip();
    })();
  },

  qs_page_end_paint__deps: ['$QS'],
  qs_page_end_paint: function(handle) {
    var state = QS.windows[handle];
    QS.readBlock = null;
    if (!state || !state.context) return;
    state.context.restore();
    state.fill = undefined;  // the fill colour of before the paint is back
    if (!state.shown) return;
    state.shown.context.restore();
    state.shown.fill = undefined;
  },

  qs_page_text_extent__deps: ['$QS'],
  qs_page_text_extent: function(font, text, width, height) {
    var w = 0, h = 0;
    QS.guarded(function() {
      if (!QS.measure) QS.measure = QS.makeCanvas(1, 1).getContext('2d');
      QS.measure.font = UTF8ToString(font);
      var metrics = QS.measure.measureText(UTF8ToString(text));
      w = Math.ceil(metrics.width);
      h = Math.ceil(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent);
    })();
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
  },
};

mergeInto(LibraryManager.library, LibraryQuenstrelPageDrawing);
