// Plays the web build in a headless Chromium, serving the page on 127.0.0.1. One check per run:
//
//   level  "?autoplay&levels=1&seed=1" at real frame times: the bot must win level 1 with the
//          figures of the desktop's run of the same level (DESKTOP_REPORT); a screenshot taken
//          while it runs must show the track and the HUD; the page must say the run finished;
//          a reload must play level 2 from the stored total; then a level of ball sorting (its
//          sounds start at once: the browser's audio path). Also checks that the whole download
//          stays within 5 MB compressed; then level 1 again at device pixel ratio 3. Logs the
//          frames per second, the report's cpu_ms (the game's time a step) beside the desktop's,
//          the page's steps that follow another in one frame beside the headless desktop's, the
//          drawing's time a frame, and ratio 3's frame and drawing times against ratio 1's.
//   touch  "?levels=1&seed=1" on a phone-like screen (device pixel ratio 3, touch): a finger
//          that drags right, then left, must move the runner that way on the screen (its
//          pixel columns in screenshots); the drawing buffer must stay within 1 to 2 device
//          pixels per CSS pixel and keep the canvas's shape.
//   load   a page that cannot start must say why and what to do: opened as a file, served
//          without its .js, .wasm or .data, or given an option the game refuses.
//
// Any error that escapes into a page that should run fails.
//
//   node browser_test.cjs CHECK PAGE_DIR CHROMIUM OUT_DIR [DESKTOP_REPORT [WINDOWED_REPORT]]
// WINDOWED_REPORT, when given and not empty, is the same level played by the desktop game in a
// window (offscreen): the like-for-like figure for the game's time a step, logged beside.
// PAGE_DIR holds slicerun.html/.js/.wasm/.data; OUT_DIR receives the screenshots, the console
// log and the browser profile. Needs puppeteer-core on NODE_PATH. Exit code 0 on success, 1 with
// the reasons on failure, 2 for bad arguments.
'use strict';
const fs = require('fs');
const os = require('os');
const zlib = require('zlib');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { decodePng } = require('./png_pixels.cjs');
const { serve } = require('../../web/static_server.cjs');

const kChecks = ['level', 'touch', 'load'];
const [checkName, pageDir, chromium, outDir, desktopReportFile, windowedReportFile] = process.argv.slice(2);
if (!kChecks.includes(checkName) || !pageDir || !chromium || !outDir || (checkName === 'level' && !desktopReportFile)) {
  console.error(`usage: node browser_test.cjs {${kChecks.join('|')}} PAGE_DIR CHROMIUM OUT_DIR [DESKTOP_REPORT (for level)]`);
  process.exit(2);
}
const kLevelSeconds = 240;  // a level is about 22 s of play; software WebGL may run it slower
const kReportPrefix = 'slicerun-report ';
// The cap playable-ad networks put on a whole download, compressed as a server sends it.
const kDownloadBytes = 5 * 1000 * 1000;
const kDownloadFiles = ['slicerun.html', 'slicerun.js', 'slicerun.wasm', 'slicerun.data'];
const kReportKeys = ['mode', 'level', 'won', 'remark', 'score', 'multiplier', 'final', 'total', 'pieces_built',
  'pieces_lost', 'leg_pieces', 'cuts', 'figure', 'frames', 'sim_seconds', 'cpu_ms_p50', 'cpu_ms_p99', 'cpu_ms_max',
  'pieces_alive_max', 'balls_total', 'balls_sorted'];
// What the browser's level must share with the desktop's.
const kSameAsDesktop = ['mode', 'level', 'won', 'score', 'multiplier', 'final', 'pieces_built', 'leg_pieces'];

