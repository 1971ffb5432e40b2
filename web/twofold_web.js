// The page side of the browser build: storage, vibration, sound unlocking and page messages,
// called from platform/app/web_app.cpp (linked with --js-library).
mergeInto(LibraryManager.library, {
  // ---- storage: localStorage, which is synchronous; any access may throw (storage disabled) ----

  // Values cross as bytes with their length, so a NUL inside one survives, and as WTF-8: UTF-8
  // that also carries lone surrogates, which a JS string may hold. Whatever the page stored
  // comes back exactly when it is written again (a damaged value set aside, say).
  $tfWtf8Length: function (text) {
    var n = 0;
    for (var i = 0; i < text.length; ++i) {
      var c = text.charCodeAt(i);
      if (c < 0x80) n += 1;
      else if (c < 0x800) n += 2;
      else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.length &&
               (text.charCodeAt(i + 1) & 0xFC00) === 0xDC00) { n += 4; ++i; }
      else n += 3;
    }
    return n;
  },
  // The text as new bytes the caller frees (one NUL after them); their count into *length.
  $tfWtf8New__deps: ['$tfWtf8Length', 'malloc'],
  $tfWtf8New: function (text, length) {
    var n = tfWtf8Length(text);
    var at = _malloc(n + 1);
    var bytes = HEAPU8;  // after the malloc, which may grow the memory
    var p = at;
    for (var i = 0; i < text.length; ++i) {
      var c = text.charCodeAt(i);
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.length && (text.charCodeAt(i + 1) & 0xFC00) === 0xDC00)
        c = 0x10000 + ((c - 0xD800) << 10) + (text.charCodeAt(++i) - 0xDC00);
      if (c < 0x80) {
        bytes[p++] = c;
      } else if (c < 0x800) {
        bytes[p++] = 0xC0 | (c >> 6); bytes[p++] = 0x80 | (c & 63);
      } else if (c < 0x10000) {
        bytes[p++] = 0xE0 | (c >> 12); bytes[p++] = 0x80 | ((c >> 6) & 63); bytes[p++] = 0x80 | (c & 63);
      } else {
        bytes[p++] = 0xF0 | (c >> 18); bytes[p++] = 0x80 | ((c >> 12) & 63);
        bytes[p++] = 0x80 | ((c >> 6) & 63); bytes[p++] = 0x80 | (c & 63);
      }
    }
    bytes[p] = 0;
    if (length) HEAP32[length >> 2] = n;
    return at;
  },
  // `length` bytes at `at` as text; a byte that starts no sequence becomes U+FFFD.
  $tfWtf8Text: function (at, length) {
    var bytes = HEAPU8, end = at + length, parts = [], units = [];
    var more = function (p, count) {
      if (p + count > end) return false;
      for (var k = 1; k <= count; ++k) if ((bytes[p + k] & 0xC0) !== 0x80) return false;
      return true;
    };
    for (var p = at; p < end;) {
      var b = bytes[p], c = 0xFFFD, used = 1;
      if (b < 0x80) { c = b; }
      else if (b >= 0xC2 && b < 0xE0 && more(p, 1)) { c = ((b & 31) << 6) | (bytes[p + 1] & 63); used = 2; }
      else if (b >= 0xE0 && b < 0xF0 && more(p, 2)) {
        c = ((b & 15) << 12) | ((bytes[p + 1] & 63) << 6) | (bytes[p + 2] & 63);
        if (c < 0x800) c = 0xFFFD; else used = 3;
      } else if (b >= 0xF0 && b < 0xF5 && more(p, 3)) {
        c = ((b & 7) << 18) | ((bytes[p + 1] & 63) << 12) | ((bytes[p + 2] & 63) << 6) | (bytes[p + 3] & 63);
        if (c < 0x10000 || c > 0x10FFFF) c = 0xFFFD; else used = 4;
      }
      p += used;
      if (c >= 0x10000) units.push(0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF));
      else units.push(c);
      if (units.length >= 8192) { parts.push(String.fromCharCode.apply(null, units)); units = []; }
    }
    parts.push(String.fromCharCode.apply(null, units));
    return parts.join('');
  },

  // The value under `key` as new bytes the caller frees, their count into *length; *status is 0
  // found, 1 absent, 2 failed (the bytes are then the browser's reason).
  tf_web_storage_read__deps: ['$tfWtf8New'],
  tf_web_storage_read: function (key, status, length) {
    try {
      var value = window.localStorage.getItem(UTF8ToString(key));
      if (value === null) {
        HEAP32[status >> 2] = 1;
        return 0;
      }
      HEAP32[status >> 2] = 0;
      return tfWtf8New(value, length);
    } catch (e) {
      HEAP32[status >> 2] = 2;
      return tfWtf8New(String((e && e.name) || e), length);
    }
  },

  // Stores `length` bytes at `value` under `key`. *status is 0 stored, 1 full (the browser's
  // quota), 2 refused; otherwise the browser's reason comes back as a new C string to free.
  tf_web_storage_write__deps: ['$tfWtf8New', '$tfWtf8Text'],
  tf_web_storage_write: function (key, value, length, status) {
    try {
      window.localStorage.setItem(UTF8ToString(key), tfWtf8Text(value, length));
      HEAP32[status >> 2] = 0;
      return 0;
    } catch (e) {
      // Named so by every browser now; older ones gave only a code (22, or 1014 in Firefox).
      var full = e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
                       e.code === 22 || e.code === 1014);
      HEAP32[status >> 2] = full ? 1 : 2;
      return tfWtf8New(String((e && e.name) || e), 0);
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

  // A notice over the game that does not stop it (a save that failed): it takes no touches and
  // goes after a while. Each notice the page shows is kept in window.twofold.notices.
  tf_web_page_notice: function (text) {
    var page = window.twofold;
    var message = UTF8ToString(text);
    page.notices.push(message);
    var el = document.getElementById('notice');
    if (!el) return;
    el.textContent = message;
    el.classList.add('shown');
    clearTimeout(page.noticeTimer);
    page.noticeTimer = setTimeout(function () { el.classList.remove('shown'); }, 8000);
  },

  // The frame loop runs: a program that returns without this has failed to start.
  tf_web_page_started: function () {
    performance.mark('twofold:started');  // the first scene is built; its frame is drawn next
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
      performance.mark('twofold:first-frame');
      var el = document.getElementById('message');
      if (el && !page.error) el.style.display = 'none';
      if (page.onFirstFrame) page.onFirstFrame();
    }
  },
});
