// The page's side of the browser build, run before the game starts:
// - the game's options from the URL query: "slicerun.html?autoplay&levels=1&seed=1&mode=ballsort"
//   runs "slicerun --autoplay --levels 1 --seed 1 --mode ballsort" (a key with no value is a
//   switch); content and save data always come from the page's own folders;
// - the save data folder kept in the browser's IndexedDB: read back before the game starts,
//   copied after every write the game makes (Module.slicerunPersistData, see
//   engine/services/browser_page.h); window.slicerunSaveDataStored() waits for the copies;
// - sound: browsers allow audio only after a touch, a click or a key, so the audio context is
//   resumed on the first one;
// - the console: the game's standard output as console.log lines (its log, the report lines),
//   its errors as console.error lines, shown on the page too (with the page's shell.html,
//   which also explains a page that cannot load); the end of the run on the page: the levels
//   played, or the exit code.

var slicerunDataFolder = '/data';

Module.arguments = (function () {
  var args = [];
  var given = {};
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    if (!key) return;
    args.push('--' + key);
    if (value !== '') args.push(value);
    given[key] = true;
  });
  if (!given['content-dir']) args.push('--content-dir', '/content');
  if (!given['data-dir']) args.push('--data-dir', slicerunDataFolder);
  return args;
})();

// Standard output is the game's ordinary lines (its log and the report lines), standard error
// its errors: "slicerun: ..." lines, which the page shows too, and the runtime's own failures.
var slicerunLevelsPlayed = 0;
Module.print = function (text) {
  if (text.indexOf('slicerun-report ') === 0) slicerunLevelsPlayed++;
  console.log(text);
};
Module.printErr = function (text) {
  if (/^slicerun: /.test(text)) {
    console.error(text);
    slicerunPage.error(text);
  } else if (/^Aborted\(/.test(text)) {
    console.error(text);
  } else {
    // Something else on standard error (a library's notice): worth seeing, not the game's error.
    console.warn(text);
  }
};
Module.onRuntimeInitialized = function () {
  slicerunPage.started();
  Module.setStatus('');
};
// The runtime stops for good (its wasm did not download or compile, or a fault in the game).
Module.onAbort = function (what) { slicerunPage.failed(String(what)); };
var slicerunExited = false;
Module.onExit = function (code) {
  if (slicerunExited) return;
  slicerunExited = true;
  console.log('slicerun exited with code ' + code);
  if (code === 0) {
    var levels = slicerunLevelsPlayed;
    slicerunPage.ended((levels ? 'Finished: ' + levels + (levels === 1 ? ' level' : ' levels') + ' played.' : 'The game has ended.') +
      '\nReload the page to play again.');
    return;
  }
  slicerunPage.error('The game ended with exit code ' + code + '.');
  if (code === 2) slicerunPage.error('The page\'s address gives the game its options (as in ?levels=1&seed=1 after the page\'s name): check them.');
  else slicerunPage.error('Reload the page to try again; the browser\'s console has the details.');
};

Module.preRun = (Module.preRun || []).concat([function () {
  FS.mkdir(slicerunDataFolder);
  FS.mount(IDBFS, {}, slicerunDataFolder);
  addRunDependency('slicerun-save-data');
  FS.syncfs(true, function (error) {
    // Without IndexedDB (a private window may refuse it) the game still runs; nothing lasts.
    if (error) console.warn('The saved data cannot be read from IndexedDB (' + error + '); playing without it');
    removeRunDependency('slicerun-save-data');
  });
}]);

(function () {
  var copying = false;
  var again = false;
  var waiting = [];
  function copy() {
    copying = true;
    FS.syncfs(false, function (error) {
      if (error) console.warn('The save data cannot be stored in IndexedDB (' + error + '); it lasts until the page closes');
      copying = false;
      if (again) {
        again = false;
        copy();
        return;
      }
      waiting.splice(0).forEach(function (resolve) { resolve(); });
    });
  }
  Module.slicerunPersistData = function () {
    if (copying) again = true;
    else copy();
  };
  // Resolves once every write so far is in IndexedDB (for a page that reloads the game).
  window.slicerunSaveDataStored = function () {
    return new Promise(function (resolve) {
      if (copying) waiting.push(resolve);
      else resolve();
    });
  };
})();

(function () {
  function resumeAudio() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  });
})();