const failures = [];
function check(condition, message) {
  if (!condition) failures.push(message);
  return condition;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Counts the game's displayed frames: every animation frame callback the page asks for is the
// game's main loop (the page itself asks for none).
// The game hands each frame's figures to globalThis.slicerunFrameTimes when it is set: its own
// time a step and the drawing's time (milliseconds), the steps the frame ran and the time a step
// of those after its first (0 without them).
function countGameFrames() {
  const request = window.requestAnimationFrame.bind(window);
  window.slicerunTestFrames = [];
  window.slicerunTestFigures = { step: [], draw: [], steps: [], laterStep: [] };
  window.slicerunFrameTimes = (step, draw, steps, laterStep) => {
    window.slicerunTestFigures.step.push(step);
    window.slicerunTestFigures.draw.push(draw);
    window.slicerunTestFigures.steps.push(steps);
    if (steps > 1) window.slicerunTestFigures.laterStep.push(laterStep);
  };
  window.requestAnimationFrame = (callback) => request((time) => {
    window.slicerunTestFrames.push(time);
    callback(time);
  });
}

function median(values) {
  if (values.length === 0) return 0;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The medians of the game's figures over a run (the first frames, which load, left out).
async function frameFigures(page) {
  const figures = await page.evaluate(() => window.slicerunTestFigures);
  const from = Math.min(10, figures.step.length);
  const pick = (list) => list.slice(from);
  return {
    stepMs: Number(median(pick(figures.step)).toFixed(4)),
    drawMs: Number(median(pick(figures.draw)).toFixed(2)),
    stepsPerFrame: median(pick(figures.steps)),
    // Steps right after another in the same frame: the game's data still in the caches, as in
    // every step of a headless desktop run (a frame's first step follows a wait for the display).
    laterStepMs: Number(median(figures.laterStep.slice(Math.min(10, figures.laterStep.length))).toFixed(4)),
    laterSteps: figures.laterStep.length,
    isolated: await page.evaluate(() => window.crossOriginIsolated === true),
  };
}

function frameRate(times) {
  if (times.length < 2) return { fps: 0, medianFrameMs: 0 };
  const gaps = times.slice(1).map((time, i) => time - times[i]).sort((a, b) => a - b);
  return {
    fps: Number(((times.length - 1) / ((times[times.length - 1] - times[0]) / 1000)).toFixed(1)),
    medianFrameMs: Number(gaps[Math.floor(gaps.length / 2)].toFixed(1)),
  };
}

// The canvas's CSS box and drawing buffer, and the pixel ratio they make.
async function canvasSizes(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { cssWidth: box.width, cssHeight: box.height, width: canvas.width, height: canvas.height,
             devicePixelRatio: window.devicePixelRatio };
  });
}

// The drawing buffer's pixels per CSS pixel: from 1 (or the device's ratio, when lower) up to the
// device's ratio, but at most 2.
function checkCanvas(what, sizes) {
  const ratio = sizes.width / sizes.cssWidth;
  const highest = Math.min(sizes.devicePixelRatio, 2);
  const lowest = Math.min(1, highest);
  check(ratio <= highest + 0.01, `${what}: the drawing buffer has ${ratio.toFixed(2)} pixels per CSS pixel, over ${highest}`);
  check(ratio >= lowest - 0.01, `${what}: the drawing buffer has ${ratio.toFixed(2)} pixels per CSS pixel, under ${lowest}`);
  check(Math.abs(sizes.height - sizes.cssHeight * ratio) <= 1.5,
    `${what}: the drawing buffer (${sizes.width} x ${sizes.height}) does not keep the canvas's shape (${sizes.cssWidth} x ${sizes.cssHeight})`);
  return ratio;
}

function pixelShare(image, x0, y0, x1, y1, test) {
  const { width, height, rgba } = image;
  let hits = 0, total = 0;
  for (let y = Math.floor(y0 * height); y < Math.floor(y1 * height); ++y)
    for (let x = Math.floor(x0 * width); x < Math.floor(x1 * width); ++x) {
      const i = (y * width + x) * 4;
      total++;
      if (test(rgba[i], rgba[i + 1], rgba[i + 2])) hits++;
    }
  return hits / total;
}

// What a screenshot of a running level must show, by pixel statistics: the light track in the
// lower middle of the screen, and the HUD at the top (white title text, grey buttons) over a
// picture that is not one flat colour.
function checkScreenshot(file) {
  const image = decodePng(fs.readFileSync(file));
  const { width, height, rgba } = image;
  const track = (r, g, b) => Math.min(r, g, b) > 170 && Math.max(r, g, b) - Math.min(r, g, b) < 40;
  const white = (r, g, b) => Math.min(r, g, b) > 240;
  const button = (r, g, b) => Math.max(r, g, b) < 150 && Math.min(r, g, b) > 60 && Math.max(r, g, b) - Math.min(r, g, b) < 25;
  const colours = new Set();
  for (let i = 0; i < rgba.length; i += 4) colours.add((rgba[i] >> 4) << 8 | (rgba[i + 1] >> 4) << 4 | (rgba[i + 2] >> 4));
  const trackShare = pixelShare(image, 0.3, 0.75, 0.7, 0.95, track);
  const titleShare = pixelShare(image, 0.25, 0.02, 0.75, 0.12, white);
  const buttonShare = pixelShare(image, 0, 0, 1, 0.15, button);
  const stats = { width, height, colours: colours.size, trackShare, titleShare, buttonShare };
  check(height > width, `the screenshot is not portrait (${width} x ${height})`);
  check(colours.size >= 30, `the screenshot has only ${colours.size} colours: no scene drawn`);
  check(trackShare > 0.5, `the track does not show in the lower middle (${(trackShare * 100).toFixed(1)} % track-coloured)`);
  check(titleShare > 0.02 && titleShare < 0.6, `no HUD title at the top (${(titleShare * 100).toFixed(1)} % white)`);
  check(buttonShare > 0.01, `no HUD buttons at the top (${(buttonShare * 100).toFixed(1)} % button grey)`);
  return stats;
}

