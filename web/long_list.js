// A list whose cost does not grow with the roster: the first rows are drawn, the rest come in
// pieces when the player asks ("나머지 N명 보기"). The rows themselves come from the planner's thread.
(function () {
  'use strict';

  var T = window.PAGE_TEXTS;
  var numberFormat = (window.Intl && Intl.NumberFormat) ? new Intl.NumberFormat('ko-KR') : null;

  // list: the element the rows go in; more: the button after it; drawRow(row, index) -> element;
  // ask(from): asks for rows.
  function LongList(list, more, drawRow, ask) {
    this.list = list;
    this.more = more;
    this.drawRow = drawRow;
    this.count = 0;
    this.drawn = 0;
    this.generation = 0;
    var self = this;
    more.addEventListener('click', function () {
      more.disabled = true;
      ask(self.drawn);
    });
  }

  // A new plan: its first rows and how many there are in all.
  LongList.prototype.reset = function (rows, count) {
    this.generation++;
    this.count = count;
    this.drawn = 0;
    this.list.textContent = '';
    this.append(0, rows);
  };

  LongList.prototype.append = function (from, rows) {
    if (from !== this.drawn) return; // an answer for rows drawn already, or for an older plan
    var fragment = document.createDocumentFragment();
    for (var i = 0; i < rows.length; i++) fragment.appendChild(this.drawRow(rows[i], from + i));
    this.list.appendChild(fragment);
    this.drawn += rows.length;
    var rest = this.count - this.drawn;
    this.more.hidden = rest <= 0;
    this.more.disabled = false;
    if (rest > 0) this.more.textContent = T.showRest(numberFormat ? numberFormat.format(rest) : String(rest));
  };

  window.LongList = LongList;
})();
