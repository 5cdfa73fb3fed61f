// The browser backend's page: windows as elements, drawing on canvases,
// DOM events handed to the program. Every function the program calls, and
// every DOM listener, catches what the browser throws: no JavaScript
// exception crosses into the program, whose frames it would skip.
var LibraryQuenstrelPage = {
  $QS__postset: 'QS.init();',
  $QS: {
    windows: {},   // handle -> {element, canvas, context, topLevel, clips}
    images: {},    // handle -> canvas holding the pixels
    colors: {},    // 0x00BBGGRR -> CSS colour text
    capture: null, // {handle, pointerId} while the program holds the capture
    // The one pointer that drives the program, from its press until it
    // lifts: {pointerId, button, last} (last: its last event the program got).
    driver: null,
    readBlock: null, // {state, left, top, width, height, data}: pixels read in one go
    programUrl: '',
    paints: 0,

    // Where a canvas lies in the viewport, and how many client pixels a CSS
    // pixel holds there (a scaled window), asked of the browser again only
    // after the page scrolled or was laid out anew, not for every move.
    boxOf: function(state) {
      if (QS.boxesStale) {
        for (var handle in QS.windows) QS.windows[handle].viewportBox = null;
        QS.boxesStale = false;
      }
      if (!state.viewportBox) {
        var box = state.canvas.getBoundingClientRect();
        state.viewportBox = box;
        state.pixelsPerCss = box.width > 0 ? state.width / box.width : 1;
      }
      return state.viewportBox;
    },

    // The scale the top-level window is shown at: 1, or less on a page
    // narrower than the window. A length in CSS pixels on the page is that
    // length divided by QS.scale in client pixels.
    scale: 1,

    init: function() {
      if (typeof document === 'undefined') return;
      QS.programUrl = document.currentScript ? document.currentScript.src : '';
      var stale = function() { QS.boxesStale = true; };
      window.addEventListener('scroll', stale, true);
      var refit = QS.guarded(function() {
        QS.boxesStale = true;
        for (var handle in QS.windows)
          if (QS.windows[handle].place) QS.fit(QS.windows[handle]);
      });
      window.addEventListener('resize', refit);
      if (window.screen && screen.orientation && screen.orientation.addEventListener)
        screen.orientation.addEventListener('change', refit);
      window.addEventListener('blur', QS.guarded(function() {
        for (var handle in QS.windows)
          if (QS.windows[handle].topLevel) QS.send(6, +handle);
      }));
    },

    // A top-level window stands at its Left and Top where the page is wide
    // enough for it; on a narrower page it moves left as far as it must,
    // and on a page narrower than the window it is shown whole, frame and
    // all, at the largest scale that fits the page's width, at the top
    // left. Its canvases keep their client size: only the look scales.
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
      state.scale = scale;
      QS.scale = scale;
      QS.boxesStale = true;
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

    send: function(kind, handle, x, y, button, buttons, modifiers, time, width, height, pointer, scale) {
      QS.readBlock = null;
      if (!QS.deliver) QS.deliver = Module['_qs_page_event'];
      QS.deliver(kind, handle, x | 0, y | 0, button | 0, buttons | 0, modifiers | 0, time || 0, width | 0, height | 0,
                 pointer | 0, scale || 1);
    },

    // What made a pointer event, as TPagePointer numbers it: 0 the mouse
    // (or a kind the page does not know), 1 a finger, 2 a pen.
    pointerKind: function(event) {
      return event.pointerType === 'touch' ? 1 : event.pointerType === 'pen' ? 2 : 0;
    },

    // Screen pixels (CSS pixels of the visual viewport) per client pixel of
    // the window: the form's scale on the page times the pinch zoom.
    screenScale: function(state, box) {
      var scale = state.width > 0 && box.width > 0 ? box.width / state.width : 1;
      return typeof visualViewport !== 'undefined' && visualViewport ? scale * visualViewport.scale : scale;
    },

    // A pointer event in the window's client pixels; nothing is allocated
    // for it.
    sendPointer: function(kind, handle, state, event) {
      var box = QS.boxOf(state), scale = state.pixelsPerCss;
      // A position lies in the client pixel it falls into, at any scale.
      QS.send(kind, handle, Math.floor((event.clientX - box.left) * scale),
              Math.floor((event.clientY - box.top) * scale),
              event.button, event.buttons,
              (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0), event.timeStamp,
              0, 0, QS.pointerKind(event), QS.screenScale(state, box));
    },

    // The moves of one merged event, in one call: only their positions and
    // times differ, and each call into the program costs more than a move.
    sendMoves: function(handle, state, event, moves) {
      if (!QS.moveBuffer) {
        QS.moveBuffer = Module['_qs_page_move_buffer']() >> 2;
        QS.moveCapacity = Module['_qs_page_move_capacity']();
        QS.deliverMoves = Module['_qs_page_moves'];
      }
      QS.readBlock = null;
      var box = QS.boxOf(state), scale = state.pixelsPerCss, left = box.left, top = box.top;
      var buttons = event.buttons, pointer = QS.pointerKind(event);
      var modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
      for (var first = 0; first < moves.length; first += QS.moveCapacity) {
        var count = Math.min(QS.moveCapacity, moves.length - first);
        // HEAP32 is asked again for each part: the program's memory may grow in a handler.
        for (var i = 0, at = QS.moveBuffer; i < count; ++i, at += 3) {
          var move = moves[first + i];
          HEAP32[at] = Math.floor((move.clientX - left) * scale);
          HEAP32[at + 1] = Math.floor((move.clientY - top) * scale);
          HEAP32[at + 2] = move.timeStamp;
        }
        QS.deliverMoves(handle, count, buttons, modifiers, pointer);
      }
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
      var state = {canvas: canvas, context: context, topLevel: topLevel, children: [],
                   width: width, height: height, lastPointerId: 1};
      QS.windows[handle] = state;
      QS.listen(handle, state);
      return state;
    },

    // Child windows clip their parent's drawing. The program cuts them out
    // of what it draws; text alone is clipped here, with a clip path, which
    // would slow every other drawing down.
    clipChildren: function(state) {
      var context = state.context;
      context.beginPath();
      context.rect(0, 0, state.width, state.height);
      state.children.forEach(function(child) { context.rect(child.left, child.top, child.width, child.height); });
      context.clip('evenodd');
    },

    listen: function(handle, state) {
      var canvas = state.canvas;
      QS.watchLifts();
      // A pointer other than the driver (a second finger, a pen or the
      // mouse pressed meanwhile) reaches the program not at all.
      var other = function(event) { return QS.driver !== null && QS.driver.pointerId !== event.pointerId; };
      canvas.addEventListener('pointerdown', QS.guarded(function(event) {
        if (other(event)) return;
        QS.driver = {pointerId: event.pointerId, button: event.button, last: event};
        state.lastPointerId = event.pointerId;
        QS.sendPointer(1, handle, state, event);
      }));
      // A press on the client area leaves the keyboard focus where it was.
      canvas.addEventListener('mousedown', function(event) { event.preventDefault(); });
      // A finger on the client area is the program's alone: the browser
      // makes no gesture of it. A fling it started from a quick drag there
      // would end with the next touch, and swallow that tap (on a button, say).
      canvas.addEventListener('touchstart', function(event) { event.preventDefault(); }, {passive: false});
      // A button pressed or released while another is held comes as a move
      // that names the button.
      canvas.addEventListener('pointermove', QS.guarded(function(event) {
        if (other(event)) return;
        if (QS.driver) QS.driver.last = event;
        if (event.button >= 0) {
          var bit = event.button === 0 ? 1 : event.button === 1 ? 4 : event.button === 2 ? 2 : 0;
          if (bit) {
            state.lastPointerId = event.pointerId;
            return QS.sendPointer(event.buttons & bit ? 1 : 3, handle, state, event);
          }
        }
        // A driver that comes back with no button held was released where
        // the page did not see it.
        if (QS.driver && !event.buttons) QS.driver = null;
        // The browser merges the moves of one frame into one event; the
        // program sees every one of them, as on the desktop.
        var moves = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
        if (moves.length < 2) return QS.sendPointer(2, handle, state, event);
        QS.sendMoves(handle, state, event, moves);
      }));
      canvas.addEventListener('pointerup', QS.guarded(function(event) {
        if (other(event)) return;
        QS.driver = null;
        QS.sendPointer(3, handle, state, event);
      }));
      // The browser took the gesture over: the pointer is released where
      // the program saw it last.
      canvas.addEventListener('pointercancel', QS.guarded(function(event) {
        var driver = QS.driver;
        if (!driver || driver.pointerId !== event.pointerId) return;
        QS.driver = null;
        var last = driver.last;
        QS.sendPointer(3, handle, state, {
          clientX: last.clientX, clientY: last.clientY, button: driver.button, buttons: 0,
          shiftKey: last.shiftKey, ctrlKey: last.ctrlKey, altKey: last.altKey, timeStamp: event.timeStamp,
          pointerType: last.pointerType});
      }));
      canvas.addEventListener('lostpointercapture', QS.guarded(function(event) {
        // Follows every release too; only a capture the program still holds was taken away.
        if (QS.capture && QS.capture.handle === handle && QS.capture.pointerId === event.pointerId) {
          QS.capture = null;
          QS.send(5, handle);
        }
      }));
      canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      // A restored 2D context has lost its pixels: the window repaints.
      canvas.addEventListener('contextrestored', QS.guarded(function() {
        state.fill = undefined;  // a restored context starts from its defaults
        QS.paint(handle);
      }));
    },

    // The driver lifted outside every canvas (a press without capture
    // released elsewhere): the next pointer may drive.
    watchLifts: function() {
      if (QS.watchingLifts || typeof window === 'undefined') return;
      QS.watchingLifts = true;
      var lifted = function(event) {
        if (QS.driver && QS.driver.pointerId === event.pointerId) QS.driver = null;
      };
      window.addEventListener('pointerup', lifted);
      window.addEventListener('pointercancel', lifted);
    },

    paint: function(handle) {
      var state = QS.windows[handle];
      if (!state) return;
      QS.send(7, handle, 0, 0, 0, 0, 0, 0, state.width, state.height);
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
      var state = QS.addSurface(handle, client, 0, 0, clientWidth, clientHeight, true);
      state.canvas.setAttribute('role', 'img');
      state.canvas.setAttribute('aria-label', title + ' drawing area');
      state.element = frame;
      state.client = client;
      state.place = {left: left, top: top, width: width, height: height};
      QS.fit(state);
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
    })();
  },

  qs_page_create_push_button__deps: ['$QS'],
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
      button.addEventListener('click', QS.guarded(function() { QS.send(4, handle); }));
      // Enter clicks the focused button only without a modifier key.
      button.addEventListener('keydown', function(event) {
        if (event.key === 'Enter' && (event.shiftKey || event.ctrlKey || event.altKey || event.metaKey))
          event.preventDefault();
      });
      button.addEventListener('contextmenu', function(event) { event.preventDefault(); });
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
      QS.boxesStale = true;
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

  qs_page_destroy_window__deps: ['$QS'],
  qs_page_destroy_window: function(handle) {
    QS.guarded(function() {
      var state = QS.windows[handle];
      if (!state) return;
      for (var other in QS.windows)
        if (QS.windows[other].parent === handle) delete QS.windows[other];
      if (QS.capture && QS.capture.handle === handle) QS.capture = null;
      if (state.parent !== undefined && QS.windows[state.parent]) {
        var parent = QS.windows[state.parent];
        parent.children = parent.children.filter(function(box) { return box !== state.box; });
      }
      if (state.element.parentNode) state.element.parentNode.removeChild(state.element);
      delete QS.windows[handle];
      QS.boxesStale = true;
    })();
  },

  qs_page_viewport_width: function() { return typeof window === 'undefined' ? 0 : window.innerWidth | 0; },
  qs_page_viewport_height: function() { return typeof window === 'undefined' ? 0 : window.innerHeight | 0; },

  qs_page_program_url__deps: ['$QS'],
  qs_page_program_url: function(buffer, size) {
    stringToUTF8(QS.programUrl || 'Quenstrel.js', buffer, size);
  },

  qs_page_set_capture__deps: ['$QS'],
  qs_page_set_capture: function(handle) {
    QS.guarded(function() {
      var state = QS.windows[handle];
      if (!state || !state.canvas) return;
      // Throws for a pointer that is not active (a press made up by a script).
      state.canvas.setPointerCapture(state.lastPointerId);
      QS.capture = {handle: handle, pointerId: state.lastPointerId};
    })();
  },

  qs_page_release_capture__deps: ['$QS'],
  qs_page_release_capture: function() {
    var capture = QS.capture;
    QS.capture = null;
    if (!capture) return;
    QS.guarded(function() {
      var state = QS.windows[capture.handle];
      if (state && state.canvas.hasPointerCapture(capture.pointerId))
        state.canvas.releasePointerCapture(capture.pointerId);
    })();
  },

  qs_page_draw_queued__deps: ['$QS'],
  qs_page_draw_queued: function(commands, count) {
    // Nine words a command: see TPageDrawQueue. No closure here: a drag
    // step comes this way.
    QS.readBlock = null;
    for (var at = commands >> 2, end = at + 9 * count; at < end; at += 9) {
      var state = QS.windows[HEAP32[at + 1]];
      if (!state || !state.context) continue;
      try {
        var context = state.context;
        if (HEAP32[at] === 1) {
          var color = HEAP32[at + 6];
          if (state.fill !== color) {
            context.fillStyle = QS.css(color);
            state.fill = color;
          }
          context.fillRect(HEAP32[at + 2], HEAP32[at + 3], HEAP32[at + 4], HEAP32[at + 5]);
        } else {
          var pixels = QS.images[HEAP32[at + 2]];
          // A canvas without pixels cannot be drawn from.
          if (!pixels || !pixels.width || !pixels.height) continue;
          var width = HEAP32[at + 5], height = HEAP32[at + 6];
          context.drawImage(pixels, HEAP32[at + 3], HEAP32[at + 4], width, height, HEAP32[at + 7],
                            HEAP32[at + 8], width, height);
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

  qs_page_draw_string__deps: ['$QS'],
  qs_page_draw_string: function(handle, font, x, y, text, color) {
    QS.guarded(function() {
      var state = QS.windows[handle];
      if (!state || !state.context) return;
      var context = state.context;
      context.save();
      if (state.children.length) QS.clipChildren(state);
      context.font = UTF8ToString(font);
      context.textBaseline = 'top';
      context.fillStyle = QS.css(color);
      context.fillText(UTF8ToString(text), x, y);
      context.restore();
      state.fill = undefined;
    })();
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

  qs_page_begin_paint__deps: ['$QS'],
  qs_page_begin_paint: function(handle, left, top, width, height) {
    var state = QS.windows[handle];
    QS.readBlock = null;
    if (!state || !state.context) return;
    QS.guarded(function() {
      state.context.save();
      state.context.beginPath();
      state.context.rect(left, top, width, height);
      state.context.clip();
    })();
  },

  qs_page_end_paint__deps: ['$QS'],
  qs_page_end_paint: function(handle) {
    var state = QS.windows[handle];
    QS.readBlock = null;
    if (!state || !state.context) return;
    state.context.restore();
    state.fill = undefined;  // the fill colour of before the paint is back
  },

  // 0xAARRGGBB words into the canvas' bytes R, G, B, A: as little-endian
  // words 0xAABBGGRR, so red and blue trade places.
  // The pixels come in the ImageData's order, copied in one go.
  $QSPixels: function(canvas, pixels, width, height) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer.slice(pixels, pixels + 4 * width * height));
    canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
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

  qs_page_alert: function(message) {
    try {
      alert(UTF8ToString(message));
    } catch (e) {
      if (typeof console !== 'undefined') console.error('Quenstrel page:', e);
    }
  },
};

mergeInto(LibraryManager.library, LibraryQuenstrelPage);
