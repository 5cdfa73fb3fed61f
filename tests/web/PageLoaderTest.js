// The page's loader (toolkit/backend/web/PageLoader.js) on its own, under
// node, in a page made of the least it needs: what it says for each way a
// start fails, that it says nothing when the program shows its window,
// where the program came from when the offline copy served, and when it
// registers the offline worker.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const loaderFile = path.join(__dirname, '../../toolkit/backend/web/PageLoader.js');
const QuenstrelLoader = vm.runInNewContext(fs.readFileSync(loaderFile, 'utf8') + '\nQuenstrelLoader;', {});

class FakeElement {
  constructor(tagName) {
    this.tagName = tagName;
    this.children = [];
    this.parent = null;
    this.attributes = {};
    this.dataset = {};
    this.listeners = {};
    this.ownText = '';
  }
  get id() { return this.attributes.id || ''; }
  set id(value) { this.attributes.id = value; }
  get textContent() { return this.ownText + this.children.map(child => child.textContent).join(' '); }
  set textContent(text) {
    this.ownText = text;
    this.children = [];
  }
  setAttribute(name, value) { this.attributes[name] = String(value); }
  getAttribute(name) { return name in this.attributes ? this.attributes[name] : null; }
  appendChild(child) {
    child.parent = this;
    this.children.push(child);
    return child;
  }
  remove() {
    if (this.parent) this.parent.children = this.parent.children.filter(child => child !== this);
    this.parent = null;
  }
  addEventListener(type, listener) { (this.listeners[type] = this.listeners[type] || []).push(listener); }
  dispatch(type) { for (const listener of this.listeners[type] || []) listener({type}); }
  find(id) {
    if (this.id === id) return this;
    for (const child of this.children) {
      const found = child.find(id);
      if (found) return found;
    }
    return null;
  }
}

class CompileError extends Error {}
class LinkError extends Error {}

// A page with the words that the program loads, and what its browser does.
function fakePage({webAssembly = true, wasm = {ok: true}, instantiate = () => Promise.resolve({}),
                   stored = null, serviceWorker = true} = {}) {
  const documentElement = new FakeElement('html');
  if (stored) documentElement.setAttribute('data-qs-stored', stored);
  const body = documentElement.appendChild(new FakeElement('body'));
  const status = body.appendChild(new FakeElement('div'));
  status.id = 'qs-status';
  status.setAttribute('role', 'status');
  status.textContent = 'Loading Quenstrel\u2026';
  const document = {
    documentElement, body,
    getElementById: id => documentElement.find(id),
    createElement: tagName => new FakeElement(tagName),
    addEventListener: (type, listener) => documentElement.addEventListener(type, listener),
  };
  const registered = [];
  const page = {
    document,
    console: {error() {}, warn() {}},
    setTimeout: (f) => f(),
    navigator: serviceWorker ? {serviceWorker: {register: file => {
      registered.push(file);
      return Promise.resolve();
    }}} : {},
    registered,
    fetch: () => Promise.resolve({
      ok: wasm.ok, status: wasm.status, statusText: wasm.statusText,
      headers: {get: () => 'application/wasm'},
      arrayBuffer: () => Promise.resolve(new ArrayBuffer(8)),
    }),
  };
  if (webAssembly)
    page.WebAssembly = {
      CompileError, LinkError, instantiate,
      compileStreaming: () => (wasm.broken ? Promise.reject(wasm.broken) : Promise.resolve({module: true})),
      compile: () => Promise.resolve({module: true}),
    };
  return page;
}

const settings = page => ({name: 'Quenstrel', script: 'Quenstrel.js?v=1', wasm: 'Quenstrel.wasm?v=1',
                           worker: 'service-worker.js', code: QuenstrelLoader.compile(page, 'Quenstrel.wasm?v=1'),
                           prerun() {}});

const statusOf = page => page.document.getElementById('qs-status');
const scriptOf = page => page.document.body.children.find(child => child.tagName === 'script');

// The runtime's part: it asks the loader for the module, then starts.
async function runtimeStarts(page) {
  let received = false;
  page.Module.instantiateWasm({}, () => { received = true; });
  for (let i = 0; i < 10; ++i) await new Promise(resolve => setImmediate(resolve));
  return received;
}

