// Runs before the headless driver's WebAssembly starts under node. The
// module reads its .wasm from beside this file (node's fetch takes no file
// paths), and the game sees the real process's language and locale
// variables, as the native driver does.
Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'solmea-headless.wasm'));
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (const name of ['LANG', 'LANGUAGE', 'LC_ALL', 'LC_MESSAGES', 'LC_NUMERIC', 'HOME', 'XDG_DATA_HOME']) {
    if (process.env[name] !== undefined) ENV[name] = process.env[name];
    else delete ENV[name];
  }
});
