// The web page around the game: checks the browser can run it, turns the query
// string into the game's command line, keeps the data folder in IndexedDB,
// shows a loading bar, and passes the game's output to the console unchanged.
(function () {
  'use strict';
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var canvas = document.getElementById('canvas');
  var kDataDir = '/save';

  function fail(text) {
    cover.classList.remove('hidden');
    document.getElementById('bar').style.display = 'none';
    statusLine.textContent = text;
    console.error('brindle: ' + text);
  }

  if (!canvas.getContext('webgl2')) {
    fail('This browser cannot run Brindle: it needs WebGL 2. Try a current Chrome, Firefox, Edge or Safari.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    fail('This browser cannot run Brindle: it needs WebAssembly.');
    return;
  }

  // ?seed=3&level=2&bot runs as `brindle --seed 3 --level 2 --bot`. Only names of
  // the game's own flag shape pass; the game's parser checks the rest.
  function argumentsFromQuery(search) {
    var args = [];
    var params = new URLSearchParams(search);
    params.forEach(function (value, name) {
      if (!/^[a-z][a-z0-9-]*$/.test(name)) {
        console.warn('brindle: ignored query parameter "' + name + '"');
        return;
      }
      args.push('--' + name);
      if (value !== '') args.push(value);
    });
    return args;
  }
  var args = argumentsFromQuery(window.location.search);
  var ownDataDir = args.indexOf('--data-dir') < 0;
  if (ownDataDir) args.push('--data-dir', kDataDir);

  // Writes the data folder through to IndexedDB. One write at a time; a change
  // made while one runs is written by the next. IndexedDB stores the whole
  // folder in one transaction, so a tab closed mid-write keeps the last one.
  var syncing = false, syncAgain = false, lastSignature = '';
  function signature() {
    var FS = Module.FS, parts = [];
    try {
      FS.readdir(kDataDir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var st = FS.stat(kDataDir + '/' + name);
        parts.push(name + ':' + st.size + ':' + st.mtime.getTime());
      });
    } catch (e) { return lastSignature; }
    return parts.join('|');
  }
  function writeThrough(force) {
    if (!ownDataDir || !Module.FS) return;
    var now = signature();
    if (!force && now === lastSignature) return;
    if (syncing) { syncAgain = true; return; }
    syncing = stats.writing = true;
    lastSignature = now;
    Module.FS.syncfs(false, function (err) {
      syncing = stats.writing = false;
      stats.writes++;
      if (err) console.warn('brindle: the save could not be written to the browser storage: ' + err);
      if (syncAgain) { syncAgain = false; writeThrough(false); }
    });
  }

  // Figures a test or a curious player can read: page load to first frame, and
  // the time each frame took inside the game.
  var stats = window.brindleStats = { firstFrameMs: -1, frames: 0, frameMs: [], writing: false, writes: 0 };
  // What the running game shows: screen size, level, coins, pressable buttons,
  // reachable belt items (see the game's PageProbe).
  window.brindleProbe = function () {
    if (!Module._brindle_probe) return {};
    return JSON.parse(Module.UTF8ToString(Module._brindle_probe()));
  };

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    preRun: [function () {
      if (!ownDataDir) return;
      var FS = Module.FS;
      FS.mkdir(kDataDir);
      FS.mount(FS.filesystems.IDBFS, {}, kDataDir);
      Module.addRunDependency('brindle-save');
      FS.syncfs(true, function (err) {
        if (err) console.warn('brindle: the browser storage could not be read: ' + err);
        lastSignature = signature();
        Module.removeRunDependency('brindle-save');
      });
    }],
    setStatus: function (text) {
      // "Downloading data... (1200/3400)" while the files come in.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) fill.style.width = Math.min(100, 100 * Number(m[1]) / Number(m[2])) + '%';
      if (text) statusLine.textContent = text.replace(/\.\.\..*/, '…');
    },
    onRuntimeInitialized: function () {
      fill.style.width = '100%';
    },
    brindleAfterFrame: function (frameMs) {
      if (stats.firstFrameMs < 0) {
        stats.firstFrameMs = performance.now();
        cover.classList.add('hidden');
        canvas.focus();
      }
      stats.frames++;
      if (stats.frameMs.length < 100000) stats.frameMs.push(frameMs);
      writeThrough(false);
    },
    brindleEnded: function (code) {
      writeThrough(true);
      var ended = document.getElementById('ended');
      ended.textContent = 'The game has ended. Reload the page to play again.';
      ended.style.display = 'block';
      stats.exitCode = code;
      console.log('brindle: the game ended with code ' + code);
    },
    onAbort: function (what) { fail('Brindle stopped: ' + what); },
  };

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') writeThrough(true);
  });
  window.addEventListener('pagehide', function () { writeThrough(true); });
  // Keys the game uses must not scroll or otherwise move the page.
  window.addEventListener('keydown', function (e) {
    if (e.key === ' ' || e.key.indexOf('Arrow') === 0) e.preventDefault();
  });

  function start() {
    var script = document.createElement('script');
    script.src = 'brindle.js';
    script.onerror = function () { fail('The game could not be downloaded. Check the connection and reload.'); };
    document.body.appendChild(script);
  }

  // One game per save folder, as on the desktop: a second tab on the same save
  // would write its stale record over the first one's. The browser frees the
  // lock when the tab holding it closes.
  if (ownDataDir && navigator.locks) {
    navigator.locks.request('brindle-save', { ifAvailable: true }, function (lock) {
      if (!lock) {
        fail('Brindle is already open in another tab of this browser. Close this tab or that one, then reload.');
        return undefined;
      }
      start();
      return new Promise(function () {});  // held for the tab's life
    });
  } else {
    start();
  }
})();
