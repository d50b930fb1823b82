// A small static server for the web build on 127.0.0.1, gzip-compressing
// its answers as a production server would, so that what the browser
// downloads from it is what a player would. Used by the browser tests, the first-frame
// benchmark and scripts/serve-web.sh.
//
// usage: node tests/web/static-server.js DIR [PORT]   (PORT 0 or none: any free one)
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ogg': 'audio/ogg',
};

// The file a request names, or null when it names none inside the folder:
// the path is decoded and normalised before it is checked, so neither "..",
// its encoded form nor an absolute path reaches out of the folder.
function fileFor(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  if (name.includes('\0')) return null;
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  return file.startsWith(root + path.sep) ? file : null;
}

// Starts serving root; resolves to { url, close }.
function serve(root, port = 0) {
  root = path.resolve(root);
  const compressed = new Map();
  const server = http.createServer((request, response) => {
    const file = fileFor(root, request.url);
    let body;
    try {
      if (!file || request.method !== 'GET') throw new Error('not served');
      body = fs.readFileSync(file);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      const stat = fs.statSync(file);
      const key = `${file}:${stat.mtimeMs}:${stat.size}`;
      if (!compressed.has(key)) compressed.set(key, zlib.gzipSync(body, { level: 6 }));
      body = compressed.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const [dir, port] = process.argv.slice(2);
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    console.error('usage: node tests/web/static-server.js DIR [PORT]  (DIR holding index.html)');
    process.exit(2);
  }
  serve(dir, Number(port || 0)).then(({ url }) => {
    console.log(`Serving ${path.resolve(dir)} at ${url} (Ctrl+C stops)`);
  });
}
