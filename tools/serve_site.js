// Serves a static folder on 127.0.0.1 (the browser program's site):
//   node tools/serve_site.js FOLDER [PORT] [--open]
// prints the address once it listens; port 0 or none picks a free one.
// --open also opens the address in the desktop's browser, where there is one.
// Only files inside the folder are served, GET and HEAD only.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.ico': 'image/x-icon', '.png': 'image/png', '.css': 'text/css',
  '.webmanifest': 'application/manifest+json',
};

function serve(folder, port, onListening) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'});
      return response.end();
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (e) {
      response.writeHead(400);
      return response.end();
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(root, '.' + name);
    let real;
    try {
      real = fs.realpathSync(file);
    } catch (e) {
      real = null;
    }
    if (!real || (real !== root && !real.startsWith(root + path.sep)) || !fs.statSync(real).isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      return response.end('Not found\n');
    }
    response.writeHead(200, {'Content-Type': types[path.extname(real)] || 'application/octet-stream',
                             'Cache-Control': 'no-cache'});
    if (request.method === 'HEAD') return response.end();
    fs.createReadStream(real).pipe(response);
  });
  server.listen(port, '127.0.0.1', () => onListening(server, `http://127.0.0.1:${server.address().port}/`));
  return server;
}

module.exports = {serve};

if (require.main === module) {
  const [folder, port, open] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: serve_site.js FOLDER [PORT] [--open]');
    process.exit(2);
  }
  serve(folder, Number(port || 0), (server, address) => {
    console.log(`Serving ${folder} at ${address} (Ctrl-C stops)`);
    if (open === '--open' && process.env.DISPLAY) {
      // xdg-open picks the desktop's browser; without one the address above is all there is.
      const opener = require('child_process').spawn('xdg-open', [address], {stdio: 'ignore', detached: true});
      opener.on('error', () => {});
      opener.unref();
    }
  });
}
