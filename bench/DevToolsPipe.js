// Headless Chromium driven over the DevTools protocol on a pipe (fd 3 to
// the browser, fd 4 from it, each message ended by a NUL byte): no port,
// nothing from npm.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

function launchChromium(extraFlags = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quenstrel-bench-chromium-'));
  const browser = spawn('chromium', [
    '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--remote-debugging-pipe', '--window-size=1024,768',
    `--user-data-dir=${profile}`, ...extraFlags, 'about:blank'],
    {stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe']});
  let nextId = 0, received = '';
  const pending = new Map();
  const listeners = new Map();  // method -> [callback(params, sessionId)]
  browser.stdio[4].on('data', chunk => {
    received += chunk.toString();
    for (let end; (end = received.indexOf('\0')) >= 0; received = received.slice(end + 1)) {
      const message = JSON.parse(received.slice(0, end));
      if (message.method) {
        for (const listener of listeners.get(message.method) || []) listener(message.params, message.sessionId);
        continue;
      }
      const reply = pending.get(message.id);
      if (!reply) continue;
      pending.delete(message.id);
      message.error ? reply.reject(new Error(`${reply.method}: ${JSON.stringify(message.error)}`))
                    : reply.resolve(message.result);
    }
  });
  const exited = new Promise(resolve => browser.on('exit', resolve));
  exited.then(() => {
    for (const reply of pending.values()) reply.reject(new Error('Chromium exited'));
    pending.clear();
  });

  function send(method, params = {}, sessionId) {
    return new Promise((resolve, reject) => {
      const id = ++nextId;
      pending.set(id, {resolve, reject, method});
      browser.stdio[3].write(JSON.stringify({id, method, params, sessionId}) + '\0');
    });
  }
  function on(method, callback) {
    if (!listeners.has(method)) listeners.set(method, []);
    listeners.get(method).push(callback);
  }
  function off(method, callback) {
    listeners.set(method, (listeners.get(method) || []).filter(other => other !== callback));
  }
  // Closes the browser the way it closes itself, so its helpers are gone
  // before its profile is removed; a browser that does not close is killed.
  async function close() {
    send('Browser.close').catch(() => {});
    const timer = setTimeout(() => browser.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(timer);
    try {
      fs.rmSync(profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});
    } catch (e) {
      console.error(`Left Chromium's profile behind: ${e.message}`);
    }
  }
  // An alert would stop the page for good: answer it, and say so.
  on('Page.javascriptDialogOpening', (params, sessionId) => {
    console.error(`The page says: ${params.message}`);
    send('Page.handleJavaScriptDialog', {accept: true}, sessionId).catch(() => {});
  });
  return {pid: browser.pid, send, on, off, close};
}

module.exports = {launchChromium};
