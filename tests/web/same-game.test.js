// The web build is the same game: for the same seed and flags, the WebAssembly
// build (under node) and the desktop build reach byte-identical end states and
// save files, and print the same level lines.
'use strict';
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const { scratch, runNative, runWasm } = require('./support');

const runs = [
  { name: 'a bot level', args: ['--headless', '--bot', '--level', '1', '--seed', '1'] },
  { name: 'a later bot level', args: ['--headless', '--bot', '--level', '9', '--seed', '42'] },
  { name: 'several levels with the panels and jokers', args: ['--headless', '--bot', '--levels', '6', '--seed', '3'] },
];

for (const run of runs) {
  test('web and desktop reach the same state: ' + run.name, () => {
    const out = {};
    for (const [kind, runner] of [['native', runNative], ['wasm', runWasm]]) {
      const dir = scratch(kind);
      const args = [...run.args, '--data-dir', 'data', '--dump-state', 'state.json'];
      const result = runner(args, dir);
      assert.equal(result.status, 0, kind + ' run failed: ' + result.stderr);
      out[kind] = {
        levelLines: result.stdout.split('\n').filter((l) => /^level \d+/.test(l)),
        state: fs.readFileSync(path.join(dir, 'state.json')),
        save: fs.readFileSync(path.join(dir, 'data', 'GameData.txt')),
      };
      fs.rmSync(dir, { recursive: true, force: true });
    }
    assert.ok(out.native.levelLines.length > 0, 'the run printed its level lines');
    assert.deepEqual(out.wasm.levelLines, out.native.levelLines);
    assert.ok(out.wasm.state.equals(out.native.state), 'the state dumps differ');
    assert.ok(out.wasm.save.equals(out.native.save), 'the save files differ');
  });
}
