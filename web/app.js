// The page's glue: moves the roster between the fields, storage and files, hands it to the core
// module and puts the module's results into the page. Every plan, number and text shown comes from
// the module; nothing here works anything out of the roster itself.
(function () {
  'use strict';

  var T = window.PAGE_TEXTS;
  var STORAGE_KEY = 'mission_planner.roster';
  var GROUPS = 6;
  var doc = document;

  function byId(id) { return doc.getElementById(id); }

  var fieldEls = [];
  for (var g = 0; g < GROUPS; g++) fieldEls.push(byId('group-' + g));
  var coreErrorEl = byId('core-error');
  var notesEl = byId('notes');
  var fileStatusEl = byId('file-status');
  var storageStatusEl = byId('storage-status');
  var copyStatusEl = byId('copy-status');
  var todayEl = byId('today');
  var daySelectEl = byId('day-select');
  var dayTableEl = byId('day-table');
  var periodTableEl = byId('period-table');
  var periodTotalEl = byId('period-total');
  var byCharacterEl = byId('by-character');
  var byCharacterSummaryEl = byId('by-character-summary');
  var adviceTotalEl = byId('advice-total');
  var adviceGainsEl = byId('advice-gains');
  var adviceUnusedEl = byId('advice-unused');
  var versionEl = byId('version');
  var rosterSectionEl = byId('roster');

  var core = null;
  var result = null;
  var coreBroken = false;
  var firstRenderDone = false;

  var platform = (navigator.userAgentData && navigator.userAgentData.platform) || navigator.platform || '';
  var windows = /win/i.test(platform);

  var numberFormat = (window.Intl && Intl.NumberFormat) ? new Intl.NumberFormat('ko-KR') : null;
  // Shown as the program prints them (9,860), not worked out.
  function formatNumber(n) { return numberFormat ? numberFormat.format(n) : String(n); }

  // Writes only when the text changed: keeps the DOM still for unchanged parts and live regions quiet.
  function setText(el, text) {
    if (el.textContent !== text) el.textContent = text;
  }

  function setHidden(el, hidden) {
    if (el.hidden !== hidden) el.hidden = hidden;
  }

  function element(tag, text) {
    var el = doc.createElement(tag);
    if (text !== undefined) el.textContent = text;
    return el;
  }

  // Makes parent hold exactly one child of tag per line, reusing the ones already there.
  function syncLines(parent, tag, lines, from, to) {
    var count = Math.max(0, to - from);
    var children = parent.children;
    while (children.length > count) parent.removeChild(parent.lastChild);
    var i;
    for (i = 0; i < children.length; i++) setText(children[i], lines[from + i]);
    if (i < count) {
      var fragment = doc.createDocumentFragment();
      for (; i < count; i++) fragment.appendChild(element(tag, lines[from + i]));
      parent.appendChild(fragment);
    }
  }

  function currentFields() {
    var fields = [];
    for (var i = 0; i < GROUPS; i++) fields.push(fieldEls[i].value);
    return fields;
  }

  // ---- storage --------------------------------------------------------------------------------

  function storage() {
    // Reading window.localStorage itself throws SecurityError where storage is blocked.
    var s = window.localStorage;
    if (!s) throw new Error('no storage');
    return s;
  }

  function storageFailed(error) {
    var full = error && (error.name === 'QuotaExceededError' || error.name === 'NS_ERROR_DOM_QUOTA_REACHED' || error.code === 22);
    setText(storageStatusEl, full ? T.storageFull : T.storageOff);
  }

  function restoreFields() {
    var raw;
    try {
      raw = storage().getItem(STORAGE_KEY);
    } catch (e) {
      storageFailed(e);
      return;
    }
    if (!raw) return;
    var saved;
    try { saved = JSON.parse(raw); } catch (e) { return; }
    if (!saved || !Array.isArray(saved.fields)) return;
    for (var i = 0; i < GROUPS; i++) {
      var value = saved.fields[i];
      fieldEls[i].value = typeof value === 'string' ? value : '';
    }
  }

  function saveFields(fields) {
    try {
      storage().setItem(STORAGE_KEY, JSON.stringify({ fields: fields }));
      setText(storageStatusEl, '');
    } catch (e) {
      storageFailed(e);
    }
  }

  function forgetFields() {
    try {
      storage().removeItem(STORAGE_KEY);
    } catch (e) {
      storageFailed(e);
    }
  }

  // ---- failures of the module -----------------------------------------------------------------

  function showCoreFailure(message) {
    coreBroken = true;
    setText(coreErrorEl, message);
    setHidden(coreErrorEl, false);
    doc.documentElement.dataset.coreFailed = '1';
  }

  function callCore(fn) {
    if (!core || coreBroken) return null;
    try {
      return fn();
    } catch (e) {
      showCoreFailure(T.coreCallFailed);
      return null;
    }
  }

  // ---- rendering ------------------------------------------------------------------------------

  var dayRows = null; // the day table's cells, built once per set of missions
  var periodRows = null;
  var builtMissions = '';

  function buildTables(r) {
    var missions = r.missions;
    var key = missions.join('\n') + '\n' + r.score_label + '\n' + r.total_label + '\n' + r.table.headings.length;
    if (key === builtMissions) return;
    builtMissions = key;

    // Day table: one row per mission, then the score and the running total.
    var dayBody = dayTableEl.tBodies[0];
    var fragment = doc.createDocumentFragment();
    dayRows = { slots: [], score: null, total: null };
    var k, tr, th, td;
    for (k = 0; k < missions.length; k++) {
      tr = element('tr');
      th = element('th', missions[k]);
      th.scope = 'row';
      td = element('td');
      tr.appendChild(th);
      tr.appendChild(td);
      fragment.appendChild(tr);
      dayRows.slots.push(td);
    }
    [['day-score', r.score_label], ['day-total', r.total_label]].forEach(function (row) {
      tr = element('tr');
      tr.className = 'sum';
      th = element('th', row[1]);
      th.scope = 'row';
      td = element('td');
      td.id = row[0];
      tr.appendChild(th);
      tr.appendChild(td);
      fragment.appendChild(tr);
    });
    dayBody.textContent = '';
    dayBody.appendChild(fragment);
    dayRows.score = byId('day-score');
    dayRows.total = byId('day-total');

    // Period table: a column per distinct plan of the period.
    var columns = r.table.headings.length;
    var headRow = periodTableEl.tHead.rows[0];
    headRow.textContent = '';
    headRow.appendChild(element('td'));
    periodRows = { headings: [], cells: [], scores: [] };
    var c;
    for (c = 0; c < columns; c++) {
      th = element('th');
      th.scope = 'col';
      headRow.appendChild(th);
      periodRows.headings.push(th);
    }
    fragment = doc.createDocumentFragment();
    for (k = 0; k <= missions.length; k++) {
      var isScore = k === missions.length;
      tr = element('tr');
      if (isScore) tr.className = 'sum';
      th = element('th', isScore ? r.score_label : missions[k]);
      th.scope = 'row';
      tr.appendChild(th);
      var rowCells = [];
      for (c = 0; c < columns; c++) {
        td = element('td');
        tr.appendChild(td);
        rowCells.push(td);
      }
      if (isScore) periodRows.scores = rowCells; else periodRows.cells.push(rowCells);
      fragment.appendChild(tr);
    }
    var periodBody = periodTableEl.tBodies[0];
    periodBody.textContent = '';
    periodBody.appendChild(fragment);
    var footRow = periodTableEl.tFoot.rows[0];
    footRow.cells[0].textContent = r.total_label;
    periodTotalEl.colSpan = columns;
  }

  // The group labels and the day chooser, from the core's tables.
  function buildLabels(tables) {
    for (var g = 0; g < GROUPS; g++) setText(doc.querySelector('label[for="group-' + g + '"]'), tables.groups[g]);
    var fragment = doc.createDocumentFragment();
    tables.days.forEach(function (entry) {
      var option = element('option', entry.label);
      option.value = String(entry.day);
      fragment.appendChild(option);
    });
    daySelectEl.textContent = '';
    daySelectEl.appendChild(fragment);
  }

  function dayEntry(r, day) {
    for (var i = 0; i < r.days.length; i++) if (r.days[i].day === day) return r.days[i];
    return null;
  }

  function renderDayTable(r) {
    var entry = dayEntry(r, Number(daySelectEl.value)) || r.days[0];
    if (!entry) return;
    setText(dayTableEl.caption, entry.heading);
    for (var k = 0; k < dayRows.slots.length; k++) setText(dayRows.slots[k], entry.slots[k]);
    setText(dayRows.score, formatNumber(entry.score));
    setText(dayRows.total, formatNumber(entry.total));
  }

  var todayView = { pre: null, p: null };

  function renderToday(r) {
    var now = new Date();
    var year = now.getFullYear(), month = now.getMonth() + 1, day = now.getDate();
    var wait = core.days_until_period(year, month, day);
    var entry = wait === 0 ? dayEntry(r, day) : null;
    if (entry) {
      if (!todayView.pre) {
        todayEl.textContent = '';
        todayView.p = null;
        todayView.pre = element('pre');
        todayView.pre.className = 'block';
        todayEl.appendChild(todayView.pre);
      }
      setText(todayView.pre, entry.text);
    } else {
      if (!todayView.p) {
        todayEl.textContent = '';
        todayView.pre = null;
        todayView.p = element('p');
        todayEl.appendChild(todayView.p);
      }
      setText(todayView.p, core.days_until_text(wait));
    }
    return wait === 0 ? day : 0;
  }

  function renderPeriod(r) {
    var table = r.table;
    for (var c = 0; c < periodRows.headings.length; c++) {
      setText(periodRows.headings[c], table.headings[c]);
      setText(periodRows.scores[c], formatNumber(table.scores[c]));
    }
    for (var k = 0; k < periodRows.cells.length; k++) {
      var row = periodRows.cells[k];
      for (c = 0; c < row.length; c++) setText(row[c], table.cells[k][c]);
    }
    setText(periodTotalEl, formatNumber(table.total));
  }

  function renderLists(r) {
    var lines = r.by_character.rows.map(function (row) { return row.name + row.text; });
    syncLines(byCharacterEl, 'li', lines, 0, lines.length);
    setText(byCharacterSummaryEl, r.by_character.summary);
    var advice = r.advice;
    setText(adviceTotalEl, advice.total_text);
    var gains = advice.gains.map(function (gain) { return gain.text; });
    syncLines(adviceGainsEl, 'li', gains, 0, gains.length);
    setText(adviceUnusedEl, advice.unused_text + advice.unused.map(function (entry) {
      return entry.name + entry.text;
    }).join(advice.unused_separator));
  }

  function renderMessages(r) {
    setText(coreErrorEl, r.error);
    setHidden(coreErrorEl, r.error === '');
    syncLines(notesEl, 'li', r.notes, 0, r.notes.length);
    setHidden(notesEl, r.notes.length === 0);
  }

  function render(r, fromFile) {
    if (fromFile) renderMessages({ error: '', notes: [] }); else renderMessages(r);
    doc.body.classList.toggle('no-plan', !r.planned);
    if (r.planned) {
      buildTables(r);
      var todayDay = renderToday(r);
      // During the period the day chooser starts on today.
      if (!firstRenderDone && todayDay) daySelectEl.value = String(todayDay);
      renderDayTable(r);
      renderPeriod(r);
      renderLists(r);
    } else {
      if (r.error === '') {
        setText(coreErrorEl, T.noPlan);
        setHidden(coreErrorEl, false);
      }
    }
    performance.mark('plan-shown');
    if (!firstRenderDone) {
      firstRenderDone = true;
      doc.documentElement.dataset.ready = '1';
    }
  }

  function update() {
    if (!core || coreBroken) return;
    var fields = currentFields();
    var r = callCore(function () { return core.plan_fields(fields, windows); });
    if (!r) return;
    result = r;
    render(r);
  }

  // ---- roster entry ---------------------------------------------------------------------------

  function onFieldInput() {
    saveFields(currentFields());
    update();
  }

  for (var f = 0; f < GROUPS; f++) fieldEls[f].addEventListener('input', onFieldInput);

  function onDayChange() {
    if (result && result.planned && dayRows) {
      renderDayTable(result);
      performance.mark('plan-shown');
    }
  }
  daySelectEl.addEventListener('change', onDayChange);
  daySelectEl.addEventListener('input', onDayChange);

  function showFileMessages(lines) {
    // One message per line; textContent keeps names in messages as plain text.
    fileStatusEl.textContent = '';
    var fragment = doc.createDocumentFragment();
    for (var i = 0; i < lines.length; i++) {
      if (lines[i] === '') continue;
      fragment.appendChild(element('span', lines[i]));
    }
    fileStatusEl.appendChild(fragment);
  }

  function readFile(file) {
    if (!core || coreBroken) return;
    var name = file.name || '';
    var reader = new FileReader();
    reader.onerror = function () { showFileMessages([T.fileReadFailed(name)]); };
    reader.onload = function () {
      var bytes = new Uint8Array(reader.result);
      var r = callCore(function () { return core.plan_file(bytes, windows); });
      if (!r) return;
      if (!r.planned) {
        showFileMessages([r.error, T.fileNotPlanned(name)]);
        return;
      }
      // The module's own messages first, as the program prints them; then what the page did.
      showFileMessages([r.error].concat(r.notes, [T.fileRead(name, r.name_count)]));
      for (var i = 0; i < GROUPS; i++) fieldEls[i].value = r.fields[i] || '';
      saveFields(currentFields());
      // The file's own result is shown (its report and CSV are the program's for that file);
      // its messages are in the file status, the fields themselves hold only names read.
      result = r;
      render(r, true);
    };
    reader.readAsArrayBuffer(file);
  }

  var fileInputEl = byId('roster-file');
  fileInputEl.addEventListener('change', function () {
    var file = fileInputEl.files && fileInputEl.files[0];
    if (file) readFile(file);
    // Lets the same file be opened again after it was changed on disk.
    fileInputEl.value = '';
  });

  function hasFiles(event) {
    var types = event.dataTransfer && event.dataTransfer.types;
    if (!types) return false;
    for (var i = 0; i < types.length; i++) if (types[i] === 'Files') return true;
    return false;
  }
  rosterSectionEl.addEventListener('dragover', function (event) {
    if (!hasFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    rosterSectionEl.classList.add('dragging');
  });
  rosterSectionEl.addEventListener('dragleave', function (event) {
    if (!rosterSectionEl.contains(event.relatedTarget)) rosterSectionEl.classList.remove('dragging');
  });
  rosterSectionEl.addEventListener('drop', function (event) {
    rosterSectionEl.classList.remove('dragging');
    var files = event.dataTransfer && event.dataTransfer.files;
    if (!files || !files.length) return;
    event.preventDefault();
    readFile(files[0]);
    if (files.length > 1) fileStatusEl.appendChild(element('span', T.dropOnlyOne));
  });

  byId('clear-roster').addEventListener('click', function () {
    for (var i = 0; i < GROUPS; i++) fieldEls[i].value = '';
    forgetFields();
    fileStatusEl.textContent = '';
    update();
    fieldEls[0].focus();
  });

  // ---- files out, clipboard -------------------------------------------------------------------

  function download(bytes, fileName, type, statusEl) {
    try {
      var url = URL.createObjectURL(new Blob([bytes], { type: type }));
      var a = element('a');
      a.href = url;
      a.download = fileName;
      a.hidden = true;
      doc.body.appendChild(a);
      a.click();
      doc.body.removeChild(a);
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    } catch (e) {
      if (statusEl) setText(statusEl, T.downloadFailed);
    }
  }

  function plannedResult() {
    if (!result) update();
    return result && result.planned ? result : null;
  }

  byId('save-roster').addEventListener('click', function () {
    var r = plannedResult();
    if (!r) return;
    download(new TextEncoder().encode(r.roster_text), T.rosterFileName, 'text/plain;charset=utf-8', fileStatusEl);
  });

  byId('download-csv').addEventListener('click', function () {
    var r = plannedResult();
    if (!r) return;
    // A copy, in case the module's array is a view on its memory.
    // Made when asked for, not with every plan.
    var bytes = callCore(function () { return core.csv_bytes(r.fields, windows); });
    if (bytes) download(bytes, T.csvFileName, 'text/csv', copyStatusEl);
  });

  function copyByTextarea(text) {
    var area = element('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.setAttribute('aria-hidden', 'true');
    area.className = 'offscreen';
    var focused = doc.activeElement;
    doc.body.appendChild(area);
    area.select();
    var ok = false;
    try { ok = doc.execCommand('copy'); } catch (e) { ok = false; }
    doc.body.removeChild(area);
    if (focused && focused.focus) focused.focus();
    return ok;
  }

  function copyDone(ok) {
    // Cleared first so the same message is announced again on a second copy.
    copyStatusEl.textContent = '';
    setTimeout(function () { setText(copyStatusEl, ok ? T.copied : T.copyFailed); }, 50);
  }

  byId('copy-report').addEventListener('click', function () {
    var r = plannedResult();
    if (!r) return;
    var text = callCore(function () { return core.report_text(r.fields, windows); });
    if (text === null) return;
    var clipboard = navigator.clipboard;
    if (clipboard && clipboard.writeText) {
      var attempt;
      try { attempt = clipboard.writeText(text); } catch (e) { attempt = null; }
      if (attempt && attempt.then) {
        attempt.then(function () { copyDone(true); }, function () { copyDone(copyByTextarea(text)); });
        return;
      }
    }
    copyDone(copyByTextarea(text));
  });

  // ---- installed copy: service worker and its updates -----------------------------------------

  function servedSite() {
    if (doc.documentElement.dataset.site !== '1') return false;
    if (!('serviceWorker' in navigator)) return false;
    var host = location.hostname;
    return location.protocol === 'https:' ||
      (location.protocol === 'http:' && (host === 'localhost' || host === '127.0.0.1' || host === '[::1]'));
  }

  function registerWorker() {
    var banner = byId('update-banner');
    var waitingWorker = null;
    var hadController = !!navigator.serviceWorker.controller;
    var updateAsked = false;
    var reloading = false;

    function offer(worker) {
      waitingWorker = worker;
      setHidden(banner, false);
    }
    byId('update-now').addEventListener('click', function () {
      if (!waitingWorker) return;
      updateAsked = true;
      waitingWorker.postMessage({ type: 'skip-waiting' });
    });
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      // The first install takes control without a reload; a new version reloads once.
      if (reloading || !(hadController || updateAsked)) {
        hadController = true;
        return;
      }
      reloading = true;
      location.reload();
    });
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
      registration.addEventListener('updatefound', function () {
        var worker = registration.installing;
        if (!worker) return;
        worker.addEventListener('statechange', function () {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
        });
      });
    }, function () { /* Without a worker the page still works; it is only not kept offline. */ });
  }

  // ---- start ----------------------------------------------------------------------------------

  restoreFields();
  if (servedSite()) registerWorker();

  if (typeof window.MissionPlannerCore !== 'function') {
    showCoreFailure(T.coreMissing);
    return;
  }
  // The wasm the page carries as a string of one character per byte (see build_page.mjs).
  function wasmBytes() {
    var text = window.MissionPlannerWasm;
    if (typeof text !== 'string') return undefined;
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    window.MissionPlannerWasm = null;
    return bytes;
  }
  var started;
  try {
    started = window.MissionPlannerCore({
      wasmBinary: wasmBytes(),
      onAbort: function () { showCoreFailure(T.coreFailed); },
      print: function () {},
      printErr: function () {}
    });
  } catch (e) {
    showCoreFailure(T.coreFailed);
    return;
  }
  Promise.resolve(started).then(function (module) {
    if (coreBroken) return;
    core = module;
    var tables = callCore(function () { return core.tables(); });
    if (tables) buildLabels(tables);
    var version = callCore(function () { return core.version(); });
    if (version !== null) setText(versionEl, String(version));
    update();
  }, function () {
    showCoreFailure(T.coreFailed);
  });
})();