// Where the runner is across the screen: the mean column (0 left, 1 right) of its purple
// hoodie's pixels in the band of the screen it runs in, and how many there are.
function runnerColumn(file) {
  const { width, height, rgba } = decodePng(fs.readFileSync(file));
  let count = 0, sum = 0;
  for (let y = Math.floor(0.4 * height); y < Math.floor(0.8 * height); ++y)
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      const r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
      if (b > 140 && r > 70 && r < 150 && g < 80 && b - r > 50) {
        count++;
        sum += x;
      }
    }
  return { column: count ? sum / count / width : null, share: count / (width * height * 0.4) };
}

async function launch(profile) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(outDir, profile),  // fresh: no save data from another run
    // Chromium refuses to start its sandbox as root.
    args: [...(process.geteuid && process.geteuid() === 0 ? ['--no-sandbox'] : []),
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
}

// Follows one run of the game in `page` (already listening): resolves with the report lines,
// the exit code and the frames counted once the game exits, an error escapes or time runs out.
function followRun(page, log) {
  const run = { reports: [], exitCode: null, pageError: null, drawing: [], errors: [] };
  run.ended = new Promise((resolve) => {
    page.on('console', (message) => {
      const text = message.text();
      log.push(`${message.type()} ${text}`);
      if (text.startsWith(kReportPrefix)) run.reports.push(text.slice(kReportPrefix.length));
      if (text.startsWith('Drawing at ')) run.drawing.push(text);
      if (message.type() === 'error') run.errors.push(text);
      const exited = /^slicerun exited with code (\d+)/.exec(text);
      if (exited) {
        run.exitCode = Number(exited[1]);
        resolve('exited');
      }
    });
    page.on('pageerror', (error) => {
      log.push(`pageerror ${error.message}`);
      if (!run.pageError) run.pageError = error.message;
      resolve('page error');
    });
  });
  return run;
}

async function waitForEnd(page, url, run) {
  let timer;
  const timeout = new Promise((resolve) => { timer = setTimeout(resolve, kLevelSeconds * 1000, 'timeout'); });
  const outcome = await Promise.race([run.ended, timeout]);
  clearTimeout(timer);
  if (outcome === 'page error') return check(false, `${url}: error in the page: ${run.pageError}`);
  if (outcome === 'timeout') return check(false, `${url}: the game did not end within ${kLevelSeconds} s`);
  return true;
}

