// The page's glue: moves the roster between the fields, storage and files, hands it to the planner's
// thread (planner.js) and puts its answers into the page. Every plan, number and text shown comes
// from the core module; nothing here works anything out of the roster itself.
(function () {
  'use strict';

  var T = window.PAGE_TEXTS;
  var doc = document;

  function byId(id) { return doc.getElementById(id); }

  var fields = new window.RosterFields(Array.prototype.slice.call(doc.querySelectorAll('.groups textarea')), onEdit);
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
  var byCharacterSummaryEl = byId('by-character-summary');
  var adviceTotalEl = byId('advice-total');
  var adviceGainsEl = byId('advice-gains');
  var adviceUnusedWordsEl = byId('advice-unused-words');
  var versionEl = byId('version');
  var plannerStatusEl = byId('planner-status');
  var rosterSectionEl = byId('roster');

  var planner = null;
  var result = null; // the plan drawn (as the planner's thread gave it: bounded)
  var fileAsked = null; // the name of the file whose plan is awaited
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

  // A name on its own, isolated so a right-to-left mark in it never reorders what follows; a
  // long one comes cut from the planner's thread, its length beside it.
  function fillName(el, shown) {
    var key = shown.name + '\n' + shown.length;
    if (el.dataset.name === key) return;
    el.dataset.name = key;
    el.textContent = '';
    if (shown.name === '') return;
    el.appendChild(element('bdi', shown.name));
    if (shown.length) {
      var length = element('span', T.nameLength(formatNumber(shown.length)));
      length.className = 'name-length';
      el.appendChild(length);
    }
  }

  function nameRow(row) {
    var li = element('li');
    fillName(li, row);
    li.appendChild(doc.createTextNode(row.text));
    return li;
  }

  function currentFields() { return fields.values(); }

  function today() { return window.TodayView.now(); }

  // ---- storage --------------------------------------------------------------------------------

  var store = new window.RosterStore(function (status) {
    setText(storageStatusEl, status === 'full' ? T.storageFull : status === 'off' ? T.storageOff : '');
  });

  // ---- failures of the planner's thread ---------------------------------------------------------

  function showCoreFailure(message) {
    setText(coreErrorEl, message);
    setHidden(coreErrorEl, false);
    doc.documentElement.dataset.coreFailed = '1';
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
    var labels = doc.querySelectorAll('.groups label');
    for (var g = 0; g < labels.length; g++) setText(labels[g], tables.groups[g]);
    if (daySelectEl.options.length) return;
    var fragment = doc.createDocumentFragment();
    tables.days.forEach(function (entry) {
      var option = element('option', entry.label);
      option.value = String(entry.day);
      fragment.appendChild(option);
    });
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
    for (var k = 0; k < dayRows.slots.length; k++) fillName(dayRows.slots[k], entry.slots[k]);
    setText(dayRows.score, formatNumber(entry.score));
    setText(dayRows.total, formatNumber(entry.total));
  }

  var todayView = new window.TodayView(todayEl, T, fillName, function () { update(); });

  function renderToday(r) {
    var entry = r.wait === 0 ? dayEntry(r, todayView.date.day) : null;
    setHidden(byId('copy-today'), !entry);
    return todayView.render(r, entry, formatNumber);
  }

  function renderPeriod(r) {
    var table = r.table;
    for (var c = 0; c < periodRows.headings.length; c++) {
      setText(periodRows.headings[c], table.headings[c]);
      setText(periodRows.scores[c], formatNumber(table.scores[c]));
    }
    for (var k = 0; k < periodRows.cells.length; k++) {
      var row = periodRows.cells[k];
      for (c = 0; c < row.length; c++) fillName(row[c], table.cells[k][c]);
    }
    setText(periodTotalEl, formatNumber(table.total));
  }

  var byCharacterList = new window.LongList(byId('by-character'), byId('by-character-more'), nameRow,
    function (from) { planner.rows('characters', from); });
  // The unused entries run on in one line, after its words, joined by the core's separator.
  var unusedSeparator = '';
  var unusedList = new window.LongList(byId('advice-unused-list'), byId('advice-unused-more'), function (row, index) {
    var span = element('span', index > 0 ? unusedSeparator : '');
    var name = element('span');
    fillName(name, row);
    span.appendChild(name);
    span.appendChild(doc.createTextNode(row.text));
    return span;
  }, function (from) { planner.rows('unused', from); });

  function renderLists(r) {
    byCharacterList.reset(r.by_character.rows, r.by_character.count);
    setText(byCharacterSummaryEl, r.by_character.summary);
    var advice = r.advice;
    setText(adviceTotalEl, advice.total_text);
    syncLines(adviceGainsEl, 'li', advice.gains, 0, advice.gains.length);
    setText(adviceUnusedWordsEl, advice.unused_text);
    unusedSeparator = advice.unused_separator;
    unusedList.reset(advice.unused, advice.unused_count);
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
    } else if (r.error === '') {
      setText(coreErrorEl, T.noPlan);
      setHidden(coreErrorEl, false);
    }
    performance.mark('plan-shown');
    if (!firstRenderDone) {
      firstRenderDone = true;
      doc.documentElement.dataset.ready = '1';
    }
  }

  function update() {
    if (!planner) return;
    setHidden(plannerStatusEl, true);
    fileAsked = null;
    planner.plan('fields', { fields: currentFields(), windows: windows, today: today() });
  }

  // ---- answers of the planner's thread -----------------------------------------------------------

  function planned(r, kind) {
    if (kind !== 'file') {
      result = r;
      render(r);
      return;
    }
    var name = fileAsked;
    fileAsked = null;
    // A file with an error, or without a single name, replaces nothing: what was typed stays.
    if (!r.planned || r.error !== '') {
      showFileMessages([r.error].concat(r.notes, [T.fileNotPlanned(name)]));
      return;
    }
    if (r.name_count === 0) {
      showFileMessages(r.notes.concat([T.fileNoNames(name)]));
      return;
    }
    // What the fields held can come back with one tap, until the next edit.
    var before = fields.empty() ? null : currentFields();
    // The module's own messages first, as the program prints them; then what the page did.
    showFileMessages([r.error].concat(r.notes, [T.fileRead(name, r.name_count)]), before);
    acceptLink();
    fields.set(r.fields);
    store.save(currentFields());
    // The file's own result is shown (its report and CSV are the program's for that file);
    // its messages are in the file status, the fields themselves hold only names read.
    result = r;
    render(r, true);
  }

  function startPlanner() {
    planner = new window.MissionPlanner({
      ready: function (version, tables) {
        setText(versionEl, version);
        buildLabels(tables);
      },
      plan: planned,
      rows: function (list, from, rows) {
        (list === 'unused' ? unusedList : byCharacterList).append(from, rows);
      },
      today: function () {},
      failed: function (message, kind) {
        var text = message || T.coreCallFailed;
        if (kind === 'file') showFileMessages([text, T.fileNotPlanned(fileAsked)]);
        else showCoreFailure(text);
      },
      fileUnread: function () { showFileMessages([T.fileReadFailed(fileAsked)]); },
      died: function () {
        // Beside the fields, which keep what was typed; a new thread is started already.
        setText(plannerStatusEl, T.plannerDied);
        setHidden(plannerStatusEl, false);
        if (fileAsked !== null) showFileMessages([T.fileNotPlanned(fileAsked)]);
        fileAsked = null;
      },
      startFailed: function () { showCoreFailure(T.coreFailed); }
    });
  }

  // ---- roster entry ---------------------------------------------------------------------------

  // Every edit: the plan is asked for at once, the fields kept a moment later; an undo offered
  // for a file is gone.
  function onEdit() {
    acceptLink();
    dropUndo();
    update();
    store.save(currentFields());
  }

  function onDayChange() {
    if (result && result.planned && dayRows) {
      renderDayTable(result);
      performance.mark('plan-shown');
    }
  }
  daySelectEl.addEventListener('change', onDayChange);
  daySelectEl.addEventListener('input', onDayChange);

  var undoFields = null;

  function dropUndo() {
    if (!undoFields) return;
    undoFields = null;
    var button = byId('file-undo');
    if (button) button.parentNode.removeChild(button);
  }

  // The file's messages beside the file button, in view; with an undo when the file replaced names.
  function showFileMessages(lines, replaced) {
    dropUndo();
    // One message per line; textContent keeps names in messages as plain text.
    fileStatusEl.textContent = '';
    var fragment = doc.createDocumentFragment();
    for (var i = 0; i < lines.length; i++) {
      if (lines[i] === '') continue;
      fragment.appendChild(element('span', lines[i]));
    }
    if (replaced) {
      undoFields = replaced;
      var undo = element('button', T.undoFile);
      undo.type = 'button';
      undo.id = 'file-undo';
      undo.className = 'secondary';
      undo.addEventListener('click', function () {
        var back = undoFields;
        dropUndo();
        if (!back) return;
        fields.set(back);
        fileStatusEl.textContent = '';
        fileStatusEl.appendChild(element('span', T.fileUndone));
        update();
        store.save(currentFields());
      });
      fragment.appendChild(undo);
    }
    fileStatusEl.appendChild(fragment);
    // Once the fields and the plan have taken their new room.
    requestAnimationFrame(function () {
      if (fileStatusEl.scrollIntoView) fileStatusEl.scrollIntoView({ block: 'nearest' });
    });
  }

  // The file goes to the planner's thread as it is: read there, so its size never holds the page.
  function readFile(file) {
    if (!planner) return;
    fileAsked = file.name || '';
    planner.plan('file', { file: file, windows: windows, today: today() });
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
    fields.set(currentFields().map(function () { return ''; }));
    store.forget();
    dropUndo();
    fileStatusEl.textContent = '';
    update();
    fields.focus();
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

  // A text of the plan drawn, made in the planner's thread only now that it is asked for.
  function withText(what, extra, statusEl, use) {
    if (!planner || !result || !result.planned) return;
    planner.text(what, extra, function (value) {
      if (value === null || value === undefined) {
        if (statusEl) setText(statusEl, T.textFailed);
        return;
      }
      use(value);
    });
  }

  byId('save-roster').addEventListener('click', function () {
    withText('roster', null, fileStatusEl, function (text) {
      download(new TextEncoder().encode(text), T.rosterFileName, 'text/plain;charset=utf-8', fileStatusEl);
    });
  });

  byId('download-csv').addEventListener('click', function () {
    withText('csv', null, copyStatusEl, function (bytes) {
      download(bytes, T.csvFileName, 'text/csv', copyStatusEl);
    });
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

  function copyDone(ok, statusEl, done) {
    // Cleared first so the same message is announced again on a second copy.
    statusEl.textContent = '';
    setTimeout(function () { setText(statusEl, ok ? done || T.copied : T.copyFailed); }, 50);
  }

  function copyText(text, statusEl, done) {
    statusEl = statusEl || copyStatusEl;
    var clipboard = navigator.clipboard;
    if (clipboard && clipboard.writeText) {
      var attempt;
      try { attempt = clipboard.writeText(text); } catch (e) { attempt = null; }
      if (attempt && attempt.then) {
        attempt.then(function () { copyDone(true, statusEl, done); }, function () { copyDone(copyByTextarea(text), statusEl, done); });
        return;
      }
    }
    copyDone(copyByTextarea(text), statusEl, done);
  }

  // Just today's block, for pasting into a chat.
  byId('copy-today').addEventListener('click', function () {
    withText('day', { day: todayView.date.day }, byId('copy-today-status'), function (text) {
      copyText(text, byId('copy-today-status'));
    });
  });

  byId('copy-report').addEventListener('click', function () {
    withText('report', null, copyStatusEl, copyText);
  });

  // ---- sharing by link ---------------------------------------------------------------------------

  var hosted = location.protocol === 'http:' || location.protocol === 'https:';
  var shareStatusEl = byId('share-status');
  var linkOfferEl = byId('link-offer');
  var linkKept = null; // the kept fields while a link's roster is shown and not yet kept

  function clearFragment() {
    if (location.hash && history.replaceState) history.replaceState(null, '', location.href.replace(/#.*$/, ''));
  }

  function closeOffer() {
    linkKept = null;
    setHidden(linkOfferEl, true);
    clearFragment();
  }

  // The link's roster is the player's once they edit it or say so.
  function acceptLink() {
    if (!linkKept) return;
    closeOffer();
    store.save(currentFields());
  }

  byId('link-accept').addEventListener('click', acceptLink);
  byId('link-keep').addEventListener('click', function () {
    var kept = linkKept;
    closeOffer();
    if (kept) {
      fields.set(kept);
      update();
    }
  });

  function offerLink(message, question) {
    setText(byId('link-offer-text'), message);
    setHidden(byId('link-accept'), !question);
    setText(byId('link-keep'), question ? '원래 목록 쓰기' : T.linkDismiss);
    setHidden(linkOfferEl, false);
  }

  // A link's roster: shown at once; it replaces a kept roster only when the player says so.
  function openLink() {
    var incoming = window.RosterLink.fromFragment(location.hash, currentFields().length);
    if (!incoming) return;
    if (incoming.error) {
      offerLink(incoming.error === 'too-long' ? T.linkTooLong : T.linkBroken, false);
      return;
    }
    var kept = currentFields();
    var same = kept.join('\n') === incoming.fields.join('\n');
    fields.set(incoming.fields);
    if (fields.empty() || same) { clearFragment(); return; }
    if (kept.join('').trim() === '') {
      clearFragment();
      store.save(currentFields());
      return;
    }
    linkKept = kept;
    offerLink(T.linkOffer, true);
  }

  // A link opened in a tab already on the page.
  window.addEventListener('hashchange', function () {
    openLink();
    update();
  });

  setText(byId('share-note'), hosted ? T.shareLinkNote : T.shareFileNote);
  byId('share-roster').addEventListener('click', function () {
    setText(shareStatusEl, '');
    if (hosted) {
      var link = window.RosterLink.linkFor(currentFields());
      if (link.error) {
        setText(shareStatusEl, link.error === 'too-long' ? T.linkTooLong : T.linkUnencodable);
        return;
      }
      if (navigator.share) {
        navigator.share({ title: doc.title, url: link.url }).catch(function () { /* closed by the player */ });
        return;
      }
      copyText(link.url, shareStatusEl, T.linkCopied);
      return;
    }
    // From a file the link would point at a file the friend lacks: the roster file goes instead.
    withText('roster', null, shareStatusEl, function (text) {
      var file = null;
      try { file = new File([text], T.rosterFileName, { type: 'text/plain' }); } catch (e) { file = null; }
      if (file && navigator.canShare && navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file] }).catch(function () { /* closed by the player */ });
        return;
      }
      download(new TextEncoder().encode(text), T.rosterFileName, 'text/plain;charset=utf-8', shareStatusEl);
    });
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

  // A copy opened from a file keeps the roster where every local file can read it: said where it is kept.
  if (location.protocol === 'file:') {
    setText(byId('file-copy-notice'), T.fileCopyStorage);
    setHidden(byId('file-copy-notice'), false);
  }
  var kept = store.restore();
  if (kept) fields.set(kept);
  openLink();
  // A returning player sees today first, the names folded behind one button; a new one the fields.
  var editButton = byId('edit-roster');
  if (!fields.empty()) {
    rosterSectionEl.parentNode.insertBefore(byId('today-section'), rosterSectionEl);
    rosterSectionEl.classList.add('folded');
    editButton.setAttribute('aria-expanded', 'false');
    editButton.hidden = false;
  }
  editButton.addEventListener('click', function () {
    rosterSectionEl.classList.remove('folded');
    editButton.hidden = true;
    editButton.setAttribute('aria-expanded', 'true');
    fields.focus();
  });
  if (servedSite()) registerWorker();
  startPlanner();
  // What was kept is planned in the planner's thread like anything typed: a roster that cannot be
  // planned never keeps the page from opening.
  update();
})();
