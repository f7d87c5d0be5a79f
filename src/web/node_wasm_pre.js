// Under Node (the tests, the build's version check) the module reads its
// wasm from beside this file: this emscripten would fetch() the path, which
// Node's fetch cannot. The page hands the module its wasm itself.
if (typeof process === 'object' && typeof require === 'function' && !Module['wasmBinary']) {
  Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'mission_planner_core.wasm'));
}
