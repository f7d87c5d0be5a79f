// A roster passed on by link: the six fields in the link's fragment (#roster=…), which the page's
// host never receives. A link is outside input: what it carries is checked as typed text is (six
// strings, planned by the core, which refuses lone surrogates), its size capped.
(function () {
  'use strict';

  var PREFIX = '#roster=';
  var MAX_LENGTH = 100000; // characters of fragment: far past any real roster, far below a browser's limit

  // The link for these fields, or null when they cannot go into one (a lone surrogate, too long).
  function linkFor(fields) {
    var fragment;
    try {
      fragment = PREFIX + encodeURIComponent(JSON.stringify(fields));
    } catch (e) {
      return { error: 'unencodable' };
    }
    if (fragment.length > MAX_LENGTH) return { error: 'too-long' };
    return { url: location.href.replace(/#.*$/, '') + fragment };
  }

  // What a fragment carries: null when it is no roster link, else { fields } or { error }.
  function fromFragment(hash, groups) {
    if (typeof hash !== 'string' || hash.indexOf(PREFIX) !== 0) return null;
    if (hash.length > MAX_LENGTH) return { error: 'too-long' };
    var fields;
    try {
      fields = JSON.parse(decodeURIComponent(hash.slice(PREFIX.length)));
    } catch (e) {
      return { error: 'broken' };
    }
    if (!Array.isArray(fields) || fields.length !== groups) return { error: 'broken' };
    for (var i = 0; i < fields.length; i++) if (typeof fields[i] !== 'string') return { error: 'broken' };
    return { fields: fields };
  }

  window.RosterLink = { linkFor: linkFor, fromFragment: fromFragment, maxLength: MAX_LENGTH };
})();
