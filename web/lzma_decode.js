// Decodes a raw LZMA stream (what `xz --format=raw --lzma1=...` writes) of a known size. The page
// carries its wasm packed this way (see build_page.mjs): a third smaller after the page is gzipped
// than the bytes themselves would be. The stream is the build's own, so a fault in it is a broken
// page, told by a throw; the bounds are checked all the same, so a fault never reads or writes
// outside the buffers.
// props: { lc, lp, pb } as given to the encoder.
function lzmaDecode(input, outSize, props) {
  var lc = props.lc, lp = props.lp, pb = props.pb;
  var out = new Uint8Array(outSize);
  var inPos = 0, outPos = 0;

  function fail() {
    throw new Error('the packed wasm is damaged');
  }
  function nextByte() {
    if (inPos >= input.length) fail();
    return input[inPos++];
  }

  // The range decoder's range and code, unsigned 32-bit numbers.
  var rc = new Uint32Array(2);
  if (nextByte() !== 0) fail();
  rc[0] = 0xffffffff;
  for (var k = 0; k < 4; k++) rc[1] = (rc[1] << 8) | nextByte();
  if (rc[1] === rc[0]) fail();

  function bit(probs, i) {
    var range = rc[0], code = rc[1], p = probs[i];
    var bound = (range >>> 11) * p;
    var b;
    if (code < bound) {
      range = bound;
      probs[i] = p + ((2048 - p) >>> 5);
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      probs[i] = p - (p >>> 5);
      b = 1;
    }
    if (range < 0x1000000) {
      range *= 256;
      code = code * 256 + nextByte();
    }
    rc[0] = range;
    rc[1] = code;
    return b;
  }
  function directBits(count) {
    var range = rc[0], code = rc[1], result = 0;
    while (count-- > 0) {
      range >>>= 1;
      var b = code >= range ? 1 : 0;
      if (b) code -= range;
      result = result * 2 + b;
      if (range < 0x1000000) {
        range *= 256;
        code = code * 256 + nextByte();
      }
    }
    rc[0] = range;
    rc[1] = code;
    return result;
  }
  function tree(probs, base, bits) {
    var m = 1;
    for (var i = 0; i < bits; i++) m = (m << 1) | bit(probs, base + m);
    return m - (1 << bits);
  }
  function reverseTree(probs, base, bits) {
    var m = 1, symbol = 0;
    for (var i = 0; i < bits; i++) {
      var b = bit(probs, base + m);
      m = (m << 1) | b;
      symbol |= b << i;
    }
    return symbol;
  }
  function probabilities(n) {
    var a = new Uint16Array(n);
    a.fill(1024);
    return a;
  }

  var posStates = 1 << pb;
  var literals = probabilities(0x300 << (lc + lp));
  var isMatch = probabilities(192), isRep = probabilities(12), isRepG0 = probabilities(12);
  var isRepG1 = probabilities(12), isRepG2 = probabilities(12), isRep0Long = probabilities(192);
  var posSlots = probabilities(4 << 6), posProbs = probabilities(1 + 114), align = probabilities(16);
  // A length coder: choice, choice 2, then 8 low and 8 middle symbols per position state and 256 high.
  function lengthCoder() {
    return probabilities(2 + posStates * 16 + 256);
  }
  function length(probs, posState) {
    if (bit(probs, 0) === 0) return tree(probs, 2 + posState * 8, 3);
    if (bit(probs, 1) === 0) return 8 + tree(probs, 2 + posStates * 8 + posState * 8, 3);
    return 16 + tree(probs, 2 + posStates * 16, 8);
  }
  var matchLengths = lengthCoder(), repLengths = lengthCoder();

  var state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  var pbMask = posStates - 1, lpMask = (1 << lp) - 1;
  while (outPos < outSize) {
    var posState = outPos & pbMask;
    if (bit(isMatch, (state << 4) + posState) === 0) {
      var prev = outPos > 0 ? out[outPos - 1] : 0;
      var base = 0x300 * (((outPos & lpMask) << lc) + (prev >>> (8 - lc)));
      var symbol = 1;
      if (state >= 7) {
        if (rep0 >= outPos) fail();
        var matchByte = out[outPos - rep0 - 1];
        do {
          var matchBit = (matchByte >>> 7) & 1;
          matchByte <<= 1;
          var b = bit(literals, base + ((1 + matchBit) << 8) + symbol);
          symbol = (symbol << 1) | b;
          if (matchBit !== b) break;
        } while (symbol < 0x100);
      }
      while (symbol < 0x100) symbol = (symbol << 1) | bit(literals, base + symbol);
      out[outPos++] = symbol - 0x100;
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    var len;
    if (bit(isRep, state) === 1) {
      if (outPos === 0) fail();
      if (bit(isRepG0, state) === 0) {
        if (bit(isRep0Long, (state << 4) + posState) === 0) {
          // One byte from the last distance.
          state = state < 7 ? 9 : 11;
          out[outPos] = out[outPos - rep0 - 1];
          outPos++;
          continue;
        }
      } else {
        var dist;
        if (bit(isRepG1, state) === 0) {
          dist = rep1;
        } else {
          if (bit(isRepG2, state) === 0) {
            dist = rep2;
          } else {
            dist = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = dist;
      }
      len = length(repLengths, posState);
      state = state < 7 ? 8 : 11;
    } else {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      len = length(matchLengths, posState);
      state = state < 7 ? 7 : 10;
      var slot = tree(posSlots, (len < 3 ? len : 3) << 6, 6);
      if (slot < 4) {
        rep0 = slot;
      } else {
        var direct = (slot >>> 1) - 1;
        rep0 = ((2 | (slot & 1)) << direct) >>> 0;
        if (slot < 14) {
          rep0 += reverseTree(posProbs, rep0 - slot, direct);
        } else {
          rep0 = (rep0 + directBits(direct - 4) * 16) >>> 0;
          rep0 += reverseTree(align, 0, 4);
        }
        // The end mark: the stream says it is done.
        if (rep0 === 0xffffffff) break;
      }
      if (rep0 >= outPos) fail();
    }
    len += 2;
    if (len > outSize - outPos) fail();
    for (var from = outPos - rep0 - 1; len > 0; len--) out[outPos++] = out[from++];
  }
  if (outPos !== outSize) fail();
  return out;
}

// The wasm as the page's loader takes it: a string of one character per byte.
function unpackWasm(base64, size, props) {
  var packed = atob(base64);
  var bytes = new Uint8Array(packed.length);
  for (var i = 0; i < packed.length; i++) bytes[i] = packed.charCodeAt(i);
  var wasm = lzmaDecode(bytes, size, props);
  var text = '';
  for (var at = 0; at < wasm.length; at += 32768) text += String.fromCharCode.apply(null, wasm.subarray(at, at + 32768));
  return text;
}
