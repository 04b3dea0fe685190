// A small static file server for the web build's folder (slicerun.html, .js, .wasm, .data), on
// the loopback address only. Used by ./run --web and the browser test.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',  // browsers compile a stream of this type while it downloads
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Serves the files directly inside `folder` (no subfolders, nothing outside it) on 127.0.0.1.
// port 0 picks a free one; a busy port fails (error event). Resolves with the listening server.
function serve(folder, port) {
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
    fs.readFile(path.join(folder, name), (error, body) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      response.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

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
