// The page's side of the browser build, run before the game starts:
// - the game's options from the URL query: "slicerun.html?autoplay&levels=1&seed=1&mode=ballsort"
//   runs "slicerun --autoplay --levels 1 --seed 1 --mode ballsort" (a key with no value is a
//   switch); content and save data always come from the page's own folders;
// - the save data folder kept in the browser's IndexedDB: read back before the game starts,
//   copied after every write the game makes (Module.slicerunPersistData, see
//   engine/services/browser_page.h); window.slicerunSaveDataStored() waits for the copies;
// - sound: browsers allow audio only after a touch, a click or a key, so the audio context is
//   resumed on the first one;
// - messages and the exit code on the page, report lines on the console as the game writes them.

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

Module.print = function (text) { console.log(text); };
Module.printErr = function (text) {
  console.error(text);
  // The game's own messages ("slicerun: ...") say what went wrong: show them on the page too.
  if (/^slicerun: /.test(text)) {
    var status = document.getElementById('status');
    if (status) {
      if (!status.classList.contains('error')) {
        status.classList.add('error');
        status.textContent = '';
      }
      status.textContent += (status.textContent ? '\n' : '') + text;
    }
  }
};
Module.onRuntimeInitialized = function () { Module.setStatus(''); };
var slicerunExited = false;
Module.onExit = function (code) {
  if (slicerunExited) return;
  slicerunExited = true;
  console.log('slicerun exited with code ' + code);
  if (code !== 0) Module.printErr('slicerun: the game ended with exit code ' + code);
};

Module.preRun = (Module.preRun || []).concat([function () {
  FS.mkdir(slicerunDataFolder);
  FS.mount(IDBFS, {}, slicerunDataFolder);
  addRunDependency('slicerun-save-data');
  FS.syncfs(true, function (error) {
    // Without IndexedDB (a private window may refuse it) the game still runs; nothing lasts.
    if (error) console.error('slicerun: the saved data cannot be read from IndexedDB (' + error + '); playing without it');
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
      if (error) console.error('slicerun: the save data cannot be stored in IndexedDB (' + error + ')');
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