test('no WebAssembly: cannot run in this browser, and no script is loaded', () => {
  const page = fakePage({webAssembly: false});
  QuenstrelLoader.start(page, settings(page));
  assert.match(statusOf(page).textContent, /Quenstrel cannot run in this browser/);
  assert.equal(statusOf(page).getAttribute('role'), 'alert');
  assert.equal(scriptOf(page), undefined);
});

const failures = [
  {name: 'the wasm refused', wasm: {ok: false, status: 404, statusText: 'Not Found'},
   says: /Quenstrel\.wasm could not be fetched \(the server answered 404 Not Found\)/},
  {name: 'the wasm damaged', wasm: {ok: true, broken: new CompileError('bad magic')},
   says: /Quenstrel\.wasm is damaged: this browser could not compile it \(bad magic\)/},
  {name: 'the wasm of another build', instantiate: () => Promise.reject(new LinkError('import missing')),
   says: /does not belong to Quenstrel\.js \(import missing\): the site holds parts of two builds/},
];
for (const failure of failures)
  test(`${failure.name}: says so in words`, async () => {
    const page = fakePage(failure);
    QuenstrelLoader.start(page, settings(page));
    assert.equal(await runtimeStarts(page), false);
    assert.match(statusOf(page).textContent, failure.says);
    assert.match(statusOf(page).textContent, /eload the page/);
    assert.equal(statusOf(page).dataset.failed, 'true');
  });

test('the script not sent: could not be fetched', () => {
  const page = fakePage();
  QuenstrelLoader.start(page, settings(page));
  assert.equal(scriptOf(page).src, 'Quenstrel.js?v=1');
  scriptOf(page).onerror();
  assert.match(statusOf(page).textContent, /Quenstrel\.js could not be fetched \(the server did not send it\)/);
});

// How main ends: by returning, by exit(0) or exit(3), with or without a window shown.
const ends = [
  {name: 'returns after showing its window', shows: true, main: () => 0, stopped: false},
  {name: 'returns without a window (after its error box)', shows: false, main: () => 0, stopped: true},
  {name: 'calls exit(0) without a window', shows: false,
   main: () => { throw {name: 'ExitStatus', status: 0}; }, stopped: true},
];
for (const end of ends)
  test(`a program that ${end.name}: ${end.stopped ? 'stopped' : 'no words'}`, async () => {
    const page = fakePage();
    QuenstrelLoader.start(page, settings(page));
    assert.equal(await runtimeStarts(page), true);
    page.Module._main = () => {
      if (end.shows) statusOf(page).remove();
      return end.main();
    };
    page.Module.onRuntimeInitialized();
    if (end.stopped) {
      assert.match(statusOf(page).textContent, /Quenstrel stopped.*The program stopped while it was starting\./s);
      assert.equal(statusOf(page).getAttribute('role'), 'alert');
    } else {
      assert.equal(statusOf(page), null);
    }
  });

test('a program that calls exit(3) while it starts: the exit goes on to the runtime', () => {
  const page = fakePage();
  QuenstrelLoader.start(page, settings(page));
  page.Module._main = () => { throw {name: 'ExitStatus', status: 3}; };
  assert.throws(() => page.Module.onRuntimeInitialized(), error => error.status === 3);
});

test('an abort while starting: stopped, with what stopped it', () => {
  const page = fakePage();
  QuenstrelLoader.start(page, settings(page));
  page.Module.onAbort('unreachable');
  assert.match(statusOf(page).textContent, /The program stopped while it was starting \(unreachable\)\./);
});

test('the stored copy stood in for the server: the page says why', () => {
  const page = fakePage({stored: 'answered 503 Service Unavailable'});
  QuenstrelLoader.start(page, settings(page));
  const note = page.document.getElementById('qs-stored');
  assert.equal(note.textContent,
               'Quenstrel runs from the copy kept on this device: the server answered 503 Service Unavailable.');
  assert.equal(note.getAttribute('role'), 'status');
});

test('a page from the server says nothing of a stored copy', () => {
  const page = fakePage();
  QuenstrelLoader.start(page, settings(page));
  assert.equal(page.document.getElementById('qs-stored'), null);
});

test('the offline worker is registered once the form is shown, not before', async () => {
  const page = fakePage();
  QuenstrelLoader.start(page, settings(page));
  assert.deepEqual(page.registered, []);
  page.document.documentElement.dispatch('qs-shown');
  assert.deepEqual(page.registered, ['service-worker.js']);
});
