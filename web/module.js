// Runs inside the game's module. The data folder (/data: the key-value store, analytics
// files, logs) lives in the browser's IndexedDB: it is read before main() runs, written back
// after any frame that changed a file in it, and once more when the page is hidden or closed.
(function () {
  // How many device pixels the canvas has per CSS pixel (SDL asks through web/pixel-ratio.js):
  // the screen's own ratio, but at most `pinbloomCanvasPixels` in all. A phone at 3x has nine
  // times the pixels of 1x, for detail too fine to see. And when frames still come slower than
  // `pinbloomSmoothFps`, the game draws fewer of the canvas's pixels (`pinbloomRenderScale`,
  // in steps, down to one per CSS pixel) and shows them scaled up. The canvas itself keeps its
  // size, so nothing on the screen moves, and the scale never climbs back within a visit, so
  // the picture never flickers between sharpnesses. docs/performance.md has the figures.
  Module.pinbloomCanvasPixels = Module.pinbloomCanvasPixels || 1400000;
  Module.pinbloomSmoothFps = Module.pinbloomSmoothFps || 45;
  Module.pinbloomRenderScale = 1;
  var pixels = { since: 0, frames: 0, settleUntil: 0 };
  Module.pinbloomPixelRatio = function () {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1;
    var canvas = Module.canvas, box = canvas && canvas.getBoundingClientRect();
    var css = box ? box.width * box.height : 0;
    if (css > 0) ratio = Math.min(ratio, Math.sqrt(Module.pinbloomCanvasPixels / css));
    return Math.max(1, ratio);
  };
  function watchFrameRate(now) {
    if (typeof document === 'undefined' || document.visibilityState !== 'visible') {
      pixels.since = 0;
      return;
    }
    if (!pixels.since) {
      pixels.since = now;
      pixels.frames = 0;
      return;
    }
    ++pixels.frames;
    var span = now - pixels.since;
    if (span < 1000) return;
    var fps = (pixels.frames * 1000) / span;
    pixels.since = now;
    pixels.frames = 0;
    var lowest = 1 / Module.pinbloomPixelRatio();
    if (now < pixels.settleUntil || fps >= Module.pinbloomSmoothFps || Module.pinbloomRenderScale <= lowest) return;
    Module.pinbloomRenderScale = Math.max(lowest, Module.pinbloomRenderScale * 0.75);
    // The frames just after a change make new targets: they do not count.
    pixels.settleUntil = now + 1500;
    console.info('Pinbloom: ' + fps.toFixed(0) + ' frames a second; drawing ' +
      (Module.pinbloomRenderScale * Module.pinbloomPixelRatio()).toFixed(2) + ' pixels per point');
  }
  var dir = '/data';
  var state = { busy: false, again: false, stamp: '', ready: false, firstFrame: false };

  // What changed since the last write: every file's time and size, except the log, which
  // rides along with the next real change.
  function stamp() {
    var parts = [];
    (function walk(path) {
      var names;
      try { names = FS.readdir(path); } catch (e) { return; }
      for (var i = 0; i < names.length; ++i) {
        var name = names[i];
        if (name === '.' || name === '..' || (path === dir && name === 'logs')) continue;
        var p = path + '/' + name;
        var st = FS.stat(p);
        if (FS.isDir(st.mode)) walk(p);
        else parts.push(p + ':' + st.mtime.getTime() + ':' + st.size);
      }
    })(dir);
    return parts.join('|');
  }

  // Analytics events reach the browser console as well as their JSON-lines files: each new
  // line of a file under analytics/ is printed once, when it is written.
  var echoed = {};
  function echoAnalytics(initial) {
    var folder = dir + '/analytics', names;
    try { names = FS.readdir(folder); } catch (e) { return; }
    for (var i = 0; i < names.length; ++i) {
      if (!/\.jsonl$/.test(names[i])) continue;
      var path = folder + '/' + names[i];
      var size = FS.stat(path).size, from = echoed[path] || 0;
      if (initial || size < from) { echoed[path] = size; continue; }
      if (size === from) continue;
      var bytes = FS.readFile(path).subarray(from, size);
      var end = bytes.lastIndexOf(10) + 1; // a line still being written waits for its end
      if (end === 0) continue;
      echoed[path] = from + end;
      UTF8ArrayToString(bytes, 0, end - 1).split('\n').forEach(function (line) {
        console.info('analytics ' + names[i].replace(/\.jsonl$/, '') + ': ' + line);
      });
    }
  }

  // A second copy of the store as it goes out, beside it (prefs.db.last-good): the game puts
  // it back when the store comes back damaged or empty (game/GameSetup.cpp). Every write is
  // checkpointed into prefs.db at once, so prefs.db alone is the whole store here. And a mark
  // in localStorage that a game was stored, so a store lost with its copy is told, not hidden.
  var store = dir + '/prefs.db', copy = dir + '/prefs.db.last-good', lostMark = dir + '/prefs.db.lost';
  var savedKey = 'pinbloom-stored', lastCopy = null;
  function isStore(bytes) {
    var head = 'SQLite format 3';
    if (!bytes || bytes.length < 512) return false;
    for (var i = 0; i < head.length; ++i) if (bytes[i] !== head.charCodeAt(i)) return false;
    return true;
  }
  function readFile(path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  }
  function keepCopy() {
    var bytes = readFile(store);
    if (!isStore(bytes)) return;
    if (lastCopy && lastCopy.length === bytes.length && lastCopy.every(function (b, i) { return b === bytes[i]; })) return;
    FS.writeFile(copy, bytes);
    lastCopy = bytes;
    try { localStorage.setItem(savedKey, '1'); } catch (e) { /* private mode: no mark */ }
  }
  function markIfLost() {
    var stored = false;
    try { stored = localStorage.getItem(savedKey) === '1'; } catch (e) { /* no mark to read */ }
    if (stored && !isStore(readFile(store)) && !isStore(readFile(copy))) {
      console.warn('Pinbloom: the game stored in this browser is gone, and so is its copy');
      FS.writeFile(lostMark, '');
    }
    lastCopy = readFile(copy);
  }

  // Entries of the browser's store that its file system cannot read (not written by it, or
  // damaged) would stop the whole folder loading: they are dropped, and the game finds the
  // files that are left (and the copy above when the store itself went).
  function dropUnreadableEntries(done) {
    var request;
    try { request = indexedDB.open(dir); } catch (e) { return done(); }
    request.onerror = function () { done(); };
    request.onsuccess = function () {
      var db = request.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); return done(); }
      var dropped = [];
      var tx = db.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').openCursor().onsuccess = function (e) {
        var cursor = e.target.result;
        if (!cursor) return;
        var v = cursor.value;
        var readable = v && typeof v.mode === 'number' && v.timestamp instanceof Date &&
          (FS.isDir(v.mode) || (FS.isFile(v.mode) && v.contents instanceof Uint8Array));
        if (!readable) {
          dropped.push(cursor.key);
          cursor.delete();
        }
        cursor.continue();
      };
      tx.oncomplete = tx.onabort = function () {
        db.close();
        if (dropped.length) console.warn('Pinbloom: unreadable stored files dropped: ' + dropped.join(', '));
        done();
      };
    };
  }

  function persist() {
    if (!state.ready) return;
    if (state.busy) { state.again = true; return; }
    state.busy = true;
    keepCopy();
    state.stamp = stamp();
    FS.syncfs(false, function (err) {
      state.busy = false;
      if (err) console.warn('Pinbloom: could not write the saved store to this browser (' + err + ')');
      if (state.again) { state.again = false; persist(); }
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    addRunDependency('pinbloom-store');
    dropUnreadableEntries(function () {
      FS.syncfs(true, function (err) {
        if (err)
          console.warn('Pinbloom: the saved store in this browser could not be read (' + err + '); starting fresh');
        else if (!FS.analyzePath(store).exists)
          console.info('Pinbloom: no saved store in this browser yet; starting fresh');
        markIfLost();
        state.ready = true;
        state.stamp = stamp();
        echoAnalytics(true);
        removeRunDependency('pinbloom-store');
      });
    });
  });

  Module.pinbloomFrames = 0;
  Module.pinbloomAfterFrame = function () {
    ++Module.pinbloomFrames;
    var now = performance.now();
    if (!state.firstFrame) {
      state.firstFrame = true;
      // Start-up's first frames are slow whatever the pixels (shaders, textures, sounds).
      pixels.settleUntil = now + 2000;
      if (Module.onFirstFrame) Module.onFirstFrame();
    }
    watchFrameRate(now);
    if (stamp() !== state.stamp) {
      echoAnalytics(false);
      persist();
    }
  };

  // The game flushes its store (and saves what it saves on pause) first, then the folder goes out.
  function hidden() {
    if (runtimeInitialized) Module._pinbloom_page_visible(0);
    persist();
  }
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') hidden();
      else if (runtimeInitialized) Module._pinbloom_page_visible(1);
    });
    window.addEventListener('pagehide', hidden);
  }

  /// For the page's tests: resolves once every change so far is in IndexedDB.
  Module.pinbloomStored = function () {
    return new Promise(function (resolve) {
      (function wait() {
        if (!state.busy && stamp() === state.stamp) resolve(true);
        else { if (!state.busy) persist(); setTimeout(wait, 20); }
      })();
    });
  };
})();
