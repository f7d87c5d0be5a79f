// Where the page keeps the roster between visits: the browser's localStorage, at most KEEP_LIMIT
// characters of names (8 MB as the browser counts them, within the 10 MB most browsers give a
// page). A write is made after the edit's own work, at most one per SAVE_DELAY, and at once when
// the page is hidden or closed, so typing never waits for storage and the last edit is kept.
(function () {
  'use strict';

  var KEY = 'mission_planner.roster';
  var KEEP_LIMIT = 4000000;
  var SAVE_DELAY = 100;

  function storage() {
    // Reading window.localStorage itself throws SecurityError where storage is blocked.
    var s = window.localStorage;
    if (!s) throw new Error('no storage');
    return s;
  }

  function isFull(error) {
    return !!error && (error.name === 'QuotaExceededError' || error.name === 'NS_ERROR_DOM_QUOTA_REACHED' || error.code === 22);
  }

  // onStatus('ok' | 'full' | 'off'): after every write tried.
  function RosterStore(onStatus) {
    this.onStatus = onStatus;
    this.pending = null;
    this.timer = 0;
    var self = this;
    var flush = function () { self.flush(); };
    window.addEventListener('pagehide', flush);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') flush();
    });
  }

  // The six fields kept, or null (nothing kept, storage refused: onStatus says which).
  RosterStore.prototype.restore = function () {
    var raw;
    try {
      raw = storage().getItem(KEY);
    } catch (e) {
      this.onStatus('off');
      return null;
    }
    if (!raw) return null;
    var saved;
    try { saved = JSON.parse(raw); } catch (e) { return null; }
    if (!saved || !Array.isArray(saved.fields)) return null;
    return saved.fields.map(function (value) { return typeof value === 'string' ? value : ''; });
  };

  RosterStore.prototype.save = function (fields) {
    this.pending = fields;
    if (this.timer) return;
    var self = this;
    this.timer = setTimeout(function () { self.flush(); }, SAVE_DELAY);
  };

  RosterStore.prototype.flush = function () {
    if (this.timer) clearTimeout(this.timer);
    this.timer = 0;
    var fields = this.pending;
    if (!fields) return;
    this.pending = null;
    var size = 0;
    for (var i = 0; i < fields.length; i++) size += fields[i].length;
    if (size > KEEP_LIMIT) {
      // Past what can be kept: the fields keep it; what was kept before stays until it can be replaced.
      this.onStatus('full');
      return;
    }
    try {
      storage().setItem(KEY, JSON.stringify({ fields: fields }));
      this.onStatus('ok');
    } catch (e) {
      this.onStatus(isFull(e) ? 'full' : 'off');
    }
  };

  RosterStore.prototype.forget = function () {
    this.pending = null;
    if (this.timer) clearTimeout(this.timer);
    this.timer = 0;
    try {
      storage().removeItem(KEY);
    } catch (e) {
      this.onStatus('off');
    }
  };

  window.RosterStore = RosterStore;
})();
