// The server of ./run --web on a temporary folder: it picks the encoding a request accepts, sends
// compressed files that decode to the files, marks them with Content-Encoding and Vary, sends a
// changed file anew, and keeps answering 404 for what it never served.
//   node static_server_test.cjs        exit code 0 on success, 1 with the reasons on failure
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve, chooseEncoding } = require('../../web/static_server.cjs');

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

// Accept-Encoding headers as browsers and tools send them, and what the server must choose.
const kChoices = [
  [undefined, null],
  ['', null],
  ['identity', null],
  ['gzip', 'gzip'],
  ['GZip', 'gzip'],
  ['gzip, deflate, br', 'br'],
  ['br;q=0, gzip', 'gzip'],
  ['gzip;q=0.5, br;q=0.4', 'gzip'],
  ['br;q=0.8, gzip;q=0.8', 'br'],
  ['gzip;q=0', null],
  ['deflate', null],
  ['*', 'br'],
  ['br;q=0, *', 'gzip'],
  ['*;q=0', null],
  ['gzip;q=abc', null],
];

function get(port, name, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    http.get({ host: '127.0.0.1', port, path: name, headers, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const kDecoders = { gzip: zlib.gunzipSync, br: zlib.brotliDecompressSync };

// Checks one answer for `name` against the file's current bytes.
function checkAnswer(answer, name, expectedEncoding, file) {
  const what = `${name} (${expectedEncoding || 'as it is'})`;
  if (!check(answer.status === 200, `${what}: status ${answer.status}`)) return;
  check(answer.headers['content-encoding'] === (expectedEncoding || undefined),
        `${what}: Content-Encoding ${answer.headers['content-encoding']}`);
  check(answer.headers.vary === 'Accept-Encoding', `${what}: Vary ${answer.headers.vary}`);
  check(Number(answer.headers['content-length']) === answer.body.length,
        `${what}: Content-Length ${answer.headers['content-length']} for ${answer.body.length} bytes`);
  let decoded = answer.body;
  try {
    if (expectedEncoding) decoded = kDecoders[expectedEncoding](answer.body);
  } catch (error) {
    check(false, `${what}: the body does not decode as ${expectedEncoding} (${error.message})`);
    return;
  }
  check(decoded.equals(file), `${what}: the body does not decode to the file`);
  if (expectedEncoding) check(answer.body.length < file.length / 4, `${what}: ${answer.body.length} bytes for ${file.length}: not compressed`);
}

async function main() {
  for (const [header, expected] of kChoices)
    check(chooseEncoding(header) === expected, `Accept-Encoding ${JSON.stringify(header)}: chose ${chooseEncoding(header)}, not ${expected}`);

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'slicerun-server-'));
  const files = {
    'slicerun.html': Buffer.from('<!doctype html>\n' + '<p>slicerun</p>\n'.repeat(200)),
    'slicerun.js': Buffer.from('var Module = {};\n'.repeat(5000)),
    'slicerun.wasm': Buffer.alloc(200000, 0).map((_, i) => (i * 7) % 13),
    'picture.png': Buffer.alloc(4000, 1),
  };
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
  fs.mkdirSync(path.join(folder, 'inner'));
  fs.writeFileSync(path.join(folder, '.hidden.js'), 'secret');

  const server = await serve(folder, 0);
  const port = server.address().port;
  try {
    for (const name of ['slicerun.html', 'slicerun.js', 'slicerun.wasm'])
      for (const [header, encoding] of [['gzip', 'gzip'], ['gzip, deflate, br', 'br'], [undefined, null], ['br;q=0, gzip;q=0', null]])
        checkAnswer(await get(port, '/' + name, header), name, encoding, files[name]);
    checkAnswer(await get(port, '/', 'gzip'), '/', 'gzip', files['slicerun.html']);

    // Already compressed: sent as it is whatever is accepted, and without Vary.
    const png = await get(port, '/picture.png', 'gzip, br');
    check(png.status === 200 && !png.headers['content-encoding'] && !png.headers.vary && png.body.equals(files['picture.png']),
          `picture.png: status ${png.status}, Content-Encoding ${png.headers['content-encoding']}, Vary ${png.headers.vary}`);

    // A changed file is sent anew: once with another size, once with the same size and another mtime.
    const js = path.join(folder, 'slicerun.js');
    const longer = Buffer.from('var Module = { changed: true };\n'.repeat(5000));
    fs.writeFileSync(js, longer);
    checkAnswer(await get(port, '/slicerun.js', 'gzip'), 'slicerun.js after a change of size', 'gzip', longer);
    const sameSize = Buffer.from(longer.toString().replace(/true/g, 'fals'));
    const before = fs.statSync(js).mtime;
    fs.writeFileSync(js, sameSize);
    fs.utimesSync(js, before, new Date(before.getTime() + 10000));
    checkAnswer(await get(port, '/slicerun.js', 'br'), 'slicerun.js after a change of content', 'br', sameSize);

    for (const name of ['/missing.js', '/inner', '/.hidden.js', '/..%2Fslicerun.js', '/inner%2Fx.js', '/%E0%A4%A'])
      check((await get(port, name, 'gzip')).status === 404, `${name}: not answered 404`);
    fs.unlinkSync(path.join(folder, 'slicerun.wasm'));
    check((await get(port, '/slicerun.wasm', 'gzip')).status === 404, 'slicerun.wasm after its removal: not answered 404');
  } finally {
    server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().then(() => {
  if (failures.length) {
    console.error(failures.join('\n'));
    process.exit(1);
  }
  console.log('static server: all checks passed');
}, (error) => {
  console.error(error);
  process.exit(1);
});
