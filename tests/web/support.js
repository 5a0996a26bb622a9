// Shared helpers of the web tests: paths of the two builds, running the game
// natively and under node, serving build/web on 127.0.0.1, starting Debian's
// chromium through playwright-core, and reading a PNG without a library.
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const repo = path.resolve(__dirname, '..', '..');
const webDir = process.env.BRINDLE_WEB_DIR || path.join(repo, 'build', 'web');
const nativeBinary = process.env.BRINDLE_BINARY || path.join(repo, 'build', 'release', 'app', 'brindle');

function scratch(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'brindle-web-' + name + '-'));
}

/// Runs the desktop build in `cwd`; returns {status, stdout, stderr}.
function runNative(args, cwd) {
  return spawnSync(nativeBinary, args, { cwd, encoding: 'utf8', timeout: 300000 });
}

/// Runs the web build under node in `cwd`, with the same flags.
function runWasm(args, cwd) {
  return spawnSync(process.execPath, ['--no-experimental-fetch', path.join(webDir, 'node-run.js'), ...args],
                   { cwd, encoding: 'utf8', timeout: 600000, env: { ...process.env, NODE_PATH: '/usr/share/nodejs' } });
}

/// Serves build/web on a free port of 127.0.0.1; resolves to {url, close()}.
function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'tools', 'web-serve.js'), webDir, '0'],
                        { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve({ url: m[0], close: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error('the file server ended with ' + code + ': ' + out)));
  });
}

/// The chromium on PATH (or BRINDLE_CHROMIUM), never a downloaded one.
function chromiumPath() {
  if (process.env.BRINDLE_CHROMIUM) return process.env.BRINDLE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium package (./test.sh does)');
}

/// A headless chromium with WebGL 2 on the software renderer; the profile lives in `userDataDir`.
async function launch(userDataDir, viewport = { width: 720, height: 1280 }, locale = 'en-US') {
  const { chromium } = require('playwright-core');
  return chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    headless: true,
    viewport,
    locale,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
           '--autoplay-policy=no-user-gesture-required'],
  });
}

/// Collects a page's console lines; wait(pattern) resolves with the first line matching it.
function consoleOf(page) {
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    for (const w of waiters.slice()) {
      if (w.pattern.test(text)) {
        waiters.splice(waiters.indexOf(w), 1);
        clearTimeout(w.timer);
        w.resolve(text);
      }
    }
  });
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  return {
    lines,
    wait(pattern, timeoutMs = 30000) {
      const seen = lines.find((l) => pattern.test(l));
      if (seen) return Promise.resolve(seen);
      return new Promise((resolve, reject) => {
        const w = { pattern, resolve };
        w.timer = setTimeout(() => {
          waiters.splice(waiters.indexOf(w), 1);
          reject(new Error('no console line matched ' + pattern + ' within ' + timeoutMs + ' ms; last lines:\n' +
                           lines.slice(-15).join('\n')));
        }, timeoutMs);
        waiters.push(w);
      });
    },
  };
}

/// Waits for the game's first frame on the page; returns ms from navigation to it.
async function firstFrame(page, timeoutMs = 30000) {
  await page.waitForFunction(() => window.brindleStats && window.brindleStats.firstFrameMs > 0, null,
                             { timeout: timeoutMs });
  return page.evaluate(() => window.brindleStats.firstFrameMs);
}

/// Clicks the game at a point in its input pixels (drawable pixels, origin bottom-left).
async function tapGame(page, point) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, pw: window.brindleProbe().screen[0] };
  });
  const scale = box.w / box.pw;  // drawable pixels per CSS pixel
  const x = box.x + point[0] * scale;
  const y = box.y + box.h - point[1] * scale;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.waitForTimeout(50);
  await page.mouse.up();
}

/// Decodes an 8-bit, non-interlaced RGB or RGBA PNG into {width, height, channels, pixels}.
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit non-interlaced PNGs');
      colorType = data[9];
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const channels = colorType === 6 ? 4 : colorType === 2 ? 3 : 0;
  if (!channels) throw new Error('only RGB or RGBA PNGs');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

/// How varied a picture is: distinct colours (quantised to 5 bits) and the luminance spread.
function pictureVariety(png) {
  const colours = new Set();
  let sum = 0, sum2 = 0, n = 0;
  for (let i = 0; i < png.pixels.length; i += png.channels * 7) {
    const r = png.pixels[i], g = png.pixels[i + 1], b = png.pixels[i + 2];
    colours.add(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    const l = 0.299 * r + 0.587 * g + 0.114 * b;
    sum += l; sum2 += l * l; n++;
  }
  const mean = sum / n;
  return { colours: colours.size, luminanceSpread: Math.sqrt(Math.max(0, sum2 / n - mean * mean)) };
}

module.exports = { repo, webDir, nativeBinary, scratch, runNative, runWasm, serve, launch, consoleOf, firstFrame,
                   tapGame, decodePng, pictureVariety };
