// Runs the Khronos glTF-Validator over glTF and GLB files and prints what it finds.
//
//   node validate_gltf.js VALIDATOR_PACKAGE_DIR FILE...
//
// One line per file ("ok" or "INVALID" with its counts), then its errors and warnings with their
// code, JSON pointer and message (the first five of each code). Exit status 1 when any file has an error or
// cannot be validated at all, 0 otherwise: warnings are listed but pass.
'use strict';

const fs = require('fs');
const path = require('path');

const [packageDir, ...files] = process.argv.slice(2);
if (!packageDir || files.length === 0) {
  console.error('usage: node validate_gltf.js VALIDATOR_PACKAGE_DIR FILE...');
  process.exit(2);
}
const validator = require(path.resolve(packageDir));

const kSeverity = ['error', 'warning', 'info', 'hint'];
const kShownPerCode = 5;

// Side-by-side buffers and images are read relative to the file that names them.
function loader(file) {
  return (uri) => new Promise((resolve, reject) => {
    const target = path.resolve(path.dirname(file), decodeURIComponent(uri));
    fs.readFile(target, (error, data) => (error ? reject(error.toString()) : resolve(new Uint8Array(data))));
  });
}

async function check(file) {
  let report;
  try {
    report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
      uri: path.basename(file),
      maxIssues: 0,
      writeTimestamp: false,
      externalResourceFunction: loader(file),
    });
  } catch (error) {
    console.log(`${file}: cannot be validated: ${String(error).split('\n')[0]}`);
    return false;
  }
  const { numErrors, numWarnings, numInfos, messages } = report.issues;
  const counts = `${numErrors} errors, ${numWarnings} warnings, ${numInfos} infos`;
  console.log(`${file}: ${numErrors === 0 ? 'ok' : 'INVALID'} (${counts})`);
  // Errors and warnings, the first few of each code (one fault often repeats for every vertex).
  const shown = new Map();
  for (const m of messages) {
    if (m.severity > 1) continue;
    const count = (shown.get(m.code) || 0) + 1;
    shown.set(m.code, count);
    if (count <= kShownPerCode) console.log(`  ${kSeverity[m.severity]} ${m.code} at ${m.pointer || '/'}: ${m.message}`);
  }
  for (const [code, count] of shown) {
    if (count > kShownPerCode) console.log(`  ... and ${count - kShownPerCode} more ${code}`);
  }
  return numErrors === 0;
}

(async () => {
  console.log(`glTF-Validator ${validator.version()}: ${files.length} files`);
  let failed = 0;
  for (const file of files) {
    if (!(await check(file))) ++failed;
  }
  console.log(failed === 0 ? 'every file is valid' : `${failed} of ${files.length} files are invalid`);
  process.exit(failed === 0 ? 0 : 1);
})();
