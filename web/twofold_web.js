// The page side of the browser build: storage, vibration, sound unlocking and page messages,
// called from platform/app/web_app.cpp (linked with --js-library).
mergeInto(LibraryManager.library, {
  // ---- storage: localStorage, which is synchronous; any access may throw (storage disabled) ----

  // The value under `key` as a new C string the caller frees; *status is 0 found, 1 absent, 2
  // failed (the string is then the browser's reason).
  tf_web_storage_read__deps: ['$stringToNewUTF8'],
  tf_web_storage_read: function (key, status) {
    try {
      var value = window.localStorage.getItem(UTF8ToString(key));
      if (value === null) {
        HEAP32[status >> 2] = 1;
        return 0;
      }
      HEAP32[status >> 2] = 0;
      return stringToNewUTF8(value);
    } catch (e) {
      HEAP32[status >> 2] = 2;
      return stringToNewUTF8(String((e && e.name) || e));
    }
  },

  // Null when stored, else the browser's reason as a new C string the caller frees.
  tf_web_storage_write__deps: ['$stringToNewUTF8'],
  tf_web_storage_write: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 0;
    } catch (e) {
      return stringToNewUTF8(String((e && e.name) || e));
    }
  },

  // ---- vibration ----

  tf_web_can_vibrate: function () {
    return typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function' ? 1 : 0;
  },

  tf_web_vibrate: function (milliseconds) {
    try {
      navigator.vibrate(milliseconds);
    } catch (e) {
      // Some browsers refuse before the first touch; a missed buzz is not worth a message.
    }
  },

  // ---- sound: browsers start audio suspended until a touch, click or key ----

  tf_web_audio_install__deps: ['$AL'],
  tf_web_audio_install: function () {
    var events = ['touchend', 'pointerup', 'mousedown', 'keydown'];
    function unlock() {
      var ctx = AL.currentCtx && AL.currentCtx.audioCtx;
      if (!ctx || document.hidden) return;
      if (ctx.state === 'running') {
        events.forEach(function (name) { document.removeEventListener(name, unlock, true); });
        return;
      }
      ctx.resume();
    }
    // Not once only: a touch that starts a scroll or a gesture does not count as activation
    // everywhere, so every input tries until the context runs.
    events.forEach(function (name) { document.addEventListener(name, unlock, true); });
  },

  tf_web_audio_set_suspended__deps: ['$AL'],
  tf_web_audio_set_suspended: function (suspended) {
    var ctx = AL.currentCtx && AL.currentCtx.audioCtx;
    if (!ctx) return;
    if (suspended) {
      if (ctx.state === 'running') ctx.suspend();
    } else if (ctx.state === 'suspended') {
      ctx.resume();
    }
  },

  // ---- display caps (the page's setting, see the shell) ----

  // Canvas pixels per CSS pixel: the device's, at most the page's cap.
  tf_web_canvas_pixel_ratio: function () {
    var device = window.devicePixelRatio || 1;
    var cap = window.twofold && window.twofold.display ? window.twofold.display.maxPixelRatio : 2;
    return Math.min(device, cap);
  },

  // Whether this animation frame should draw one of the game's, keeping to the page's frame rate
  // cap. The display's frames come a little early or late; a frame more than a quarter interval
  // early waits for the next, and the schedule keeps its phase so a 90 Hz display draws 60, not 45.
  tf_web_frame_due: function () {
    var page = window.twofold;
    var cap = page && page.display ? page.display.maxFps : 0;
    var now = performance.now();
    if (!(cap > 0)) return 1;
    var interval = 1000 / cap;
    if (page.lastFrameDue !== undefined && now - page.lastFrameDue < interval * 0.75) return 0;
    page.lastFrameDue = page.lastFrameDue === undefined || now - page.lastFrameDue > 2 * interval
      ? now : page.lastFrameDue + interval;
    return 1;
  },

  // ---- the page around the canvas ----

  // True while the page asks the player to turn the phone upright (see the shell's styles).
  tf_web_rotate_overlay_shown: function () {
    var el = document.getElementById('rotate');
    return el && getComputedStyle(el).display !== 'none' ? 1 : 0;
  },

  // A message over the canvas; errors stay, anything else goes at the first frame.
  tf_web_page_message: function (text, isError) {
    var page = window.twofold;
    var message = UTF8ToString(text);
    if (isError) page.error = message;
    var el = document.getElementById('message');
    if (!el) return;
    el.textContent = message;
    el.className = isError ? 'error' : '';
    el.style.display = 'flex';
  },

  // The frame loop runs: a program that returns without this has failed to start.
  tf_web_page_started: function () {
    window.twofold.started = true;
  },

  // ---- ?record=1: the play is written to a file of the page's memory; the page downloads it ----

  tf_web_recording_install__deps: ['$FS'],
  tf_web_recording_install: function (path) {
    var file = UTF8ToString(path);
    window.twofold.readRecording = function () { return FS.readFile(file, { encoding: 'utf8' }); };
  },

  // A level ended (the next scene is loading): the page offers the recording.
  tf_web_level_ended: function () {
    if (window.twofold.onLevelEnded) window.twofold.onLevelEnded();
  },

  // After each drawn frame: counts frames and clears the loading message at the first.
  tf_web_frame_drawn: function () {
    var page = window.twofold;
    if (page.frames++ === 0) {
      page.firstFrameAt = performance.now();
      var el = document.getElementById('message');
      if (el && !page.error) el.style.display = 'none';
      if (page.onFirstFrame) page.onFirstFrame();
    }
  },
});
