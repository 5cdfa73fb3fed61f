// The browser backend's page, where a top-level window stands: at its Left
// and Top where the page is wide enough for it, moved left or scaled down
// on a narrower page; and where each canvas lies in the viewport, which
// pointer positions are measured against.
var LibraryQuenstrelPageFit = {
  $QSFit__deps: ['$QS', '$QSShown'],
  $QSFit: {
    boxesStale: false,

    init: function() {
      window.addEventListener('scroll', QSFit.stale, true);
      var refit = QS.guarded(function() {
        QSFit.stale();
        for (var handle in QS.windows)
          if (QS.windows[handle].place) QSFit.fit(QS.windows[handle]);
      });
      window.addEventListener('resize', refit);
      if (window.screen && screen.orientation && screen.orientation.addEventListener)
        screen.orientation.addEventListener('change', refit);
      // A screen of another pixel ratio shows a client pixel in more or
      // fewer device pixels.
      var watchRatio = function() {
        if (!window.matchMedia) return;
        var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        if (!query.addEventListener) return;
        query.addEventListener('change', function() {
          refit();
          watchRatio();
        }, {once: true});
      };
      watchRatio();
    },

    // The page scrolled or was laid out anew: every canvas' place is asked
    // of the browser again.
    stale: function() { QSFit.boxesStale = true; },

    // Where a canvas lies in the viewport, and how many client pixels a CSS
    // pixel holds there (a scaled window), asked of the browser again only
    // after the page scrolled or was laid out anew, not for every move.
    boxOf: function(state) {
      if (QSFit.boxesStale) {
        for (var handle in QS.windows) QS.windows[handle].viewportBox = null;
        QSFit.boxesStale = false;
      }
      if (!state.viewportBox) {
        var box = state.canvas.getBoundingClientRect();
        state.viewportBox = box;
        state.pixelsPerCss = box.width > 0 ? state.width / box.width : 1;
      }
      return state.viewportBox;
    },

    // Screen pixels (CSS pixels of the visual viewport) per client pixel of
    // the window: the form's scale on the page times the pinch zoom.
    screenScale: function(state, box) {
      var scale = state.width > 0 && box.width > 0 ? box.width / state.width : 1;
      return typeof visualViewport !== 'undefined' && visualViewport ? scale * visualViewport.scale : scale;
    },

    // A top-level window stands at its Left and Top where the page is wide
    // enough for it; on a narrower page it moves left as far as it must,
    // and on a page narrower than the window it is shown whole, frame and
    // all, at the largest scale that fits the page's width, at the top
    // left. The page's width is its layout width, without a scroll bar.
    // Its canvases keep their client size: only the look scales.
    fit: function(state) {
      var place = state.place;
      var width = document.documentElement.clientWidth;
      var scale = width > 0 && width < place.width ? width / place.width : 1;
      var left = scale < 1 ? 0 : Math.max(0, Math.min(place.left, width - place.width));
      var top = scale < 1 ? 0 : place.top;
      var style = state.element.style;
      style.left = left + 'px';
      style.top = top + 'px';
      style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
      QSFit.stale();
      state.devicePixelsPerPixel = QSShown.devicePixelsPerPixel(scale);
      for (var handle in QS.windows) {
        var surface = QS.windows[handle];
        if (surface !== state && !(surface.parent !== undefined && QS.windows[surface.parent] === state)) continue;
        if (!surface.canvas) continue;
        // Shown anew at another scale: painted again, as a resized window.
        if (QSShown.update(surface, state.devicePixelsPerPixel) && surface.canvas.style.display !== 'none' &&
            state.element.style.display !== 'none')
          QS.paint(+handle);
      }
    },
  },
};

mergeInto(LibraryManager.library, LibraryQuenstrelPageFit);
