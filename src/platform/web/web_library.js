// The browser's side of the web host (web_host.cpp): sleeping between the program's polls,
// drawing the canvas, the pointer, full screen and the PNG screenshot. The page around the
// program (its file list and storage) answers through Module.page, which also gives the PNG
// chunks' CRC (from crc32.js, which the page loads with the parts of its controls).
mergeInto(LibraryManager.library, {
  $TesseloWeb: {
    wake: null,     // ends the current sleep; null while the program runs
    name: null,     // the tab's own title
    title: null,    // the tab's title between the program's notices
    titleTimer: 0,  // puts it back after a notice
    waking: false,  // a wake is on its way
    context: null,
    image: null,
    canvas: function() {
      return document.getElementById('screen');
    },
    page: function() {
      return Module['page'] || {};
    },
    chunk: function(type, data, crc32) {
      var out = new Uint8Array(12 + data.length);
      var view = new DataView(out.buffer);
      view.setUint32(0, data.length);
      for (var i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
      out.set(data, 8);
      view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
      return out;
    },
    // A 320 x 200 PNG with the screen's 256 colours as its palette, so each pixel keeps its
    // colour index, as the native screenshot does.
    encodePng: function(pixels, palette) {
      var rows = new Uint8Array(200 * 321);  // each row: filter byte 0, then the pixels
      for (var y = 0; y < 200; y++) rows.set(pixels.subarray(y * 320, y * 320 + 320), y * 321 + 1);
      var compressed = new Response(new Blob([rows]).stream().pipeThrough(
          new CompressionStream('deflate'))).arrayBuffer();
      return Promise.all([compressed, TesseloWeb.page().crc32()]).then(function(done) {
        var idat = done[0];
        var crc32 = done[1];
        var header = new Uint8Array(13);
        var view = new DataView(header.buffer);
        view.setUint32(0, 320);
        view.setUint32(4, 200);
        header[8] = 8;  // bits per index
        header[9] = 3;  // indexed colour
        var signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
        return new Blob([signature, TesseloWeb.chunk('IHDR', header, crc32),
                         TesseloWeb.chunk('PLTE', palette, crc32),
                         TesseloWeb.chunk('IDAT', new Uint8Array(idat), crc32),
                         TesseloWeb.chunk('IEND', new Uint8Array(0), crc32)],
                        {type: 'image/png'});
      });
    },
  },

  tesselo_web_wait__deps: ['$TesseloWeb'],
  tesselo_web_wait: function(timeout, forInput) {
    var sleep = function(wakeUp) {
      var timer = 0;
      TesseloWeb.wake = function() {
        TesseloWeb.wake = null;
        if (timer) clearTimeout(timer);
        var page = TesseloWeb.page();
        if (page.awake) page.awake();
        wakeUp();
      };
      if (timeout >= 0) timer = setTimeout(TesseloWeb.wake, timeout);
      var page = TesseloWeb.page();
      if (page.asleep) page.asleep(forInput !== 0);
    };
#if ASYNCIFY
    return Asyncify.handleSleep(sleep);
#else
    // The page's start code makes this import a WebAssembly.Suspending: the program waits for
    // the promise.
    return new Promise(sleep);
#endif
  },

  tesselo_web_wake__deps: ['$TesseloWeb'],
  tesselo_web_wake: function() {
    // The event that brought the input is still being handled in the program's code: the
    // sleep ends once that handler has returned.
    if (!TesseloWeb.wake || TesseloWeb.waking) return;
    TesseloWeb.waking = true;
    queueMicrotask(function() {
      TesseloWeb.waking = false;
      if (TesseloWeb.wake) TesseloWeb.wake();
    });
  },

  tesselo_web_store_file__deps: ['$TesseloWeb'],
  tesselo_web_store_file: function(name, bytes, size, whole) {
    var page = TesseloWeb.page();
    if (page.storeFile) {
      page.storeFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size), whole !== 0);
    }
  },

  tesselo_web_read_file__deps: ['$TesseloWeb'],
  tesselo_web_read_file: function(name) {
    var page = TesseloWeb.page();
    if (page.readFile) page.readFile(UTF8ToString(name));
  },

  tesselo_web_unsaved__deps: ['$TesseloWeb'],
  tesselo_web_unsaved: function(unsaved) {
    var page = TesseloWeb.page();
    if (page.unsaved) page.unsaved(unsaved !== 0);
  },

  // Pointer events for the mouse, fingers and pens alike. A button counts only from a press
  // that began on the screen; the screen keeps the pointer while a button is down, so a drag
  // that leaves it still ends. A finger stands for the button the page says (fingerButtons),
  // and only the first finger down counts.
  tesselo_web_listen_pointer__deps: ['$TesseloWeb'],
  tesselo_web_listen_pointer: function() {
    var canvas = TesseloWeb.canvas();
    var held = 0;         // the buttons pressed on the screen and still down
    var finger = null;    // the pointer id of the finger that counts
    var send = function(event, buttons) {
      _tesselo_web_pointer(event.clientX, event.clientY, buttons);
    };
    var mouseButtons = function(event) {
      return event.buttons & 3;  // 1 left, 2 right
    };
    canvas.addEventListener('pointerdown', function(event) {
      event.preventDefault();
      // The pointer gives the screen the keys, as a click on a control does: no focus ring.
      canvas.focus({preventScroll: true, focusVisible: false});
      if (event.pointerType === 'mouse') {
        held |= mouseButtons(event);
      } else {
        if (finger !== null) return;
        finger = event.pointerId;
        var page = TesseloWeb.page();
        held = page.fingerButtons ? page.fingerButtons() : 1;
      }
      try {
        canvas.setPointerCapture(event.pointerId);
      } catch (e) {
        // A pointer already gone: its release comes anyway.
      }
      send(event, held);
    });
    var moved = function(event) {
      if (event.pointerType === 'mouse') {
        // Buttons pressed or let go while another is held come as moves.
        var now = mouseButtons(event);
        if (event.target === canvas) held |= now & ~held;
        held &= now;
      } else if (event.pointerId !== finger) {
        return;
      }
      if (event.cancelable && held) event.preventDefault();
      send(event, held);
    };
    var released = function(event) {
      if (event.pointerType === 'mouse') {
        held &= mouseButtons(event);
      } else {
        if (event.pointerId !== finger) return;
        finger = null;
        held = 0;
      }
      send(event, held);
    };
    window.addEventListener('pointermove', moved);
    window.addEventListener('pointerup', released);
    window.addEventListener('pointercancel', released);
  },

  tesselo_web_present__deps: ['$TesseloWeb'],
  tesselo_web_present: function(rgba) {
    if (!TesseloWeb.context) {
      TesseloWeb.context = TesseloWeb.canvas().getContext('2d', {alpha: false});
      TesseloWeb.image = TesseloWeb.context.createImageData(320, 200);
    }
    TesseloWeb.image.data.set(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
    TesseloWeb.context.putImageData(TesseloWeb.image, 0, 0);
    var page = TesseloWeb.page();
    if (page.presented) page.presented();
  },

  tesselo_web_show_pointer__deps: ['$TesseloWeb'],
  tesselo_web_show_pointer: function(visible) {
    TesseloWeb.canvas().style.cursor = visible ? 'default' : 'none';
  },

  tesselo_web_canvas_rect__deps: ['$TesseloWeb'],
  tesselo_web_canvas_rect: function(out) {
    var rect = TesseloWeb.canvas().getBoundingClientRect();
    HEAPF64[(out >> 3)] = rect.left;
    HEAPF64[(out >> 3) + 1] = rect.top;
    HEAPF64[(out >> 3) + 2] = rect.width;
    HEAPF64[(out >> 3) + 3] = rect.height;
  },

  tesselo_web_toggle_full_screen__deps: ['$TesseloWeb'],
  tesselo_web_toggle_full_screen: function() {
    var page = TesseloWeb.page();
    if (page.toggleFullScreen) page.toggleFullScreen();
  },

  tesselo_web_download_png__deps: ['$TesseloWeb'],
  tesselo_web_download_png: function(pixels, palette) {
    var page = TesseloWeb.page();
    var name = page.screenshotName();
    TesseloWeb.encodePng(HEAPU8.slice(pixels, pixels + 64000),
                         HEAPU8.slice(palette, palette + 768)).then(function(blob) {
      if (page.download) page.download(name, blob);
    }, function(e) {
      if (page.screenshotFailed) page.screenshotFailed(e);
    });
  },

  tesselo_web_title__deps: ['$TesseloWeb'],
  // A null `text` puts the tab's own title back.
  tesselo_web_title: function(text, untilEnd) {
    if (TesseloWeb.titleTimer) clearTimeout(TesseloWeb.titleTimer);
    TesseloWeb.titleTimer = 0;
    if (TesseloWeb.name === null) TesseloWeb.name = TesseloWeb.title = document.title;
    document.title = text ? TesseloWeb.name + ' - ' + UTF8ToString(text) : TesseloWeb.name;
    if (untilEnd) {
      TesseloWeb.title = document.title;
    } else {
      TesseloWeb.titleTimer = setTimeout(function() {
        TesseloWeb.titleTimer = 0;
        document.title = TesseloWeb.title;
      }, 4000);
    }
  },
});
