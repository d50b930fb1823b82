// Runs before the headless driver's (or the unit tests') WebAssembly starts
// under node. The module reads its .wasm from beside this file (node's fetch takes no file
// paths); the game sees the real process's language and locale variables,
// and knows its standard streams for what they are (the file system that
// lends node's files takes all three for terminals), so a piped script gets
// no prompts, as with the native driver.
Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (const name of ['LANG', 'LANGUAGE', 'LC_ALL', 'LC_MESSAGES', 'LC_NUMERIC', 'HOME', 'XDG_DATA_HOME']) {
    if (process.env[name] !== undefined) ENV[name] = process.env[name];
    else delete ENV[name];
  }
});
Module['onRuntimeInitialized'] = function () {
  const tty = require('tty');
  for (const fd of [0, 1, 2]) FS.streams[fd].tty = tty.isatty(fd);
};
