// Plays the web build in a headless Chromium: serves the page on 127.0.0.1, opens it with
// "?autoplay&levels=1&seed=1", waits for the report line on the console, checks a screenshot
// taken while the level runs (the track and the HUD must show), reloads the page and checks that
// the stored level came back from IndexedDB, then plays a level of ball sorting (sounds from its
// start: the browser's audio path). Any error in the page fails. Also checks that the whole
// download stays within 5 MB compressed.
//
//   node browser_test.cjs PAGE_DIR CHROMIUM OUT_DIR [DESKTOP_REPORT]
// PAGE_DIR holds slicerun.html/.js/.wasm/.data; OUT_DIR receives the screenshots, the console
// log and the browser profile. DESKTOP_REPORT: the desktop game's report of the same level, whose
// cuts the browser must match in kind (a desktop run that cuts means the browser run must cut).
// Needs puppeteer-core on NODE_PATH. Exit code 0 on success, 1 with the reasons on failure.
'use strict';
const fs = require('fs');
const zlib = require('zlib');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { decodePng } = require('./png_pixels.cjs');
const { serve } = require('../../web/static_server.cjs');

const [pageDir, chromium, outDir, desktopReportFile] = process.argv.slice(2);
if (!pageDir || !chromium || !outDir) {
  console.error('usage: node browser_test.cjs PAGE_DIR CHROMIUM OUT_DIR [DESKTOP_REPORT]');
  process.exit(2);
}
const kLevelSeconds = 240;  // a level is about 30 s of play; software WebGL may run it slower
const kReportPrefix = 'slicerun-report ';
// The cap playable-ad networks put on a whole download, compressed as a server sends it.
const kDownloadBytes = 5 * 1000 * 1000;
const kDownloadFiles = ['slicerun.html', 'slicerun.js', 'slicerun.wasm', 'slicerun.data'];
const kReportKeys = ['mode', 'level', 'won', 'remark', 'score', 'multiplier', 'final', 'total', 'pieces_built',
  'pieces_lost', 'leg_pieces', 'cuts', 'figure', 'frames', 'sim_seconds', 'cpu_ms_p50', 'cpu_ms_p99', 'cpu_ms_max',
  'pieces_alive_max', 'balls_total', 'balls_sorted'];

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}

