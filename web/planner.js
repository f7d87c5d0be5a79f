// The page's side of the planner's thread (planner_worker.js): starts it, posts each edit's fields,
// drops an answer to input that has changed since, and starts a new thread when one dies. Nothing
// here plans; it only carries requests and answers.
(function () {
  'use strict';

  // Where the thread's script comes from: the hosted copy serves it as a file of its own; the
  // single file carries it in a script element that does not run, and makes the thread from it.
  function threadUrl() {
    var source = document.getElementById('planner-source');
    if (source) {
      if (!threadUrl.blob) {
        threadUrl.blob = URL.createObjectURL(new Blob([source.textContent], { type: 'text/javascript' }));
        // Its text is in the blob now; the page need not keep a second copy.
        source.textContent = '';
      }
      return threadUrl.blob;
    }
    return document.documentElement.dataset.plannerScript || 'planner.js';
  }

  // handlers: ready(version, tables), plan(result, kind), rows(list, from, rows), text(what, value),
  // failed(message, request), died(), fileUnread().
  function Planner(handlers) {
    this.handlers = handlers;
    this.worker = null;
    this.nextId = 1;
    this.latest = 0; // the id of the newest plan request: only its answer is drawn
    this.busy = false; // a plan request is out
    this.pending = null; // the newest request not yet posted (posted when the thread is free)
    this.texts = {};
    this.ready = false;
    this.start();
  }

  Planner.prototype.start = function () {
    var self = this;
    var worker;
    try {
      worker = new Worker(threadUrl());
    } catch (e) {
      this.handlers.startFailed();
      return;
    }
    this.worker = worker;
    this.ready = false;
    this.busy = false;
    worker.onmessage = function (event) { if (self.worker === worker) self.received(event.data); };
    // An uncaught error, a thread out of memory: the thread is gone, whatever it was doing.
    worker.onerror = function (event) {
      if (event && event.preventDefault) event.preventDefault();
      if (self.worker === worker) self.died();
    };
    worker.onmessageerror = worker.onerror;
  };

  Planner.prototype.died = function () {
    if (this.worker) this.worker.terminate();
    this.worker = null;
    // What it was given is not posted again: a roster that kills the thread must not kill the next.
    this.pending = null;
    this.busy = false;
    var texts = this.texts;
    this.texts = {};
    for (var id in texts) texts[id](null);
    this.handlers.died();
    this.start();
  };

  Planner.prototype.received = function (m) {
    switch (m.type) {
    case 'ready':
      this.ready = true;
      this.handlers.ready(m.version, m.tables);
      return;
    case 'start-failed':
      this.worker.terminate();
      this.worker = null;
      this.handlers.startFailed();
      return;
    case 'died':
      this.died();
      return;
    case 'plan':
    case 'file-unread':
    case 'failed':
      if (m.type === 'failed' && m.request !== 'plan' && m.request !== 'file') {
        this.answerText(m.id, null, m.message);
        return;
      }
      this.busy = false;
      var current = m.id === this.latest;
      // Drawn only if nothing was asked since; else the newest request goes out now.
      if (this.pending) this.post(this.pending);
      if (!current) return;
      if (m.type === 'plan') this.handlers.plan(m.result, this.kinds[m.id]);
      else if (m.type === 'file-unread') this.handlers.fileUnread();
      else this.handlers.failed(m.message, this.kinds[m.id]);
      return;
    case 'rows':
      this.handlers.rows(m.list, m.from, m.rows, m.id);
      return;
    case 'today':
      this.handlers.today(m.wait, m.id);
      return;
    case 'text':
      this.answerText(m.id, m.value);
      return;
    }
  };

  Planner.prototype.answerText = function (id, value, message) {
    var done = this.texts[id];
    delete this.texts[id];
    if (done) done(value, message);
  };

  Planner.prototype.post = function (message) {
    this.pending = null;
    this.busy = true;
    try {
      this.worker.postMessage(message);
    } catch (e) {
      // A roster the browser cannot hand over (it ran out of memory copying it).
      this.busy = false;
      this.handlers.failed('', message.type);
    }
  };

  Planner.prototype.kinds = {};

  // A plan of the fields (kind 'fields') or of a File (kind 'file'). Returns the request's id.
  Planner.prototype.plan = function (kind, payload) {
    var id = this.nextId++;
    var message = { type: kind === 'file' ? 'file' : 'plan', id: id, windows: payload.windows, today: payload.today };
    if (kind === 'file') message.file = payload.file; else message.fields = payload.fields;
    this.latest = id;
    this.kinds = {};
    this.kinds[id] = kind;
    if (!this.worker) return id;
    if (this.busy) this.pending = message; else this.post(message);
    return id;
  };

  // The rest of a long list, from row `from`.
  Planner.prototype.rows = function (list, from) {
    if (!this.worker) return;
    var id = this.nextId++;
    this.worker.postMessage({ type: 'rows', id: id, list: list, from: from });
    return id;
  };

  Planner.prototype.today = function (date) {
    if (!this.worker) return;
    var id = this.nextId++;
    this.worker.postMessage({ type: 'today', id: id, today: date });
    return id;
  };

  // A text made from the plan last drawn: 'report', 'csv', 'roster', 'day' (with day).
  Planner.prototype.text = function (what, extra, done) {
    if (!this.worker) { done(null); return; }
    var id = this.nextId++;
    this.texts[id] = done;
    var message = { type: 'text', id: id, what: what };
    if (extra) for (var key in extra) message[key] = extra[key];
    this.worker.postMessage(message);
  };

  window.MissionPlanner = Planner;
})();