function parseReport(url, text, mode) {
  let line;
  try {
    line = JSON.parse(text);
  } catch (error) {
    check(false, `${url}: the report line is no JSON object (${error.message}): ${text}`);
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

// One run of `?...&levels=1` to its end: the report line, with the frame rate, the drawing
// ratio and the page's closing words checked and logged.
async function playOneLevel(page, url, log, screenshot, mode = 'runner') {
  const started = Date.now();
  const stamp = (what) => console.log(`  ${((Date.now() - started) / 1000).toFixed(1)} s: ${what}`);
  const run = followRun(page, log);
  const loadBefore = os.loadavg()[0];
  await page.goto(url, { waitUntil: 'load' });
  stamp('loaded');
  if (screenshot) {
    // Once the game runs (the loading text is gone), a few seconds into the level.
    await page.waitForFunction(() => document.getElementById('status').textContent === '', { timeout: 60000 });
    await sleep(5000);
    await page.screenshot({ path: screenshot });
    checkCanvas(url, await canvasSizes(page));
  }
  const ended = await waitForEnd(page, url, run);
  page.removeAllListeners('console');
  page.removeAllListeners('pageerror');
  if (!ended) return null;
  stamp('game ended');
  check(run.exitCode === 0, `${url}: the game exited with code ${run.exitCode}`);
  // The game's log goes to console.log; console.error is for errors, and a good run has none.
  check(run.errors.length === 0, `${url}: errors on the console: ${JSON.stringify(run.errors.slice(0, 5))}`);
  // Everything the game saved must be in IndexedDB before the page goes away.
  await page.evaluate(() => window.slicerunSaveDataStored());
  const closing = await page.evaluate(() => document.getElementById('status').textContent);
  check(/^Finished: 1 level played\./.test(closing), `${url}: the page ends with ${JSON.stringify(closing)}, not "Finished: 1 level played."`);
  if (!check(run.reports.length === 1, `${url}: ${run.reports.length} "${kReportPrefix}" lines on the console, expected 1`)) return null;
  const line = parseReport(url, run.reports[0], mode);
  if (!line) return null;
  const rate = frameRate(await page.evaluate(() => window.slicerunTestFrames));
  const figures = await frameFigures(page);
  console.log(`  ${rate.fps} frames a second (median frame ${rate.medianFrameMs} ms); cpu_ms (the game's time a step) p50 ${line.cpu_ms_p50}, ` +
              `p99 ${line.cpu_ms_p99}, max ${line.cpu_ms_max}; drawing p50 ${figures.drawMs} ms a frame, ${figures.stepsPerFrame} steps a frame ` +
              `(clock ${figures.isolated ? '5 us, cross-origin isolated' : '100 us, not isolated'}); ` +
              `${run.drawing[run.drawing.length - 1] || 'drawing at the highest ratio throughout'}; ` +
              // Frame times follow the machine's other work: say how busy it was.
              `load average ${loadBefore.toFixed(1)} before, ${os.loadavg()[0].toFixed(1)} after`);
  line.rate = rate;
  line.figures = figures;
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

async function checkLevel(browser, base, log) {
  checkDownloadSize();
  const desktop = JSON.parse(fs.readFileSync(desktopReportFile, 'utf8').trim().split('\n')[0]);
  console.log('desktop', JSON.stringify(desktop));
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(countGameFrames);
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 1 });
  const url = `${base}?autoplay&levels=1&seed=1`;
  const screenshot = path.join(outDir, 'playing.png');
  const first = await playOneLevel(page, url, log, screenshot);
  if (fs.existsSync(screenshot)) console.log('screenshot', JSON.stringify(checkScreenshot(screenshot)));
  if (!first) return;
  const { rate: firstRate, figures: firstFigures } = first;
  delete first.rate;
  delete first.figures;
  console.log('first run', JSON.stringify(first));
  // The same level's game time a step on both (logged, not checked: speed is the benchmarks').
  const times = (a, b) => (b > 0 ? (a / b).toFixed(1) : '-');
  let windowed = null;
  try {
    if (windowedReportFile) windowed = JSON.parse(fs.readFileSync(windowedReportFile, 'utf8').trim().split('\n')[0]);
  } catch (error) {
    windowed = null;  // the desktop could not draw here: only the headless figure
  }
  console.log(`game's time a step, p50: page ${first.cpu_ms_p50} ms, desktop headless ${desktop.cpu_ms_p50} ms ` +
              `(${times(first.cpu_ms_p50, desktop.cpu_ms_p50)} times), desktop windowed ` +
              (windowed ? `${windowed.cpu_ms_p50} ms (${times(first.cpu_ms_p50, windowed.cpu_ms_p50)} times)` : 'not measured'));
  // A frame's first step follows a wait for the display (the caches hold other work by then), as
  // the windowed desktop's do; the steps after it in the same frame run warm, as headless ones do.
  console.log(`game's time a step after a frame's first (caches warm, as headless), p50: page ${firstFigures.laterStepMs} ms ` +
              `over ${firstFigures.laterSteps} steps, desktop headless ${desktop.cpu_ms_p50} ms (${times(firstFigures.laterStepMs, desktop.cpu_ms_p50)} times)`);
  check(first.won === true, `the bot lost level 1 in the browser (${JSON.stringify(first.remark)})`);
  for (const key of kSameAsDesktop)
    check(first[key] === desktop[key], `level 1: "${key}" is ${JSON.stringify(first[key])} in the browser, ${JSON.stringify(desktop[key])} on the desktop`);

  log.push('--- reload ---');
  const second = await playOneLevel(page, url, log, null);
  if (second) {
    delete second.rate;
    delete second.figures;
    console.log('after reload', JSON.stringify(second));
    check(second.level === 2, `after a reload the game plays level ${second.level}, expected 2 (the stored level is lost)`);
    // The total a level starts from is the stored one; a won level adds its final score.
    const startedFrom = second.total - (second.won && Number.isInteger(second.final) ? second.final : 0);
    check(startedFrom === first.total, `after a reload level 2 starts from a total of ${startedFrom}, not the stored ${first.total}`);
  }
  // The other mode plays its sounds from the start: the browser's audio path runs too.
  log.push('--- ball sorting ---');
  const balls = await playOneLevel(page, url.replace('?', '?mode=ballsort&'), log, null, 'ballsort');
  if (balls) {
    delete balls.rate;
    delete balls.figures;
    console.log('ball sorting', JSON.stringify(balls));
    check(Number.isInteger(balls.balls_total) && balls.balls_total > 0, `ball sorting: "balls_total" is ${JSON.stringify(balls.balls_total)}`);
  }

  // The same level on a phone's pixel ratio of 3, from fresh save data: what the resolution cap
  // and the dynamic resolution make its frames cost against ratio 1's (logged, not checked).
  log.push('--- device pixel ratio 3 ---');
  const phone = await browser.createBrowserContext();
  try {
    const dense = await phone.newPage();
    await dense.evaluateOnNewDocument(countGameFrames);
    await dense.setViewport({ width: 360, height: 640, deviceScaleFactor: 3 });
    const denseScreenshot = path.join(outDir, 'playing-ratio-3.png');
    const third = await playOneLevel(dense, url, log, denseScreenshot);
    if (fs.existsSync(denseScreenshot)) console.log('screenshot at ratio 3', JSON.stringify(checkScreenshot(denseScreenshot)));
    if (third) {
      check(third.won === true, `the bot lost level 1 at device pixel ratio 3 (${JSON.stringify(third.remark)})`);
      const times = (a, b) => (b > 0 ? (a / b).toFixed(2) : '-');
      console.log(`pixel ratio 3 against 1: ${third.rate.fps} against ${firstRate.fps} frames a second; median frame ` +
                  `${third.rate.medianFrameMs} against ${firstRate.medianFrameMs} ms (${times(third.rate.medianFrameMs, firstRate.medianFrameMs)} times); ` +
                  `drawing p50 ${third.figures.drawMs} against ${firstFigures.drawMs} ms (${times(third.figures.drawMs, firstFigures.drawMs)} times)`);
    }
  } finally {
    await phone.close();
  }
}

async function checkTouch(browser, base, log) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(countGameFrames);
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const url = `${base}?levels=1&seed=1`;
  const run = followRun(page, log);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('status').textContent === '', { timeout: 60000 });
  await sleep(3000);  // the play scene is up and waits for the first touch
  const shot = async (name) => {
    const file = path.join(outDir, `${name}.png`);
    await page.screenshot({ path: file });
    const where = runnerColumn(file);
    console.log(`  ${name}: runner at column ${where.column === null ? 'none' : where.column.toFixed(3)} (${(where.share * 100).toFixed(2)} % of the band)`);
    return where;
  };
  const start = await shot('touch-start');
  check(start.column !== null && start.share > 0.002, 'before the drag the runner does not show in the screenshot');
  checkCanvas('phone screen', await canvasSizes(page));

  // A finger down in the lower middle sets the runner off; drags steer it, as a player's would.
  const y = 460;
  const drag = async (from, to) => {
    for (let step = 1; step <= 12; ++step) {
      await page.touchscreen.touchMove(from + (to - from) * step / 12, y);
      await sleep(40);
    }
    await sleep(600);
  };
  await page.touchscreen.touchStart(180, y);
  await sleep(300);
  await drag(180, 290);
  const right = await shot('touch-right');
  await drag(290, 70);
  const left = await shot('touch-left');
  await page.touchscreen.touchEnd();
  const sizes = await canvasSizes(page);
  const ratio = checkCanvas('phone screen', sizes);
  console.log(`  drawing buffer ${sizes.width} x ${sizes.height} for a ${sizes.cssWidth} x ${sizes.cssHeight} canvas at device pixel ratio ` +
              `${sizes.devicePixelRatio}: ${ratio.toFixed(2)} pixels per CSS pixel`);
  if (run.pageError) check(false, `${url}: error in the page: ${run.pageError}`);
  if (check(right.column !== null && left.column !== null, 'the runner left the screen while steered')) {
    check(right.column > start.column + 0.05, `dragging right moved the runner from column ${start.column.toFixed(3)} to ${right.column.toFixed(3)}, not right`);
    check(left.column < right.column - 0.1, `dragging left moved the runner from column ${right.column.toFixed(3)} to ${left.column.toFixed(3)}, not left`);
  }
  const rate = frameRate(await page.evaluate(() => window.slicerunTestFrames));
  console.log(`  ${rate.fps} frames a second (median frame ${rate.medianFrameMs} ms); ${run.drawing[run.drawing.length - 1] || 'drawing at the highest ratio throughout'}`);
  page.removeAllListeners('console');
  page.removeAllListeners('pageerror');
}

