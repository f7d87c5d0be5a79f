// The six fields of names. A field's text past HOLD_LIMIT characters (a pasted list of thousands
// of names, a file's) is held here instead of in its <textarea>: the browser takes seconds to lay
// out megabytes of text in a text box, on the page's thread, so such a field shows what it holds
// and a button to empty it, and its text goes to the planner as typed text does.
(function () {
  'use strict';

  var T = window.PAGE_TEXTS;
  // About 35 ms of the text box's own layout for Hangul names, measured in Chromium.
  var HOLD_LIMIT = 20000;

  var numberFormat = (window.Intl && Intl.NumberFormat) ? new Intl.NumberFormat('ko-KR') : null;
  function formatNumber(n) { return numberFormat ? numberFormat.format(n) : String(n); }

  // areas: the <textarea>s in group order; onEdit(): called after any change by the player.
  function Fields(areas, onEdit) {
    this.areas = areas;
    this.held = []; // per field: the text held, or null when the text box has it
    this.boxes = [];
    this.onEdit = onEdit;
    var self = this;
    areas.forEach(function (area, i) {
      self.held.push(null);
      var box = document.createElement('div');
      box.className = 'held';
      box.hidden = true;
      var text = document.createElement('p');
      var button = document.createElement('button');
      button.type = 'button';
      button.className = 'secondary';
      button.textContent = T.heldClear;
      button.addEventListener('click', function () {
        self.put(i, '');
        area.focus();
        self.onEdit();
      });
      box.appendChild(text);
      box.appendChild(button);
      area.parentNode.appendChild(box);
      self.boxes.push(box);
      area.addEventListener('input', function () { self.onEdit(); });
      // A paste that makes the field too long for its text box never reaches the text box.
      area.addEventListener('paste', function (event) {
        var data = event.clipboardData;
        var pasted = data && data.getData('text/plain');
        if (!pasted) return;
        var value = area.value;
        var next = value.slice(0, area.selectionStart) + pasted + value.slice(area.selectionEnd);
        if (next.length <= HOLD_LIMIT) return;
        event.preventDefault();
        self.put(i, next);
        self.onEdit();
      });
    });
  }

  Fields.prototype.put = function (i, text) {
    var area = this.areas[i];
    var box = this.boxes[i];
    if (text.length > HOLD_LIMIT) {
      this.held[i] = text;
      area.value = '';
      area.hidden = true;
      box.firstChild.textContent = T.heldField(formatNumber(text.length));
      box.hidden = false;
    } else {
      this.held[i] = null;
      area.value = text;
      area.hidden = false;
      box.hidden = true;
    }
  };

  Fields.prototype.values = function () {
    var values = [];
    for (var i = 0; i < this.areas.length; i++) values.push(this.held[i] !== null ? this.held[i] : this.areas[i].value);
    return values;
  };

  Fields.prototype.set = function (values) {
    for (var i = 0; i < this.areas.length; i++) this.put(i, typeof values[i] === 'string' ? values[i] : '');
  };

  Fields.prototype.empty = function () {
    var values = this.values();
    for (var i = 0; i < values.length; i++) if (/\S/.test(values[i])) return false;
    return true;
  };

  Fields.prototype.focus = function () {
    for (var i = 0; i < this.areas.length; i++) {
      if (!this.areas[i].hidden) { this.areas[i].focus(); return; }
    }
  };

  window.RosterFields = Fields;
})();
