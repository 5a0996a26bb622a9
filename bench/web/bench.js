// Figures of the web build, each beside its baseline from the same run:
//   node bench/web/bench.js   (after ./run.sh --web --build-only and a release build)
// - the headless bot, WebAssembly under node against the desktop build (per-frame time);
// - page load to first frame, and the time each frame takes in the game, in
//   headless chromium with WebGL 2 on the software renderer, at 720 × 1280;
// - the download: brindle.js, .wasm, .data and the page, gzipped.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const support = require(path.join(__dirname, '..', '..', 'tests', 'web', 'support'));

function perFrameMicros(result) {
  const m = /([\d.]+) us per frame/.exec(result.stdout + result.stderr);
  if (!m) throw new Error('no bench line in: ' + result.stdout.slice(-500) + result.stderr.slice(-500));
  return Number(m[1]);
}

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

async function browserFigures(runs) {
  const server = await support.serve();
  const loads = [], frames = [], intervals = [];
  try {
    for (let i = 0; i < runs; i++) {
      const profile = support.scratch('bench');
      const context = await support.launch(profile);
      const page = context.pages()[0] || (await context.newPage());
      await page.goto(server.url + 'index.html?bot&seed=' + (i + 1));
      loads.push(await support.firstFrame(page, 60000));
      // Ten seconds of the bot playing: frame times inside the game, and the display's pace.
      await page.evaluate(() => {
        window.brindleIntervals = [];
        let last = performance.now();
        const tick = (now) => { window.brindleIntervals.push(now - last); last = now; requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
      });
      await page.waitForTimeout(10000);
      const got = await page.evaluate(() => ({ frames: window.brindleStats.frameMs.slice(30), intervals: window.brindleIntervals }));
      frames.push(...got.frames);
      intervals.push(...got.intervals.slice(5));
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  } finally {
    server.close();
  }
  loads.sort((a, b) => a - b);
  frames.sort((a, b) => a - b);
  intervals.sort((a, b) => a - b);
  return { loads, frames, intervals };
}

(async () => {
  const args = ['--headless', '--bot', '--levels', '30', '--seed', '3', '--bench-frames', '30000', '--data-dir', 'data'];
  const native = [], wasm = [];
  for (let i = 0; i < 3; i++) {
    for (const [list, runner] of [[native, support.runNative], [wasm, support.runWasm]]) {
      const dir = support.scratch('bench');
      list.push(perFrameMicros(runner(args, dir)));
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  native.sort((a, b) => a - b);
  wasm.sort((a, b) => a - b);
  const n = native[1], w = wasm[1];
  console.log(`headless bot, 30000 frames: desktop ${n.toFixed(1)} µs/frame, wasm under node ${w.toFixed(1)} µs/frame: ${(w / n).toFixed(2)}× (median of 3)`);

  let raw = 0, gz = 0;
  for (const f of ['brindle.js', 'brindle.wasm', 'brindle.data', 'index.html', 'page.js']) {
    const data = fs.readFileSync(path.join(support.webDir, f));
    raw += data.length;
    gz += zlib.gzipSync(data, { level: 9 }).length;
  }
  console.log(`download: ${(raw / 1048576).toFixed(2)} MB, gzipped ${(gz / 1048576).toFixed(2)} MB`);

  const b = await browserFigures(3);
  console.log(`page load to first frame: median ${quantile(b.loads, 0.5).toFixed(0)} ms (of ${b.loads.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`frame inside the game: median ${quantile(b.frames, 0.5).toFixed(2)} ms, p99 ${quantile(b.frames, 0.99).toFixed(2)} ms over ${b.frames.length} frames`);
  console.log(`display pace (rAF interval): median ${quantile(b.intervals, 0.5).toFixed(2)} ms, p99 ${quantile(b.intervals, 0.99).toFixed(2)} ms`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
