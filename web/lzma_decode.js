// Unpacks the page's wasm, which build_page.mjs packs as a raw LZMA stream (what
// `xz --format=raw --lzma1=...` writes): a third smaller once the page is gzipped than the bytes
// themselves would be. The decoder is a wasm module of its own (src/web/lzma_decode.cc) that imports
// nothing; a damaged stream is told by a throw.

// The bytes of a base64 string.
function bytesOf(base64) {
  var text = atob(base64);
  var bytes = new Uint8Array(text.length);
  for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// `outSize` bytes from the stream `input`, as the encoder's literal settings `props` ({ lc, lp, pb }) say.
function lzmaDecode(decoder, input, outSize, props) {
  var exports = new WebAssembly.Instance(new WebAssembly.Module(decoder), {}).exports;
  var at = exports.reserve(input.length + outSize);
  if (!at) throw new Error('no memory to unpack the wasm');
  new Uint8Array(exports.memory.buffer, at, input.length).set(input);
  if (exports.decode(at, input.length, at + input.length, outSize, props.lc, props.lp, props.pb) !== 0) {
    throw new Error('the packed wasm is damaged');
  }
  return new Uint8Array(exports.memory.buffer, at + input.length, outSize);
}

// The wasm as the page's loader takes it: a string of one character per byte.
function unpackWasm(decoderBase64, base64, size, props) {
  var wasm = lzmaDecode(bytesOf(decoderBase64), bytesOf(base64), size, props);
  var text = '';
  for (var at = 0; at < wasm.length; at += 32768) text += String.fromCharCode.apply(null, wasm.subarray(at, at + 32768));
  return text;
}
