// The page's loader: starts the program, and puts in words what keeps it
// from starting (no WebAssembly, a file that cannot be fetched or
// compiled, a program that stops or ends before it shows a window) and
// where the program came from when the site's offline copy stood in for
// the server. The page's title stays the application's. The build writes
// this file into the page itself (Page.html.in), so that it costs no
// request; it names nothing of the page but what `page` (the window)
// gives it, so that it can be run on its own.
var QuenstrelLoader = {
  // Fetches and compiles the program while the rest of the page loads,
  // not once its script has run: a promise of what the fetch and the
  // compilation came to, or false without WebAssembly.
  compile: function(page, wasm) {
    var WebAssembly = page.WebAssembly;
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return false;
    return page.fetch(wasm, {credentials: 'same-origin'}).then(function(response) {
      if (!response.ok) return {refused: response.status + ' ' + response.statusText};
      var streams = typeof WebAssembly.compileStreaming === 'function' &&
                    /^application\/wasm\b/.test(response.headers.get('Content-Type') || '');
      var compiled = streams ? WebAssembly.compileStreaming(response)
                             : response.arrayBuffer().then(function(bytes) { return WebAssembly.compile(bytes); });
      return compiled.then(function(module) { return {module: module}; },
                           function(error) { return {broken: error}; });
    }, function(error) { return {unreachable: error}; });
  },

  // settings: name (the application's title), script and wasm (the
  // program's files), worker (the offline worker's file, or empty), code
  // (what compile gave), prerun (runs before main). Sets page.Module, the
  // runtime's settings, and adds the program's script to the page.
  start: function(page, settings) {
    var document = page.document, WebAssembly = page.WebAssembly;
    var name = settings.name, script = settings.script, wasm = settings.wasm;
    var fileOf = function(url) { return url.replace(/[?#].*/, ''); };
    var failed = false;
    function fail(heading, text) {
      if (failed) return;
      failed = true;
      var status = document.getElementById('qs-status');
      if (!status) {
        status = document.createElement('div');
        status.id = 'qs-status';
        status.className = 'qs-status';
        document.body.appendChild(status);
      }
      status.setAttribute('role', 'alert');
      status.dataset.failed = 'true';
      status.textContent = '';
      var strong = document.createElement('strong');
      strong.textContent = heading;
      var words = document.createElement('p');
      words.textContent = text;
      status.appendChild(strong);
      status.appendChild(words);
    }
    // The form replaced the words that the program is loading.
    function started() { return !document.getElementById('qs-status'); }
    function stopped(what) {
      fail(name + ' stopped', 'The program stopped ' + (started() ? '' : 'while it was starting') +
           (what ? ' (' + what + ')' : '') + '. Reload the page to start it again.');
    }
    function notFetched(file, why) {
      fail(name + ' could not be loaded', 'The program\u2019s file ' + file + ' could not be fetched (' + why +
           '). Check the connection and reload the page.');
    }
    function refused(error) {
      var file = fileOf(wasm);
      if (error instanceof WebAssembly.CompileError)
        fail(name + ' could not be loaded', 'The program\u2019s file ' + file + ' is damaged: this browser ' +
             'could not compile it (' + error.message + '). Reload the page; if this stays, the site holds ' +
             'a broken copy of the program.');
      else if (error instanceof WebAssembly.LinkError)
        fail(name + ' could not be loaded', 'The program\u2019s file ' + file + ' does not belong to ' +
             fileOf(script) + ' (' + error.message + '): the site holds parts of two builds. Reload the ' +
             'page; if this stays, the whole build must be published again.');
      else
        notFetched(file, String(error && error.message || error));
    }
    function instantiate(imports, receive) {
      settings.code.then(function(code) {
        if (code.refused) return notFetched(fileOf(wasm), 'the server answered ' + code.refused);
        if (code.unreachable) return notFetched(fileOf(wasm), String(code.unreachable.message || code.unreachable));
        if (code.broken) return refused(code.broken);
        return WebAssembly.instantiate(code.module, imports).then(function(instance) {
          try {
            receive(instance, code.module);  // runs the program's start
          } catch (e) {
            stopped(String(e && e.message || e));
          }
        }, refused);
      });
      return {};
    }
    // The site's offline copy stood in for the server (the worker marks
    // the stored page with why): the page says so, below the form.
    var stored = document.documentElement.getAttribute('data-qs-stored');
    if (stored) {
      var note = document.createElement('p');
      note.id = 'qs-stored';
      note.className = 'qs-note';
      note.setAttribute('role', 'status');
      note.textContent = name + ' runs from the copy kept on this device: the server ' + stored + '.';
      document.body.appendChild(note);
    }
    page.Module = {
      preRun: [settings.prerun],
      printErr: function(text) { page.console.error(text); },
      instantiateWasm: instantiate,
      onAbort: function(what) { stopped(what ? String(what) : ''); },
      // main is called here, not by the runtime: the runtime would end its
      // call, to a program that returns to the browser and lives on, with
      // a thrown exit that costs a millisecond of the start. A program that
      // calls exit on its own still unwinds that way: anything but 0 is a
      // stop put in words. A program that ends before it shows a window
      // (after its error box, say) has stopped too.
      noInitialRun: true,
      onRuntimeInitialized: function() {
        try {
          page.Module['_main'](0, 0);
        } catch (e) {
          if (!(e && e.name === 'ExitStatus' && e.status === 0)) throw e;
        }
        if (!started()) stopped('');
      }
    };
    if (!settings.code) {
      fail(name + ' cannot run in this browser', 'This browser does not run WebAssembly, or it has been turned ' +
           'off. Open the page in a current version of Chrome, Edge, Firefox or Safari, or turn WebAssembly ' +
           'on in the browser\u2019s settings, and reload the page.');
    } else {
      var element = document.createElement('script');
      element.src = script;
      element.async = false;
      element.onerror = function() { notFetched(fileOf(script), 'the server did not send it'); };
      document.body.appendChild(element);
    }
    var worker = settings.worker, navigator = page.navigator;
    // The offline copy is made once the form is shown and the page is
    // idle: storing the site takes nothing from the first frame.
    if (worker && navigator && 'serviceWorker' in navigator)
      document.addEventListener('qs-shown', function() {
        var register = function() {
          navigator.serviceWorker.register(worker).catch(function(error) {
            page.console.warn(name + ' will not work offline:', error);
          });
        };
        if (page.requestIdleCallback) page.requestIdleCallback(register, {timeout: 2000});
        else page.setTimeout(register, 500);
      }, {once: true});
    return {fail: fail};
  },
};
