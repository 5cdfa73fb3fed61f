// The browser backend's page, its windows: a top-level window is a frame
// drawn by the page around a client canvas, child windows are elements in
// its client area. The page's other concerns have files of their own:
// PageFit.js (where a window stands and at which scale), PageInput.js
// (the DOM's events handed to the program, the capture), PageDrawing.js
// (drawing on the canvases), PagePixels.js (images and reading pixels back).
// Every function the program calls, and every DOM listener, catches what
// the browser throws: no JavaScript exception crosses into the program,
// whose frames it would skip.
var LibraryQuenstrelPageWindows = {
  $QS__deps: ['$QSFit', '$QSInput', '$QSShown'],
  $QS__postset: 'QS.init();',
  $QS: {
    windows: {},   // handle -> {element, canvas, context, topLevel, children, ...}
    images: {},    // handle -> canvas holding the pixels
    colors: {},    // 0x00BBGGRR -> CSS colour text
    readBlock: null, // {state, left, top, width, height, data}: pixels read in one go
    programUrl: '',
    paints: 0,

    init: function() {
      if (typeof document === 'undefined') return;
      QS.programUrl = document.currentScript ? document.currentScript.src : '';
      QSFit.init();
      window.addEventListener('blur', QS.guarded(function() {
        for (var handle in QS.windows)
          if (QS.windows[handle].topLevel) QSInput.send(6, +handle);
      }));
    },

    guarded: function(f) {
      return function() {
        try {
          return f.apply(this, arguments);
        } catch (e) {
          if (typeof console !== 'undefined') console.error('Quenstrel page:', e);
        }
      };
    },

    css: function(color) {
      var text = QS.colors[color];
      if (text === undefined) {
        text = 'rgb(' + (color & 255) + ',' + ((color >> 8) & 255) + ',' + ((color >> 16) & 255) + ')';
        QS.colors[color] = text;
      }
      return text;
    },

    place: function(element, left, top, width, height) {
      element.style.position = 'absolute';
      element.style.left = left + 'px';
      element.style.top = top + 'px';
      element.style.width = width + 'px';
      element.style.height = height + 'px';
    },

    makeCanvas: function(width, height) {
      var canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      return canvas;
    },

    // A surface: a canvas in the window's client area, drawn on with child
    // windows clipped out, and its pointer events sent to the program.
    addSurface: function(handle, container, left, top, width, height, topLevel) {
      var canvas = QS.makeCanvas(width, height);
      canvas.className = 'qs-surface';
      QS.place(canvas, left, top, width, height);
      container.appendChild(canvas);
      // The program reads its pixels back (a line is grabbed by its colour):
      // a canvas in memory answers at once, and draws a drag step with less
      // work than one on the GPU, which the browser must also pace.
      var context = canvas.getContext('2d', {willReadFrequently: true});
      var state = {handle: handle, canvas: canvas, context: context, topLevel: topLevel, children: [],
                   width: width, height: height, lastPointerId: 1};
      QS.windows[handle] = state;
      QSInput.listen(handle, state);
      return state;
    },

    paint: function(handle) {
      var state = QS.windows[handle];
      if (!state) return;
      QSInput.send(7, handle, 0, 0, 0, 0, 0, 0, state.width, state.height);
      document.documentElement.dataset.qsPaints = String(++QS.paints);
    },
  },

  qs_page_create_top_level__deps: ['$QS', '$QSPixels'],
  qs_page_create_top_level: function(handle, left, top, width, height, clientLeft, clientTop, clientWidth,
                                     clientHeight, caption, iconPixels, iconWidth, iconHeight) {
    QS.guarded(function() {
      var title = UTF8ToString(caption);
      // For assistive technology: the window is a named region, its client
      // area an image named after it; the caption drawn in the frame would
      // only repeat the region's name.
      var frame = document.createElement('div');
      frame.className = 'qs-window';
      frame.setAttribute('role', 'region');
      frame.setAttribute('aria-roledescription', 'window');
      frame.setAttribute('aria-label', title);
      QS.place(frame, left, top, width, height);
      frame.style.display = 'none';
      var bar = document.createElement('div');
      bar.className = 'qs-caption';
      bar.setAttribute('aria-hidden', 'true');
      if (iconPixels && iconWidth > 0 && iconHeight > 0) {
        var icon = QS.makeCanvas(iconWidth, iconHeight);
        QSPixels(icon, iconPixels, iconWidth, iconHeight);
        icon.className = 'qs-icon';
        bar.appendChild(icon);
      }
      var text = document.createElement('span');
      text.textContent = title;
      bar.appendChild(text);
      frame.appendChild(bar);
      var client = document.createElement('div');
      client.className = 'qs-client';
      QS.place(client, clientLeft, clientTop, clientWidth, clientHeight);
      frame.appendChild(client);
      document.body.appendChild(frame);
      // The image assistive technology reads is an element of its own: the
      // canvas listens to the pointer, which would have the image announced
      // as clickable, inviting a click that does nothing.
      var area = document.createElement('div');
      area.className = 'qs-drawing-area';
      area.setAttribute('role', 'img');
      area.setAttribute('aria-label', title + ' drawing area');
      QS.place(area, 0, 0, clientWidth, clientHeight);
      client.appendChild(area);
      var state = QS.addSurface(handle, client, 0, 0, clientWidth, clientHeight, true);
      state.canvas.setAttribute('aria-hidden', 'true');
      state.element = frame;
      state.client = client;
      state.place = {left: left, top: top, width: width, height: height};
      QSFit.fit(state);
    })();
  },

  qs_page_create_plain_child__deps: ['$QS'],
  qs_page_create_plain_child: function(handle, parent, left, top, width, height) {
    QS.guarded(function() {
      var owner = QS.windows[parent];
      var state = QS.addSurface(handle, owner.client, left, top, width, height, false);
      state.element = state.canvas;
      state.client = owner.client;
      state.parent = parent;
      state.canvas.style.display = 'none';
      state.box = {left: left, top: top, width: width, height: height};
      if (owner.devicePixelsPerPixel) QSShown.update(state, owner.devicePixelsPerPixel);
    })();
  },

  qs_page_create_push_button__deps: ['$QS', '$QSInput'],
  qs_page_create_push_button: function(handle, parent, left, top, width, height, caption, font) {
    QS.guarded(function() {
      var owner = QS.windows[parent];
      var button = document.createElement('button');
      button.className = 'qs-button';
      button.type = 'button';
      button.textContent = UTF8ToString(caption);
      button.style.font = UTF8ToString(font);
      QS.place(button, left, top, width, height);
      button.style.display = 'none';
      button.addEventListener('click', QS.guarded(function() { QSInput.send(4, handle); }));
      // Enter clicks the focused button only without a modifier key.
      button.addEventListener('keydown', function(event) {
        if (event.key === 'Enter' && (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey))
          event.preventDefault();
      });
      button.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      QSInput.keepPressesOn(button);
      owner.client.appendChild(button);
      QS.windows[handle] = {element: button, parent: parent, button: true,
                            box: {left: left, top: top, width: width, height: height}};
    })();
  },

  qs_page_show_window__deps: ['$QS'],
  qs_page_show_window: function(handle, topLevel, title) {
    QS.guarded(function() {
      var state = QS.windows[handle];
      if (!state) return;
      state.element.style.display = '';
      QSFit.stale();
      // The shown window may make the page scroll, and a classic scroll
      // bar then takes its gutter from the width the window was fitted to.
      if (state.place) QSFit.fit(state);
      if (state.shown) {
        state.shown.canvas.style.display = '';
        QSShown.align(state);
      }
      if (state.parent !== undefined) {
        var parent = QS.windows[state.parent];
        if (parent.children.indexOf(state.box) < 0) parent.children.push(state.box);
        return;
      }
      if (topLevel) document.title = UTF8ToString(title);
      // The page's word that the program is loading gives way to the form.
      var loading = document.getElementById('qs-status');
      if (loading && !loading.dataset.failed) loading.remove();
      // The window is painted once the program returns to the browser,
      // before the browser shows the frame; then the first push button
      // takes the keyboard focus, as in a dialog (focusing lays the page
      // out, which the first frame need not wait for).
      Promise.resolve().then(QS.guarded(function() {
        QS.paint(handle);
        var first = state.client.querySelector('button.qs-button');
        if (first) first.focus();
        // The page may now do what waited for the form (its offline copy).
        document.dispatchEvent(new Event('qs-shown'));
      }));
    })();
  },

  qs_page_destroy_window__deps: ['$QS', '$QSInput'],
  qs_page_destroy_window: function(handle) {
    QS.guarded(function() {
      var state = QS.windows[handle];
      if (!state) return;
      for (var other in QS.windows)
        if (QS.windows[other].parent === handle) delete QS.windows[other];
      QSInput.forget(handle);
      if (state.parent !== undefined && QS.windows[state.parent]) {
        var parent = QS.windows[state.parent];
        parent.children = parent.children.filter(function(box) { return box !== state.box; });
      }
      if (state.element.parentNode) state.element.parentNode.removeChild(state.element);
      if (state.shown) state.shown.canvas.remove();
      delete QS.windows[handle];
      QSFit.stale();
    })();
  },

  qs_page_viewport_width: function() { return typeof window === 'undefined' ? 0 : window.innerWidth | 0; },
  qs_page_viewport_height: function() { return typeof window === 'undefined' ? 0 : window.innerHeight | 0; },

  qs_page_program_url__deps: ['$QS'],
  qs_page_program_url: function(buffer, size) {
    stringToUTF8(QS.programUrl || 'Quenstrel.js', buffer, size);
  },

  qs_page_alert: function(message) {
    try {
      alert(UTF8ToString(message));
    } catch (e) {
      if (typeof console !== 'undefined') console.error('Quenstrel page:', e);
    }
  },
};

mergeInto(LibraryManager.library, LibraryQuenstrelPageWindows);