// The page's words once it gives up, or null when it still says "Loading…" after a while.
async function statusAfterFailure(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  try {
    await page.waitForFunction(() => document.getElementById('status').classList.contains('error'), { timeout: 20000 });
  } catch (error) {
    return null;
  }
  await sleep(500);  // the lines after the first
  return page.evaluate(() => document.getElementById('status').textContent);
}

async function checkLoad(browser, base) {
  const page = await browser.newPage();
  page.on('console', (message) => console.log(`    console ${message.type()} ${message.text()}`));
  const asFile = await statusAfterFailure(page, `file://${path.resolve(pageDir, 'slicerun.html')}`);
  console.log(`  opened as a file: ${JSON.stringify(asFile)}`);
  check(asFile !== null && /opened as a file/.test(asFile) && /web server/.test(asFile) && /\.\/run --web/.test(asFile),
    `a page opened as a file says ${JSON.stringify(asFile)}, not that it needs a web server (./run --web)`);
  // Options the game refuses: its own message, and the exit code.
  const badOption = await statusAfterFailure(page, `${base}?levels=none`);
  console.log(`  with ?levels=none: ${JSON.stringify(badOption)}`);
  check(badOption !== null && /^slicerun: .*levels/m.test(badOption) && /exit code 2/.test(badOption) && /options/.test(badOption),
    `a page with ?levels=none says ${JSON.stringify(badOption)}, not the game's message, its exit code and where the options come from`);
  // Under another name (a portal's index.html) the page still finds its files and says the same.
  {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'slicerun-page-'));
    for (const name of kDownloadFiles) fs.copyFileSync(path.join(pageDir, name), path.join(folder, name === 'slicerun.html' ? 'index.html' : name));
    const server = await serve(folder, 0);
    try {
      const said = await statusAfterFailure(page, `http://127.0.0.1:${server.address().port}/index.html?levels=none`);
      console.log(`  as index.html with ?levels=none: ${JSON.stringify(said)}`);
      check(said === badOption, `the page as index.html says ${JSON.stringify(said)}, not ${JSON.stringify(badOption)}`);
    } finally {
      server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
  for (const missing of ['slicerun.js', 'slicerun.wasm', 'slicerun.data']) {
    // The page's folder without one of its files.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'slicerun-page-'));
    for (const name of kDownloadFiles) if (name !== missing) fs.copyFileSync(path.join(pageDir, name), path.join(folder, name));
    const server = await serve(folder, 0);
    try {
      const said = await statusAfterFailure(page, `http://127.0.0.1:${server.address().port}/slicerun.html`);
      console.log(`  without ${missing}: ${JSON.stringify(said)}`);
      check(said !== null && said.includes(`could not download ${missing} (404 Not Found)`) && /reload the page/.test(said),
        `a page served without ${missing} says ${JSON.stringify(said)}, not that ${missing} could not be downloaded and what to do`);
    } finally {
      server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }
}

async function main() {
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serve(pageDir, 0);
  const base = `http://127.0.0.1:${server.address().port}/slicerun.html`;
  const browser = await launch('profile');
  const log = [];
  try {
    if (checkName === 'level') await checkLevel(browser, base, log);
    else if (checkName === 'touch') await checkTouch(browser, base, log);
    else await checkLoad(browser, base);
  } finally {
    fs.writeFileSync(path.join(outDir, 'console.log'), log.join('\n') + '\n');
    await browser.close();
    server.close();
  }
  if (failures.length) {
    console.error(`Browser test failed (console: ${path.join(outDir, 'console.log')}, screenshots in ${outDir}):`);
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
