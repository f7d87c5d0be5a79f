// The planner's own thread: the core module runs here, never on the page's thread, so no roster
// (a paste of 100,000 names, a name of millions of characters, a 50 MB file) can freeze the page.
// The page posts requests { id, type, ... }; every answer carries the id it answers.
//
// What goes back to the page is bounded: long lists come as their first rows and a count, the rest
// in pieces when asked for; a long name comes cut, with its length. The whole result stays here,
// so copy text, CSV and roster file are made from it only when the player taps for them.
(function () {
  'use strict';

  var FIRST_ROWS = 50; // rows of a long list drawn at once
  var PIECE_ROWS = 200; // rows added per tap on "the rest"
  var NAME_SHOWN = 20; // characters of a name shown whole; a longer one is cut
  var NOTE_SHOWN = 400; // characters of a message shown

  var core = null;
  var waiting = [];
  // The last plan: what the page shows, and what it may ask for more of.
  var last = null;

  function post(message) { self.postMessage(message); }

  function wasmBytes() {
    var text = self.MissionPlannerWasm;
    self.MissionPlannerWasm = null;
    if (typeof text !== 'string') return undefined;
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // ---- names as the page shows them --------------------------------------------------------

  // Code points, not UTF-16 units: what a player counts as characters.
  function characterCount(text) {
    var n = 0;
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i);
      if (c < 0xd800 || c > 0xdbff || i + 1 >= text.length) { n++; continue; }
      var d = text.charCodeAt(i + 1);
      if (d >= 0xdc00 && d <= 0xdfff) i++;
      n++;
    }
    return n;
  }

  // A name fit for one line: up to NAME_SHOWN characters, else its start, "…" and its length.
  function shownName(name) {
    if (typeof name !== 'string' || name.length <= NAME_SHOWN) return { text: name, length: 0 };
    var count = characterCount(name);
    if (count <= NAME_SHOWN) return { text: name, length: 0 };
    var end = 0;
    for (var k = 0; k < NAME_SHOWN - 1; k++) {
      var c = name.charCodeAt(end);
      end += c >= 0xd800 && c <= 0xdbff ? 2 : 1;
    }
    return { text: name.slice(0, end) + '\u2026', length: count };
  }

  function shownText(text) {
    return text.length > NOTE_SHOWN ? text.slice(0, NOTE_SHOWN - 1) + '\u2026' : text;
  }

  // ---- the module's result, made small for the page ------------------------------------------

  function rowsShown(list, from, count) {
    var rows = [];
    for (var i = from; i < list.length && i < from + count; i++) {
      var name = shownName(list[i].name);
      rows.push({ name: name.text, length: name.length, text: list[i].text === undefined ? '' : list[i].text });
    }
    return rows;
  }

  function shownSlots(slots) {
    var out = [];
    for (var k = 0; k < slots.length; k++) {
      var name = shownName(slots[k]);
      out.push({ name: name.text, length: name.length });
    }
    return out;
  }

  // What the page draws of a result: bounded whatever the roster's size.
  function pageResult(r, wait) {
    var shown = {
      planned: !!r.planned,
      error: shownText(r.error || ''),
      notes: (r.notes || []).slice(0, 20).map(shownText),
      wait: wait,
      wait_text: wait ? core.days_until_text(wait) : ''
    };
    if (!r.planned) return shown;
    var characters = r.by_character;
    var advice = r.advice;
    last.characters = characters.rows;
    last.unused = advice.unused;
    shown.name_count = r.name_count;
    shown.missions = r.missions;
    shown.score_label = r.score_label;
    shown.total_label = r.total_label;
    shown.days = r.days.map(function (d) {
      return { day: d.day, heading: d.heading, slots: shownSlots(d.slots), points: d.points, score: d.score,
        total: d.total };
    });
    shown.table = {
      headings: r.table.headings,
      cells: r.table.cells.map(shownSlots),
      scores: r.table.scores,
      total: r.table.total
    };
    shown.by_character = { count: characters.rows.length, rows: rowsShown(characters.rows, 0, FIRST_ROWS),
      summary: characters.summary };
    shown.advice = {
      total_text: advice.total_text,
      gains: advice.gains.map(function (g) { return g.text; }),
      unused_count: last.unused.length,
      unused: rowsShown(last.unused, 0, FIRST_ROWS),
      unused_text: advice.unused_text,
      unused_separator: advice.unused_separator
    };
    return shown;
  }

  // ---- requests ------------------------------------------------------------------------------

  function today(date) {
    if (!date) return null;
    try {
      return core.days_until_period(date.year, date.month, date.day);
    } catch (e) {
      return null;
    }
  }

  function planned(id, r, input, date) {
    last = { result: r, input: input, characters: [], unused: [] };
    var shown = pageResult(r, today(date));
    // A file's names go into the fields; typed fields are the page's already.
    if (input.file && r.planned) shown.fields = r.fields;
    post({ type: 'plan', id: id, result: shown });
  }

  function readFile(file) {
    // A File from the page; read here, so a big one never holds the page's thread.
    if (typeof FileReaderSync === 'function') return new Uint8Array(new FileReaderSync().readAsArrayBuffer(file));
    throw new Error('no FileReaderSync');
  }

  function reportText(r) { return core.report_text(r.fields, last.input.windows); }

  // A copy: the module's may be a view on its memory.
  function csvBytes(r) { return new Uint8Array(core.csv_bytes(r.fields, last.input.windows)); }

  function handle(m) {
    switch (m.type) {
    case 'plan':
      planned(m.id, core.plan_fields(m.fields, m.windows), { windows: m.windows }, m.today);
      return;
    case 'file':
      var bytes;
      try {
        bytes = readFile(m.file);
      } catch (e) {
        post({ type: 'file-unread', id: m.id });
        return;
      }
      planned(m.id, core.plan_file(bytes, m.windows), { windows: m.windows, file: true }, m.today);
      return;
    case 'today':
      post({ type: 'today', id: m.id, wait: today(m.today) });
      return;
    case 'rows':
      var list = last ? (m.list === 'unused' ? last.unused : last.characters) : [];
      post({ type: 'rows', id: m.id, list: m.list, from: m.from, rows: rowsShown(list, m.from, PIECE_ROWS) });
      return;
    case 'text':
      // Made only when tapped: the copy text, the CSV, the roster file, today's block for a chat.
      var r = last && last.result;
      if (!r || !r.planned) { post({ type: 'text', id: m.id, what: m.what, value: null }); return; }
      var value;
      if (m.what === 'report') value = reportText(r);
      else if (m.what === 'csv') value = csvBytes(r);
      else if (m.what === 'roster') value = r.roster_text;
      else if (m.what === 'day') value = dayText(r, m.day);
      post({ type: 'text', id: m.id, what: m.what, value: value });
      return;
    }
  }

  function dayText(r, day) {
    for (var i = 0; i < r.days.length; i++) {
      if (r.days[i].day === day) return r.days[i].text;
    }
    return null;
  }

  function handleSafely(m) {
    try {
      handle(m);
    } catch (e) {
      // A throw from the module (its arguments refused, memory gone in the glue): the page says so
      // and keeps what was typed.
      post({ type: 'failed', id: m.id, request: m.type, message: e && typeof e.message === 'string' ? e.message : '' });
    }
  }

  self.onmessage = function (event) {
    if (!core) waiting.push(event.data); else handleSafely(event.data);
  };

  var started;
  try {
    started = self.MissionPlannerCore({
      wasmBinary: wasmBytes(),
      onAbort: function () { post({ type: 'died' }); },
      print: function () {},
      printErr: function () {}
    });
  } catch (e) {
    post({ type: 'start-failed' });
    return;
  }
  Promise.resolve(started).then(function (module) {
    core = module;
    post({ type: 'ready', version: String(core.version()), tables: core.tables() });
    var queued = waiting;
    waiting = [];
    for (var i = 0; i < queued.length; i++) handleSafely(queued[i]);
  }, function () {
    post({ type: 'start-failed' });
  });
})();
