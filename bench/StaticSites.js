// Static sites on 127.0.0.1, each a table of address path -> file, served
// with no-store: every load is a first visit (no HTTP cache, no code cache).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.ico': 'image/x-icon', '.bmp': 'image/bmp', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

function serveFiles(files) {
  const bodies = new Map();
  for (const [name, file] of Object.entries(files)) bodies.set(name, fs.readFileSync(file));
  const server = http.createServer((request, response) => {
    let name = new URL(request.url, 'http://localhost').pathname;
    if (name === '/') name = '/index.html';
    const body = bodies.get(name);
    if (!body || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      return response.end('Not found\n');
    }
    response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream',
                             'Content-Length': body.length, 'Cache-Control': 'no-store'});
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () =>
    resolve({server, address: `http://127.0.0.1:${server.address().port}/`})));
}

module.exports = {serveFiles};
