// Today's block: the day's missions, who does each, a tick for each done, the day's score, the
// points of the missions ticked and the period's score so far (the days before today as planned,
// and today's ticked points); outside the period the days left until it starts. The date is the
// device's local one, read again at local midnight and whenever the page is shown again, so a page
// left open never shows yesterday.
//
// A tick is kept per day under the mission and the character that has it that day: an edit that
// gives the mission to someone else leaves it unticked, and a new day starts with none.
(function () {
  'use strict';

  var KEY = 'mission_planner.ticks';
  var doc = document;

  function dateKey(date) { return date.year + '-' + date.month + '-' + date.day; }

  function readTicks(date) {
    try {
      var saved = JSON.parse(window.localStorage.getItem(KEY) || 'null');
      if (saved && saved.date === dateKey(date) && saved.done && typeof saved.done === 'object') return saved.done;
    } catch (e) { /* no storage, or not ours: no ticks */ }
    return {};
  }

  function writeTicks(date, done) {
    try {
      window.localStorage.setItem(KEY, JSON.stringify({ date: dateKey(date), done: done }));
      return true;
    } catch (e) {
      return false;
    }
  }

  // el: where the block goes; texts: the page's labels; onNewDay(): the date changed.
  function TodayView(el, texts, fillName, onNewDay) {
    this.el = el;
    this.T = texts;
    this.fillName = fillName;
    this.date = TodayView.now();
    var self = this;
    function check() {
      var now = TodayView.now();
      if (dateKey(now) !== dateKey(self.date)) {
        self.date = now;
        onNewDay();
      }
      self.schedule(check);
    }
    this.schedule(check);
    doc.addEventListener('visibilitychange', function () { if (doc.visibilityState === 'visible') check(); });
  }

  TodayView.now = function () {
    var now = new Date();
    return { year: now.getFullYear(), month: now.getMonth() + 1, day: now.getDate() };
  };

  // A timer for just after the next local midnight (timers can be late, never early enough to matter).
  TodayView.prototype.schedule = function (check) {
    var now = new Date();
    var next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 0, 0, 1);
    clearTimeout(this.timer);
    this.timer = setTimeout(check, Math.min(next - now, 6 * 3600 * 1000));
  };

  function element(tag, text, className) {
    var el = doc.createElement(tag);
    if (text !== undefined) el.textContent = text;
    if (className) el.className = className;
    return el;
  }

  // r: the plan drawn; entry: today's day of it, or null outside the period. Returns the day or 0.
  TodayView.prototype.render = function (r, entry, formatNumber) {
    var T = this.T;
    var el = this.el;
    el.textContent = '';
    if (!entry) {
      if (r.wait_text) el.appendChild(element('p', r.wait_text));
      return 0;
    }
    var date = this.date;
    var done = readTicks(date);
    var block = element('div', undefined, 'block');
    block.appendChild(element('p', entry.heading, 'block-heading'));
    var list = element('ul', undefined, 'today-missions');
    var count = element('p', '', 'ticks-done');
    var soFar = element('p', '', 'period-so-far');
    var missions = r.missions;
    var ticked = 0;
    var donePoints = 0;
    // The running total of the days before today, as the module planned them.
    var before = 0;
    for (var d = 0; d < r.days.length && r.days[d].day < entry.day; d++) before = r.days[d].total;
    var fillName = this.fillName;
    function tickKey(k) { return k + '\n' + entry.slots[k].name + '\n' + entry.slots[k].length; }
    function showCount() {
      count.textContent = T.ticksDone(ticked, missions.length, formatNumber(donePoints));
      soFar.textContent = T.periodSoFar(formatNumber(before + donePoints));
    }
    for (var k = 0; k < missions.length; k++) {
      (function (k) {
        var li = element('li');
        var box = element('input');
        box.type = 'checkbox';
        box.id = 'tick-' + k;
        box.checked = done[tickKey(k)] === true;
        if (box.checked) {
          ticked++;
          donePoints += entry.points[k];
        }
        var label = element('label');
        label.htmlFor = box.id;
        label.appendChild(element('span', missions[k], 'mission'));
        var who = element('span', undefined, 'who');
        fillName(who, entry.slots[k]);
        label.appendChild(who);
        box.addEventListener('change', function () {
          var now = readTicks(date);
          if (box.checked) now[tickKey(k)] = true; else delete now[tickKey(k)];
          ticked += box.checked ? 1 : -1;
          donePoints += box.checked ? entry.points[k] : -entry.points[k];
          li.classList.toggle('done', box.checked);
          showCount();
          if (!writeTicks(date, now)) count.textContent = T.ticksNotKept;
        });
        li.classList.toggle('done', box.checked);
        li.appendChild(box);
        li.appendChild(label);
        list.appendChild(li);
      })(k);
    }
    block.appendChild(list);
    block.appendChild(element('p', r.score_label + ' : ' + formatNumber(entry.score) + '\t' +
      r.total_label + ' : ' + formatNumber(entry.total), 'block-score'));
    showCount();
    block.appendChild(count);
    block.appendChild(soFar);
    el.appendChild(block);
    return date.day;
  };

  window.TodayView = TodayView;
})();
