// Serves a folder (the web build) on 127.0.0.1 only: `node tools/web-serve.js DIR [PORT]`.
// Plain files with the right types (.wasm as application/wasm); nothing outside DIR.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || process.env.BRINDLE_WEB_PORT || 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};

const server = http.createServer((req, res) => {
  let file;
  try {
    const url = new URL(req.url, 'http://127.0.0.1');
    file = path.resolve(root, '.' + decodeURIComponent(url.pathname));
  } catch (e) {
    res.writeHead(400).end('bad request');
    return;
  }
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end('forbidden');
    return;
  }
  if (file === root) file = path.join(root, 'index.html');
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': st.size,
      'Cache-Control': 'no-cache',
    });
    fs.createReadStream(file).pipe(res);
  });
});
server.on('error', (e) => {
  console.error('brindle: cannot serve on 127.0.0.1:' + port + ': ' + e.message);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log('brindle: serving ' + root + ' on http://127.0.0.1:' + server.address().port + '/');
});
