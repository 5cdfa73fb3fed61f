// Serves a static folder on 127.0.0.1 (the browser program's site):
//   node tools/serve_site.js FOLDER [PORT] [--open]
// prints the address once it listens; port 0 or none picks a free one.
// --open also opens the address in the desktop's browser, where there is one.
// Only files inside the folder are served, GET and HEAD only. Every request
// gets a status that says what happened (400 a path no file can have, 404
// missing or outside the folder, 403 unreadable, 503 out of descriptors,
// 500 anything else), and the file
// is opened before the status goes out, so a failed open never follows a
// 200. A download the client abandons closes its file at once.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const {pipeline} = require('stream');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.ico': 'image/x-icon', '.png': 'image/png', '.css': 'text/css',
  '.webmanifest': 'application/manifest+json',
};

// The status for a file that cannot be found or opened.
function statusFor(error) {
  switch (error.code) {
    case 'ENOENT': case 'ENOTDIR': case 'ELOOP': case 'ENAMETOOLONG': return 404;
    case 'EACCES': case 'EPERM': return 403;
    case 'EMFILE': case 'ENFILE': return 503;
    default: return 500;
  }
}

function answer(response, status, headers = {}) {
  const text = `${http.STATUS_CODES[status]}\n`;
  response.writeHead(status, {'Content-Type': 'text/plain', 'Content-Length': Buffer.byteLength(text), ...headers});
  response.end(text);
}

// A path that no file can have: a NUL byte in it.
class BadPath extends Error {}

// The file a request names, inside root; null if it names none there.
async function fileInside(root, url) {
  let name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  if (name.includes('\0')) throw new BadPath('a NUL byte in the path');
  if (name.endsWith('/')) name += 'index.html';
  const real = await fs.promises.realpath(path.resolve(root, '.' + name));
  return real === root || real.startsWith(root + path.sep) ? real : null;
}

async function answerFile(root, request, response) {
  let file;
  try {
    file = await fileInside(root, request.url);
  } catch (error) {
    return answer(response, error instanceof URIError || error instanceof BadPath ? 400 : statusFor(error));
  }
  if (!file) return answer(response, 404);
  let handle;
  try {
    // Non-blocking, so that a FIFO's open does not wait for a writer.
    handle = await fs.promises.open(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  } catch (error) {
    return answer(response, statusFor(error));
  }
  let size;
  try {
    const stats = await handle.stat();
    if (!stats.isFile()) {
      await handle.close();
      return answer(response, 404);
    }
    size = stats.size;
  } catch (error) {
    await handle.close().catch(() => {});
    return answer(response, statusFor(error));
  }
  response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                           'Content-Length': size, 'Cache-Control': 'no-cache'});
  if (request.method === 'HEAD') {
    await handle.close().catch(() => {});
    return response.end();
  }
  // pipeline destroys the file's stream, closing the file, when the
  // response ends early (the client went away) or the read fails (the
  // response is cut short, which the client sees against Content-Length).
  pipeline(fs.createReadStream(null, {fd: handle}), response, () => {});
}

// onListening(server, address) once it listens; onFailure(message) if it
// cannot (the port is taken, say).
function serve(folder, port, onListening, onFailure = message => { throw new Error(message); }) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405, {Allow: 'GET, HEAD'});
    answerFile(root, request, response).catch(error => {
      console.error(`serve_site: ${request.url}: ${error.message}`);
      if (!response.headersSent) answer(response, 500);
      else response.destroy();
    });
  });
  let listening = false;
  server.on('error', error => {
    // Before listening (the port is taken) there is nothing to serve;
    // after, a failed accept (out of descriptors) costs one connection.
    if (!listening) return onFailure(listenFailure(error, port));
    console.error(`serve_site: ${error.message}`);
  });
  server.listen(port, '127.0.0.1', () => {
    listening = true;
    onListening(server, `http://127.0.0.1:${server.address().port}/`);
  });
  return server;
}

function listenFailure(error, port) {
  switch (error.code) {
    case 'EADDRINUSE': return `port ${port} on 127.0.0.1 is in use: stop what serves there, or give another port (0 picks a free one)`;
    case 'EACCES': return `port ${port} needs privileges: give a port above 1023 (0 picks a free one)`;
    default: return `cannot listen on 127.0.0.1 port ${port}: ${error.message}`;
  }
}

module.exports = {serve};

const usage = 'usage: serve_site.js FOLDER [PORT] [--open]';

// The folder, port and --open of a command line, or why they are wrong.
function parseArguments(args) {
  const options = {open: false, port: 0};
  const rest = [];
  for (const arg of args) {
    if (arg === '--open') options.open = true;
    else if (arg.startsWith('-') && arg !== '-') return {error: `unknown option ${arg}`};
    else rest.push(arg);
  }
  if (rest.length < 1 || rest.length > 2) return {error: rest.length ? 'too many arguments' : 'no folder given'};
  options.folder = rest[0];
  if (rest.length === 2) {
    if (!/^\d{1,5}$/.test(rest[1]) || Number(rest[1]) > 65535)
      return {error: `the port must be a number from 0 to 65535, not ${rest[1]}`};
    options.port = Number(rest[1]);
  }
  return options;
}

function fail(message, code) {
  console.error(`serve_site: ${message}`);
  process.exit(code);
}

if (require.main === module) {
  const options = parseArguments(process.argv.slice(2));
  if (options.error) fail(`${options.error}\n${usage}`, 2);
  let isFolder = false;
  try {
    isFolder = fs.statSync(options.folder).isDirectory();
  } catch (error) {
    fail(`cannot serve ${options.folder}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`, 1);
  }
  if (!isFolder) fail(`cannot serve ${options.folder}: not a folder`, 1);
  serve(options.folder, options.port, (server, address) => {
    console.log(`Serving ${options.folder} at ${address} (Ctrl-C stops)`);
    if (options.open && process.env.DISPLAY) {
      // xdg-open picks the desktop's browser; without one the address above is all there is.
      const opener = require('child_process').spawn('xdg-open', [address], {stdio: 'ignore', detached: true});
      opener.on('error', () => {});
      opener.unref();
    }
  }, message => fail(message, 1));
}
