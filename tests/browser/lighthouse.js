// Lighthouse's mobile profile on the published site, for the test and the
// bench: serve(folder) serves a folder from 127.0.0.1 as common hosts do,
// gzipped and with no-cache, and resolves to { url, close() };
// lighthouse(url) runs Lighthouse (npm, pinned by this folder's lock file)
// in Debian's Chromium and resolves to its report.
'use strict';
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

async function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://here').pathname.slice(1) || 'index.html';
    const file = path.join(folder, path.basename(name));
    if (name.includes('/') || !fs.existsSync(file)) {
      response.writeHead(404);
      return response.end();
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': types[path.extname(file)], 'Cache-Control': 'no-cache' };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && !file.endsWith('.png')) {
      body = zlib.gzipSync(body, { level: 9 });
      headers['Content-Encoding'] = 'gzip';
    }
    response.writeHead(200, headers);
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

function lighthouse(url) {
  const cli = require.resolve('lighthouse/cli/index.js');
  const flags = [
    '--headless=new',
    '--no-sandbox',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--lang=pt-PT',
  ].join(' ');
  return new Promise((resolve, reject) =>
    execFile(
      'node',
      [cli, url, '--quiet', '--output=json', '--output-path=stdout', `--chrome-flags=${flags}`],
      { env: { ...process.env, CHROME_PATH: '/usr/bin/chromium' }, maxBuffer: 64 << 20 },
      (error, stdout, stderr) => (error ? reject(new Error(stderr || error.message)) : resolve(JSON.parse(stdout))),
    ),
  );
}

module.exports = { serve, lighthouse };
