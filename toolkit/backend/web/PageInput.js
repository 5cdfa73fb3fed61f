// The browser backend's page, its input: the DOM's pointer events on a
// window's canvas handed to the program in the window's client pixels, one
// pointer at a time, and the program's capture of the pointer.
var LibraryQuenstrelPageInput = {
  $QSInput__deps: ['$QS', '$QSFit'],
  $QSInput: {
    capture: null, // {handle, pointerId} while the program holds the capture
    // The one pointer that drives the program, from its press until it
    // lifts: {pointerId, button, last} (last: its last event the program
    // got), with onButton set while a push button holds it.
    driver: null,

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

    // A pointer event in the window's client pixels; nothing is allocated
    // for it.
    sendPointer: function(kind, handle, state, event) {
      var box = QSFit.boxOf(state), scale = state.pixelsPerCss;
      // A position lies in the client pixel it falls into, at any scale.
      QSInput.send(kind, handle, Math.floor((event.clientX - box.left) * scale),
                   Math.floor((event.clientY - box.top) * scale),
                   event.button, event.buttons,
                   (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0), event.timeStamp,
                   0, 0, QSInput.pointerKind(event), QSFit.screenScale(state, box));
    },

    // The moves of one merged event, in one call: only their positions and
    // times differ, and each call into the program costs more than a move.
    sendMoves: function(handle, state, event, moves) {
      if (!QSInput.moveBuffer) {
        QSInput.moveBuffer = Module['_qs_page_move_buffer']() >> 2;
        QSInput.moveCapacity = Module['_qs_page_move_capacity']();
        QSInput.deliverMoves = Module['_qs_page_moves'];
      }
      QS.readBlock = null;
      var box = QSFit.boxOf(state), scale = state.pixelsPerCss, left = box.left, top = box.top;
      var buttons = event.buttons, pointer = QSInput.pointerKind(event);
      var modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
      for (var first = 0; first < moves.length; first += QSInput.moveCapacity) {
        var count = Math.min(QSInput.moveCapacity, moves.length - first);
        // HEAP32 is asked again for each part: the program's memory may grow in a handler.
        for (var i = 0, at = QSInput.moveBuffer; i < count; ++i, at += 3) {
          var move = moves[first + i];
          HEAP32[at] = Math.floor((move.clientX - left) * scale);
          HEAP32[at + 1] = Math.floor((move.clientY - top) * scale);
          HEAP32[at + 2] = move.timeStamp;
        }
        QSInput.deliverMoves(handle, count, buttons, modifiers, pointer);
      }
    },

    // A pointer that is not the program's to see: one other than the
    // driver (a second finger, a pen or the mouse pressed meanwhile), or
    // the driver while a push button holds it.
    notTheProgramsPointer: function(event) {
      var driver = QSInput.driver;
      return driver !== null && (driver.pointerId !== event.pointerId || driver.onButton);
    },

    listen: function(handle, state) {
      var canvas = state.canvas;
      QSInput.watchLifts();
      var other = QSInput.notTheProgramsPointer;
      canvas.addEventListener('pointerdown', QS.guarded(function(event) {
        if (other(event)) return;
        QSInput.driver = {pointerId: event.pointerId, button: event.button, last: event};
        state.lastPointerId = event.pointerId;
        QSInput.sendPointer(1, handle, state, event);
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
        var driver = QSInput.driver;
        if (driver) driver.last = event;
        if (event.button >= 0) {
          var bit = event.button === 0 ? 1 : event.button === 1 ? 4 : event.button === 2 ? 2 : 0;
          if (bit) {
            state.lastPointerId = event.pointerId;
            return QSInput.sendPointer(event.buttons & bit ? 1 : 3, handle, state, event);
          }
        }
        // A driver that comes back with no button held was released where
        // the page did not see it.
        if (driver && !event.buttons) QSInput.driver = null;
        // The browser merges the moves of one frame into one event; the
        // program sees every one of them, as on the desktop.
        var moves = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
        if (moves.length < 2) return QSInput.sendPointer(2, handle, state, event);
        QSInput.sendMoves(handle, state, event, moves);
      }));
      canvas.addEventListener('pointerup', QS.guarded(function(event) {
        if (other(event)) return;
        QSInput.driver = null;
        QSInput.sendPointer(3, handle, state, event);
      }));
      // The browser took the gesture over: the pointer is released where
      // the program saw it last.
      canvas.addEventListener('pointercancel', QS.guarded(function(event) {
        var driver = QSInput.driver;
        if (!driver || driver.pointerId !== event.pointerId || driver.onButton) return;
        QSInput.driver = null;
        var last = driver.last;
        QSInput.sendPointer(3, handle, state, {
          clientX: last.clientX, clientY: last.clientY, button: driver.button, buttons: 0,
          shiftKey: last.shiftKey, ctrlKey: last.ctrlKey, altKey: last.altKey, timeStamp: event.timeStamp,
          pointerType: last.pointerType});
      }));
      canvas.addEventListener('lostpointercapture', QS.guarded(function(event) {
        // Follows every release too; only a capture the program still holds was taken away.
        var capture = QSInput.capture;
        if (capture && capture.handle === handle && capture.pointerId === event.pointerId) {
          QSInput.capture = null;
          QSInput.send(5, handle);
        }
      }));
      canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      // A restored 2D context has lost its pixels: the window repaints.
      canvas.addEventListener('contextrestored', QS.guarded(function() {
        state.fill = undefined;  // a restored context starts from its defaults
        QS.paint(handle);
      }));
    },

    // A push button keeps the pointer pressed on it until that press ends,
    // as on the desktop: its moves and its release, wherever they happen,
    // reach no window of the program (the button clicks only if the
    // pointer is released on it, which the browser decides).
    keepPressesOn: function(button) {
      QSInput.watchLifts();
      button.addEventListener('pointerdown', QS.guarded(function(event) {
        if (QSInput.driver === null)
          QSInput.driver = {pointerId: event.pointerId, button: event.button, last: event, onButton: true};
      }));
    },

    // The driver lifted outside every canvas (a press without capture
    // released elsewhere, a press on a push button): the next pointer may drive.
    watchLifts: function() {
      if (QSInput.watchingLifts || typeof window === 'undefined') return;
      QSInput.watchingLifts = true;
      var lifted = function(event) {
        var driver = QSInput.driver;
        if (driver && driver.pointerId === event.pointerId) QSInput.driver = null;
      };
      window.addEventListener('pointerup', lifted);
      window.addEventListener('pointercancel', lifted);
    },

    // The window is gone: its capture with it.
    forget: function(handle) {
      if (QSInput.capture && QSInput.capture.handle === handle) QSInput.capture = null;
    },
  },

  qs_page_set_capture__deps: ['$QS', '$QSInput'],
  qs_page_set_capture: function(handle) {
    QS.guarded(function() {
      var state = QS.windows[handle];
      if (!state || !state.canvas) return;
      // Throws for a pointer that is not active (a press made up by a script).
      state.canvas.setPointerCapture(state.lastPointerId);
      QSInput.capture = {handle: handle, pointerId: state.lastPointerId};
    })();
  },

  qs_page_release_capture__deps: ['$QS', '$QSInput'],
  qs_page_release_capture: function() {
    var capture = QSInput.capture;
    QSInput.capture = null;
    if (!capture) return;
    QS.guarded(function() {
      var state = QS.windows[capture.handle];
      if (state && state.canvas.hasPointerCapture(capture.pointerId))
        state.canvas.releasePointerCapture(capture.pointerId);
    })();
  },
};

mergeInto(LibraryManager.library, LibraryQuenstrelPageInput);
