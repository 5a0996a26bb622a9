// Runs the web build of the game under node, for headless runs and the
// comparisons with the desktop build: `node node-run.js --headless --bot ...`.
// The current folder is the game's current folder, so relative paths in the
// flags (--data-dir, --dump-state) are files on disk.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

globalThis.Module = {
  arguments: process.argv.slice(2),
  locateFile: (file) => path.join(__dirname, file),
  preRun: [function () {
    const FS = globalThis.Module.FS;
    FS.mkdir('/host');
    FS.mount(FS.filesystems.NODEFS, { root: process.cwd() }, '/host');
    FS.chdir('/host');
  }],
};
// The game's script expects to be a page script (it reads the global Module),
// with node's require and its own folder at hand.
globalThis.require = require;
globalThis.__dirname = __dirname;
const file = path.join(__dirname, 'brindle.js');
vm.runInThisContext(fs.readFileSync(file, 'utf8'), { filename: file });
