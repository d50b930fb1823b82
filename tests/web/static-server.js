// A small static server for the web build on 127.0.0.1, answering as the
// site's production server does: a file's .br or .gz sibling when the
// browser takes that encoding (else, for a folder without siblings such as
// build-web/, gzip made on the fly), hashed names (NAME.<16 hex>.EXT) kept
// by browsers for good and every other file revalidated by its ETag, with
// the ranking server's security headers and Content-Security-Policy
// (web/content-security-policy.json), so every test plays under it. So
// what the browser downloads from it is what a player would. Used by the
// browser tests, the first-frame benchmarks and scripts/serve-web.sh.
//
// usage: node tests/web/static-server.js DIR [PORT]   (PORT 0 or none: any free one)
'use strict';
const crypto = require('node:crypto');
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
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ogg': 'audio/ogg',
  '.wav': 'audio/wav',
};
// The pictures are compressed already (the rendered tracks still lose some
// 7 % to brotli).
const incompressible = new Set(['.png']);
const hashedName = /\.[0-9a-f]{16}\.[^./]+$/;
// The siblings a server may send in a file's place, the better first.
const siblings = [
  { encoding: 'br', suffix: '.br' },
  { encoding: 'gzip', suffix: '.gz' },
];

const policyDirectives = JSON.parse(fs.readFileSync(
  path.join(__dirname, '..', '..', 'web', 'content-security-policy.json'), 'utf8')).directives;
// The tests' ranking servers listen on other loopback ports, which the
// page's connections must reach (the ranking server's site has its API at
// its own origin).
const testRankingServers = ['http://127.0.0.1:*'];

// 'sha256-…' of each inline <tag> element of a page (a <script> with a src
// is not inline), as the ranking server's site computes them.
function inlineHashes(page, tag) {
  const elements = page.matchAll(new RegExp(`<${tag}(?:>| ([^>]*)>)([\\s\\S]*?)</${tag}>`, 'g'));
  return [...elements].filter(([, attributes = '']) => !attributes.includes('src='))
    .map(([, , text]) => `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`);
}

// The Content-Security-Policy of a file (a page's with its inline hashes),
// its connections allowed to these origins besides its own.
function contentSecurityPolicy(page = '', connectTo = []) {
  const hashes = { '{inline-scripts}': inlineHashes(page, 'script'), '{inline-styles}': inlineHashes(page, 'style') };
  return policyDirectives.map((directive) => [...directive.split(' '), ...(directive.startsWith('connect-src ') ? connectTo : [])]
    .flatMap((word) => (word in hashes ? hashes[word] : [word])).join(' ')).join('; ');
}

// The policy this server sends with a page (or, without one, any file).
function servedPolicy(page) {
  return contentSecurityPolicy(page, testRankingServers);
}

// The headers every answer carries, as the ranking server's site sends them.
function securityHeaders(page) {
  return {
    'X-Content-Type-Options': 'nosniff',
    'Referrer-Policy': 'no-referrer',
    'Content-Security-Policy': servedPolicy(page),
  };
}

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

// The encodings an Accept-Encoding header takes (those not refused by q=0).
function acceptedEncodings(header = '') {
  const taken = new Set();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const refused = parameters.some((parameter) => /^\s*q=0(\.0*)?\s*$/.test(parameter));
    if (name && !refused) taken.add(name);
  }
  return taken;
}

// What to send for a file: its body (original, sibling or gzipped here),
// the encoding and an ETag of that body. Made bodies and digests are kept
// per file version (path, time and size).
function answerFor(file, acceptEncoding, made) {
  const stat = fs.statSync(file);
  if (!stat.isFile()) throw new Error('not a file');
  const key = `${file}:${stat.mtimeMs}:${stat.size}`;
  if (made.has(key)) return made.get(key)(acceptEncoding);
  const compressible = !incompressible.has(path.extname(file));
  const present = siblings.filter(({ suffix }) => compressible && fs.existsSync(file + suffix));
  const bodies = new Map();
  const body = (encoding) => {
    if (!bodies.has(encoding)) {
      const original = fs.readFileSync(file);
      const sibling = siblings.find((candidate) => candidate.encoding === encoding);
      const data = encoding === 'identity' ? original
        : present.includes(sibling) ? fs.readFileSync(file + sibling.suffix)
          : zlib.gzipSync(original, { level: 6 });
      const tag = crypto.createHash('sha256').update(data).digest('hex').slice(0, 20);
      bodies.set(encoding, { data, etag: `"${tag}"` });
    }
    return bodies.get(encoding);
  };
  const choose = (header) => {
    const taken = acceptedEncodings(header);
    const offered = present.length > 0 ? present.map(({ encoding }) => encoding)
      : compressible ? ['gzip'] : [];
    const encoding = offered.find((candidate) => taken.has(candidate)) || 'identity';
    return { encoding, compressible, ...body(encoding) };
  };
  made.set(key, choose);
  return choose(acceptEncoding);
}

// Starts serving root; resolves to { url, close, served }, served being the
// list of answers so far ({ path, status, encoding, bytes } with the bytes
// of the body on the wire).
function serve(root, port = 0) {
  root = path.resolve(root);
  const made = new Map();
  const served = [];
  const server = http.createServer((request, response) => {
    const file = fileFor(root, request.url);
    const pathname = new URL(request.url, 'http://127.0.0.1').pathname;
    let answer;
    try {
      if (!file || (request.method !== 'GET' && request.method !== 'HEAD')) throw new Error('not served');
      answer = answerFor(file, request.headers['accept-encoding'], made);
    } catch {
      served.push({ path: pathname, status: 404, encoding: 'identity', bytes: 0 });
      response.writeHead(404, { 'Content-Type': 'text/plain', ...securityHeaders() }).end('not found\n');
      return;
    }
    const page = path.extname(file) === '.html' ? fs.readFileSync(file, 'utf8') : '';
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': hashedName.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: answer.etag,
      ...securityHeaders(page),
    };
    if (answer.compressible) headers.Vary = 'Accept-Encoding';
    if (answer.encoding !== 'identity') headers['Content-Encoding'] = answer.encoding;
    const unchanged = (request.headers['if-none-match'] || '').split(',').map((tag) => tag.trim())
      .includes(answer.etag);
    const status = unchanged ? 304 : 200;
    const body = unchanged || request.method === 'HEAD' ? null : answer.data;
    if (!unchanged) headers['Content-Length'] = answer.data.length;
    served.push({ path: pathname, status, encoding: answer.encoding, bytes: body ? body.length : 0 });
    response.writeHead(status, headers);
    response.end(body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        served,
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}

// The files a site folder's service worker must keep: every file but the
// worker itself and the compressed siblings, as sorted URL paths.
function siteFiles(dir) {
  return fs.readdirSync(dir, { recursive: true })
    .filter((name) => fs.statSync(path.join(dir, name)).isFile())
    .filter((name) => !/\.(br|gz)$/.test(name) && name !== 'sw.js')
    .map((name) => `/${name.split(path.sep).join('/')}`)
    .sort();
}

module.exports = { serve, siteFiles, contentSecurityPolicy, servedPolicy };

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