// What a screenshot of a running level must show, by pixel statistics: the light track in the
// lower middle of the screen, and the HUD at the top (white title text, grey buttons) over a
// picture that is not one flat colour.
function checkScreenshot(file) {
  const { width, height, rgba } = decodePng(fs.readFileSync(file));
  const region = (x0, y0, x1, y1, test) => {
    let hits = 0, total = 0;
    for (let y = Math.floor(y0 * height); y < Math.floor(y1 * height); ++y)
      for (let x = Math.floor(x0 * width); x < Math.floor(x1 * width); ++x) {
        const i = (y * width + x) * 4;
        total++;
        if (test(rgba[i], rgba[i + 1], rgba[i + 2])) hits++;
      }
    return hits / total;
  };
  const track = (r, g, b) => Math.min(r, g, b) > 170 && Math.max(r, g, b) - Math.min(r, g, b) < 40;
  const white = (r, g, b) => Math.min(r, g, b) > 240;
  const button = (r, g, b) => Math.max(r, g, b) < 150 && Math.min(r, g, b) > 60 && Math.max(r, g, b) - Math.min(r, g, b) < 25;
  const colours = new Set();
  for (let i = 0; i < rgba.length; i += 4) colours.add((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
  const trackShare = region(0.3, 0.75, 0.7, 0.95, track);
  const titleShare = region(0.25, 0.02, 0.75, 0.12, white);
  const buttonShare = region(0, 0, 1, 0.15, button);
  const stats = { width, height, colours: colours.size, trackShare, titleShare, buttonShare };
  check(height > width, `the screenshot is not portrait (${width} x ${height})`);
  check(colours.size >= 30, `the screenshot has only ${colours.size} colours: no scene drawn`);
  check(trackShare > 0.5, `the track does not show in the lower middle (${(trackShare * 100).toFixed(1)} % track-coloured)`);
  check(titleShare > 0.02 && titleShare < 0.6, `no HUD title at the top (${(titleShare * 100).toFixed(1)} % white)`);
  check(buttonShare > 0.01, `no HUD buttons at the top (${(buttonShare * 100).toFixed(1)} % button grey)`);
  return stats;
}

async function playOneLevel(page, url, log, screenshot, mode = 'runner') {
  const started = Date.now();
  const stamp = (what) => console.log(`  ${((Date.now() - started) / 1000).toFixed(1)} s: ${what}`);
  let report = null, exitCode = null;
  const done = new Promise((resolve) => {
    page.on('console', (message) => {
      const text = message.text();
      log.push(`${message.type()} ${text}`);
      if (text.startsWith(kReportPrefix) && !report) report = text.slice(kReportPrefix.length);
      const exited = /^slicerun exited with code (\d+)/.exec(text);
      if (exited) {
        exitCode = Number(exited[1]);
        resolve();
      }
    });
  });
  // An error that escapes into the page stops the game: fail at once rather than wait.
  let pageError = null;
  const failed = new Promise((resolve) => {
    page.on('pageerror', (error) => {
      log.push(`pageerror ${error.message}`);
      if (!pageError) pageError = error.message;
      resolve('page error');
    });
  });
  await page.goto(url, { waitUntil: 'load' });
  stamp('loaded');
  if (screenshot) {
    // Once the game runs (the loading text is gone), a few seconds into the level.
    await page.waitForFunction(() => document.getElementById('status').textContent === '', { timeout: 60000 });
    await new Promise((resolve) => setTimeout(resolve, 5000));
    await page.screenshot({ path: screenshot });
  }
  let timer;
  const timeout = new Promise((resolve) => { timer = setTimeout(resolve, kLevelSeconds * 1000, 'timeout'); });
  const outcome = await Promise.race([done, timeout, failed]);
  clearTimeout(timer);
  if (pageError !== null) {
    check(false, `${url}: error in the page: ${pageError}`);
    return null;
  }
  if (outcome === 'timeout') {
    check(false, `${url}: the game did not end within ${kLevelSeconds} s`);
    return null;
  }
  stamp('game ended');
  check(exitCode === 0, `${url}: the game exited with code ${exitCode}`);
  // Everything the game saved must be in IndexedDB before the page goes away.
  await page.evaluate(() => window.slicerunSaveDataStored());
  stamp('save data stored');
  page.removeAllListeners('console');
  page.removeAllListeners('pageerror');
  if (!check(report !== null, `${url}: no "${kReportPrefix}" line on the console`)) return null;
  let line;
  try {
    line = JSON.parse(report);
  } catch (error) {
    check(false, `${url}: the report line is no JSON object (${error.message}): ${report}`);
    return null;
  }
  for (const key of kReportKeys) check(key in line, `${url}: the report has no "${key}"`);
  check(line.mode === mode, `${url}: mode ${JSON.stringify(line.mode)}, expected "${mode}"`);
  check(typeof line.won === 'boolean', `${url}: "won" is ${JSON.stringify(line.won)}, not true or false`);
  check(Number.isInteger(line.level) && line.level >= 1, `${url}: "level" is ${JSON.stringify(line.level)}`);
  if (mode === 'runner') check(Number.isInteger(line.cuts) && line.cuts >= 0, `${url}: "cuts" is ${JSON.stringify(line.cuts)}`);
  check(Number.isInteger(line.frames) && line.frames > 0, `${url}: "frames" is ${JSON.stringify(line.frames)}`);
  return line;
}

function checkDownloadSize() {
  const sizes = {};
  let total = 0;
  for (const name of kDownloadFiles) {
    sizes[name] = zlib.gzipSync(fs.readFileSync(path.join(pageDir, name)), { level: 9 }).length;
    total += sizes[name];
  }
  console.log('download, gzip -9 bytes', JSON.stringify({ ...sizes, total }));
  check(total <= kDownloadBytes, `the download is ${total} bytes compressed, over ${kDownloadBytes}`);
}

async function main() {
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir, { recursive: true });
  checkDownloadSize();
  const server = await serve(pageDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/slicerun.html?autoplay&levels=1&seed=1`;
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(outDir, 'profile'),  // fresh: no save data from another run
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
  const log = [];
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1 });
    const screenshot = path.join(outDir, 'playing.png');
    const first = await playOneLevel(page, url, log, screenshot);
    if (fs.existsSync(screenshot)) console.log('screenshot', JSON.stringify(checkScreenshot(screenshot)));
    if (first) {
      console.log('first run', JSON.stringify(first));
      if (desktopReportFile) {
        const desktop = JSON.parse(fs.readFileSync(desktopReportFile, 'utf8').trim().split('\n')[0]);
        check(desktop.cuts === 0 || first.cuts > 0,
          `the desktop game cuts ${desktop.cuts} times in this level, the browser none`);
      }
      log.push('--- reload ---');
      const second = await playOneLevel(page, url, log, null);
      if (second) {
        console.log('after reload', JSON.stringify(second));
        const expected = first.won ? first.level + 1 : first.level;
        check(second.level === expected, `after a reload the game plays level ${second.level}, expected ${expected} (the stored level is lost)`);
        check(second.total >= first.total, `after a reload the total is ${second.total}, below the stored ${first.total}`);
      }
      // The other mode plays its sounds from the start: the browser's audio path runs too.
      log.push('--- ball sorting ---');
      const balls = await playOneLevel(page, url.replace('?', '?mode=ballsort&'), log, null, 'ballsort');
      if (balls) {
        console.log('ball sorting', JSON.stringify(balls));
        check(Number.isInteger(balls.balls_total) && balls.balls_total > 0, `ball sorting: "balls_total" is ${JSON.stringify(balls.balls_total)}`);
      }
    }
  } finally {
    fs.writeFileSync(path.join(outDir, 'console.log'), log.join('\n') + '\n');
    await browser.close();
    server.close();
  }
  if (failures.length) {
    console.error(`Browser test failed (console: ${path.join(outDir, 'console.log')}):`);
    for (const failure of failures) console.error('  ' + failure);
    process.exit(1);
  }
  console.log('Browser test passed');
  process.exit(0);
}

main().catch((error) => {
  console.error('Browser test failed:', error.stack || error);
  process.exit(1);
});
