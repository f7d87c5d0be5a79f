// The module's functions as the page and the tests call them. What a caller
// gives is checked here, before any C++ runs: a refusal throws an Error with
// the module's Korean message while no C++ frame is on the stack (a
// JavaScript exception passing through one would skip its destructors and
// keep what it held), and the C++ gets only copies that run no caller's
// code when read: a plain array of six strings, a Uint8Array made here.
(function () {
  var typedArray = Object.getPrototypeOf(Uint8Array.prototype);
  function getter(name) { return Object.getOwnPropertyDescriptor(typedArray, name).get; }
  // The engine's own: a caller's object cannot answer for them.
  var tagOf = getter(Symbol.toStringTag);
  var bufferOf = getter('buffer');
  var offsetOf = getter('byteOffset');
  var lengthOf = getter('length');

  // Kinds of module_argument in messages.h, in its order.
  var FIELDS = 0, BYTES = 1, WINDOWS_FLAG = 2, DATE = 3;

  function install() {
    var core = {};
    ['plan_fields', 'plan_file', 'report_text', 'csv_bytes', 'days_until_period',
      'days_until_text', 'argument_message', 'tables', 'version'].forEach(function (name) {
      core[name] = Module['checked_' + name];
      delete Module['checked_' + name];
    });

    function refuse(kind) { throw new Error(valueOf(core.argument_message(kind))); }

    function checkedFields(fields) {
      var copy = [];
      try {
        if (!Array.isArray(fields) || fields.length !== 6) return null;
        for (var i = 0; i < 6; i++) {
          var field = fields[i];
          if (typeof field !== 'string') return null;
          copy.push(field);
        }
      } catch (e) {
        return null;
      }
      return copy;
    }

    function checkedBytes(bytes) {
      try {
        if (tagOf.call(bytes) !== 'Uint8Array') return null;
        return new Uint8Array(bufferOf.call(bytes), offsetOf.call(bytes), lengthOf.call(bytes));
      } catch (e) {
        return null;
      }
    }

    function checkedWindows(windows) {
      if (typeof windows !== 'boolean') refuse(WINDOWS_FLAG);
      return windows;
    }

    function withFields(fields, windows) {
      var copy = checkedFields(fields);
      if (!copy) refuse(FIELDS);
      return [copy, checkedWindows(windows)];
    }

    // {value} or {error}: the error's Korean message is thrown.
    function valueOf(answer) {
      if (answer.error !== undefined) throw new Error(answer.error);
      return answer.value;
    }

    // The per-entry views come packed, an entry per roster row: made into
    // rows here, where an object costs nothing like a call into the module.
    function unpacked(result) {
      if (!result.planned) return result;
      var names = [];
      result.fields.forEach(function (field) { if (field !== '') names = names.concat(field.split('\n')); });
      var packed = result.by_character;
      var groups = packed.groups;
      var textOf = packed.text_of;
      var texts = names.length ? packed.texts.split('\n') : [];
      result.by_character = {
        rows: names.map(function (name, i) { return { group: groups[i], name: name, text: texts[textOf[i]] }; }),
        summary: packed.summary
      };
      var advice = result.advice;
      var suffixes = advice.unused_suffixes;
      advice.unused = Array.prototype.map.call(advice.unused_rows, function (i) {
        return { group: groups[i], name: names[i], text: suffixes[groups[i]] };
      });
      delete advice.unused_rows;
      delete advice.unused_suffixes;
      return result;
    }

    Module['plan_fields'] = function (fields, windows) {
      var args = withFields(fields, windows);
      return unpacked(core.plan_fields(args[0], args[1]));
    };
    Module['plan_file'] = function (bytes, windows) {
      var copy = checkedBytes(bytes);
      if (!copy) refuse(BYTES);
      return unpacked(core.plan_file(copy, checkedWindows(windows)));
    };
    Module['report_text'] = function (fields, windows) {
      var args = withFields(fields, windows);
      return valueOf(core.report_text(args[0], args[1]));
    };
    Module['csv_bytes'] = function (fields, windows) {
      var args = withFields(fields, windows);
      return valueOf(core.csv_bytes(args[0], args[1]));
    };
    Module['days_until_period'] = function (year, month, day) {
      if (typeof year !== 'number' || typeof month !== 'number' || typeof day !== 'number') refuse(DATE);
      return valueOf(core.days_until_period(year, month, day));
    };
    // The page's words for a date outside the period, `days` before it.
    Module['days_until_text'] = function (days) {
      if (typeof days !== 'number' || !(days >= 0 && days <= 366) || Math.floor(days) !== days) refuse(DATE);
      return valueOf(core.days_until_text(days));
    };
    Module['tables'] = function () { return valueOf(core.tables()); };
    Module['version'] = function () { return valueOf(core.version()); };
  }

  if (runtimeInitialized) install(); else addOnPostRun(install);
})();

// Every call that may throw goes through the table (the exceptions are
// JavaScript's), and this emscripten asks the table each time, which costs
// more than the call: its entries are looked up once instead (the table
// never changes: nothing is added to it), as later emscriptens do.
getWasmTableEntry = (function () {
  var mirror = [];
  return function (index) {
    var entry = mirror[index];
    if (!entry) mirror[index] = entry = wasmTable.get(index);
    return entry;
  };
})();
