// The page around the game: checks that the browser can run it, keeps one tab of it at a time,
// loads the stored data folder from IndexedDB, shows the download, starts the game and writes
// the data folder back to IndexedDB after each change and when the page is hidden.
'use strict';

(function () {
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');
  var statusLine = document.getElementById('status');
  var message = document.getElementById('message');
  var fullscreen = document.getElementById('fullscreen');
  var canvas = document.getElementById('canvas');
  var query = new URLSearchParams(location.search);

  function show(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  // Log lines of the game: errors to the console's errors, warnings to its warnings.
  function printLine(line) {
    // When the main menu first opens (its first frame is drawn at the end of that frame), in
    // milliseconds since the page was asked for.
    if (window.springshotMenuMs === undefined && /Main menu at level/.test(line))
      window.springshotMenuMs = performance.now();
    if (/^\[error\]/.test(line)) console.error(line);
    else if (/^\[warning\]/.test(line)) console.warn(line);
    else console.log(line);
  }

  if (!document.createElement('canvas').getContext('webgl2')) {
    show('Springshot needs WebGL 2, which this browser does not offer (or has switched off). ' +
         'Try a current Chrome, Firefox, Edge or Safari, with hardware acceleration on.');
    return;
  }

  // The data folder in IndexedDB: loaded before the game starts, written back after changes.
  var saving = false, again = false, timer = 0;
  function saveStorage() {
    if (!window.Module || !Module.FS) return;
    if (saving) { again = true; return; }
    saving = true;
    Module.FS.syncfs(false, function (err) {
      saving = false;
      if (err) console.warn('Springshot: the data folder could not be stored: ' + err);
      if (again) { again = false; saveStorage(); }
    });
  }
  function saveSoon(path) {
    if (String(path).indexOf('/data') !== 0) return;
    if (!timer) timer = setTimeout(function () { timer = 0; saveStorage(); }, 0);
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveStorage();
  });
  window.addEventListener('pagehide', saveStorage);

  // The game's arguments from the page's address (?script=ADDRESS, ?seed=N, ?bench=N,
  // ?loopback).
  function gameArguments(done) {
    var args = ['--data-dir', '/data', '--cache-dir', '/cache', '--assets-dir', '/assets'];
    if (/^\d+$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
    if (/^\d+$/.test(query.get('bench') || '')) args.push('--bench', query.get('bench'));
    if (query.has('loopback')) args.push('--loopback-only');
    var script = query.get('script');
    if (!script) return done(args);
    fetch(script).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.text();
    }).then(function (text) {
      Module.FS.writeFile('/tmp/page.script', text);
      args.push('--script', '/tmp/page.script');
      done(args);
    }).catch(function (e) {
      show('The script ' + script + ' could not be loaded (' + e.message + ').');
    });
  }

  function startGame() {
    var FS = Module.FS;
    FS.mkdir('/data');
    FS.mount(Module.IDBFS || FS.filesystems.IDBFS, {}, '/data');
    FS.mkdir('/cache');
    statusLine.textContent = 'Loading your progress…';
    FS.syncfs(true, function (err) {
      if (err) console.warn('Springshot: stored data could not be read, starting afresh: ' + err);
      // Every change under /data (a file written and closed, renamed, removed, a folder made)
      // is written to IndexedDB right after it.
      var close = FS.close, rename = FS.rename, unlink = FS.unlink, mkdir = FS.mkdir;
      FS.close = function (stream) {
        var written = stream && (stream.flags & 3) !== 0;
        var result = close.apply(FS, arguments);
        if (written) saveSoon(stream.path);
        return result;
      };
      FS.rename = function (from, to) {
        var result = rename.apply(FS, arguments);
        saveSoon(from);
        saveSoon(to);
        return result;
      };
      FS.unlink = function (path) {
        var result = unlink.apply(FS, arguments);
        saveSoon(path);
        return result;
      };
      FS.mkdir = function (path) {
        var result = mkdir.apply(FS, arguments);
        saveSoon(path);
        return result;
      };
      gameArguments(function (args) {
        statusLine.textContent = 'Starting…';
        Module.callMain(args);
      });
    });
  }

  window.Module = {
    canvas: canvas,
    print: printLine,
    printErr: printLine,
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        var share = Math.round(100 * Number(m[1]) / Math.max(1, Number(m[2])));
        bar.style.width = share + '%';
        loading.setAttribute('aria-valuenow', String(share));
        statusLine.textContent = 'Loading… ' + share + ' %';
      }
    },
    onRuntimeInitialized: startGame,
    saveStorage: saveStorage,
    onFirstFrame: function () {
      window.springshotFirstFrameMs = performance.now();
      console.log('Springshot: first frame drawn ' + Math.round(window.springshotFirstFrameMs) +
                  ' ms after the page was asked for');
      loading.hidden = true;
      fullscreen.hidden = false;
      canvas.focus();
    },
    onStopped: function (text) {
      saveStorage();
      show(text);
    },
    onAbort: function (what) {
      show('Springshot stopped: ' + what);
    },
  };

  fullscreen.addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (document.documentElement.requestFullscreen)
      document.documentElement.requestFullscreen().catch(function () {});
    canvas.focus();
  });

  // One tab at a time: a second one would write over the first one's progress.
  function load() {
    var script = document.createElement('script');
    script.src = 'springshot.js';
    script.async = true;
    document.body.appendChild(script);
  }
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('springshot-data', { ifAvailable: true }, function (lock) {
      if (!lock) {
        show('Springshot is already open in another tab of this browser. Close that tab, ' +
             'then reload this page.');
        return undefined;
      }
      load();
      return new Promise(function () {});  // held for as long as this page lives
    });
  } else {
    console.warn('Springshot: this browser cannot tell whether another tab plays; starting anyway');
    load();
  }
})();
