// A small static file server for the web build's folder (slicerun.html, .js, .wasm, .data), on
// the loopback address only. Used by ./run --web and the browser test. It sends the files
// compressed as a game portal's server does (brotli or gzip, by the request's Accept-Encoding,
// with Content-Encoding and Vary), so the page loads here as it would from there; and it isolates
// the page (COOP and COEP headers) for a fine clock.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',  // browsers compile a stream of this type while it downloads
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};
// The kinds worth compressing (a PNG already is).
const kCompressible = new Set(['.html', '.js', '.wasm', '.data']);

// The encodings sent, in the order preferred when a request accepts several equally. Brotli at
// quality 9: a fifth smaller than gzip for the wasm and data, in about a second for both (11
// would save another tenth at fifteen times the time, on every start of the server).
const kEncoders = {
  br: (body, done) => zlib.brotliCompress(body, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
  }, done),
  gzip: (body, done) => zlib.gzip(body, { level: 9 }, done),
};

// The encoding to send for an Accept-Encoding header: the accepted one (q > 0, "*" standing for
// any not named) with the highest q, ties going to the order of kEncoders; null for the file as it is.
function chooseEncoding(header) {
  const weights = new Map();
  for (const part of (header || '').split(',')) {
    const [token, ...params] = part.trim().toLowerCase().split(';');
    if (!token) continue;
    let q = 1;
    for (const param of params) {
      const [key, value] = param.trim().split('=');
      if (key === 'q') q = Number(value);
    }
    weights.set(token, Number.isFinite(q) ? q : 0);
  }
  let best = null, bestWeight = 0;
  for (const encoding of Object.keys(kEncoders)) {
    const weight = weights.has(encoding) ? weights.get(encoding) : (weights.get('*') || 0);
    if (weight > bestWeight) {
      best = encoding;
      bestWeight = weight;
    }
  }
  return best;
}

// Serves the files directly inside `folder` (no subfolders, nothing outside it) on 127.0.0.1.
// port 0 picks a free one; a busy port fails (error event). Resolves with the listening server.
// Each file's compressed forms are made once and kept until the file changes (another mtime or
// size); the files there at the start are compressed at once, so the first page load need not wait.
function serve(folder, port) {
  const cache = new Map();  // name -> { version, body: Promise<Buffer>, forms: { encoding: Promise<Buffer> } }

  // The file's bytes and, with `encoding`, their compressed form; rejects when the file cannot be read.
  function contents(name, encoding) {
    const file = path.join(folder, name);
    return fs.promises.stat(file).then((stat) => {
      if (!stat.isFile()) throw Object.assign(new Error(`${name} is not a file`), { code: 'ENOENT' });
      const version = `${stat.mtimeMs}:${stat.size}`;
      let entry = cache.get(name);
      if (!entry || entry.version !== version) {
        entry = { version, body: fs.promises.readFile(file), forms: {} };
        cache.set(name, entry);
        entry.body.catch(() => cache.get(name) === entry && cache.delete(name));
      }
      if (!encoding) return entry.body;
      if (!entry.forms[encoding]) {
        entry.forms[encoding] = entry.body.then((body) => new Promise((resolve, reject) => {
          kEncoders[encoding](body, (error, packed) => (error ? reject(error) : resolve(packed)));
        }));
      }
      return entry.forms[encoding];
    });
  }

  for (const name of fs.readdirSync(folder)) {
    if (!kCompressible.has(path.extname(name)) || name.startsWith('.')) continue;
    // Warming only: a failure here shows again, and is answered, when the file is asked for.
    for (const encoding of Object.keys(kEncoders)) contents(name, encoding).catch(() => {});
  }

  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://page').pathname).replace(/^\/+/, '') || 'slicerun.html';
    } catch (error) {
      name = '';
    }
    if (!name || name.includes('/') || name.includes('\\') || name.startsWith('.')) {
      response.writeHead(404);
      response.end();
      return;
    }
    const compressible = kCompressible.has(path.extname(name));
    const encoding = compressible ? chooseEncoding(request.headers['accept-encoding']) : null;
    contents(name, encoding).then((body) => {
      const headers = { 'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                        'Content-Length': body.length };
      // The answer depends on Accept-Encoding for every compressible file, also when sent as it is.
      if (compressible) headers.Vary = 'Accept-Encoding';
      if (encoding) headers['Content-Encoding'] = encoding;
      // Cross-origin isolation (the page loads nothing from elsewhere): the browser's clock is then
      // 5 us fine instead of 100 us, which the game's time a step (a tenth of a millisecond) needs.
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      response.writeHead(200, headers);
      response.end(body);
    }, (error) => {
      const missing = error.code === 'ENOENT' || error.code === 'EISDIR' || error.code === 'ENOTDIR';
      response.writeHead(missing ? 404 : 500, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end(missing ? '' : `Cannot send ${name}: ${error.message}\n`);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve, chooseEncoding };

// As a program: node static_server.cjs FOLDER [PORT] serves until stopped, on PORT (8080 by
// default) or, when that one is taken, on a free one.
if (require.main === module) {
  const [folder, portText] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'slicerun.html'))) {
    console.error(`No web build in ${folder || '(no folder given)'}: run scripts/web-build first`);
    process.exit(2);
  }
  const wanted = portText === undefined ? 8080 : Number(portText);
  if (!Number.isInteger(wanted) || wanted < 0 || wanted > 65535) {
    console.error(`Not a port number: ${portText}`);
    process.exit(2);
  }
  serve(folder, wanted)
    .catch((error) => {
      if (error.code !== 'EADDRINUSE') throw error;
      console.log(`Port ${wanted} is taken; using a free one`);
      return serve(folder, 0);
    })
    .then((server) => {
      const address = `http://127.0.0.1:${server.address().port}/slicerun.html`;
      console.log(`Serving the web build: open ${address}`);
      console.log(`Options go in the query, e.g. ${address}?autoplay&levels=1&seed=1 (Ctrl-C stops the server)`);
    })
    .catch((error) => {
      console.error(`Cannot serve the web build: ${error.message}`);
      process.exit(1);
    });
}
