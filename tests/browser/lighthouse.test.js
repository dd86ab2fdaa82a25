// A first visit to the published site (DIALOGOS_SITE) over a weak mobile
// network, as Lighthouse's mobile profile measures it (150 ms round trips,
// 1.6 Mbit/s, a processor four times slower than a desktop's), in Chromium,
// the site served from 127.0.0.1 gzipped and with no-cache, as common hosts
// serve it. Held here is what does not move with the machine's load: the
// accessibility, best-practices and SEO scores, the bytes and the first
// paint; bench/page.js reports the timings that do. And the weights that
// make them: the page without its programs, one runtime, and each program
// its own small module.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFile } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

const site = process.env.DIALOGOS_SITE || path.resolve(__dirname, '../../build/web/site');
const single = path.join(path.dirname(site), 'dialogos.html');
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

let server;
let url;
before(async () => {
  server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://here').pathname.slice(1) || 'index.html';
    const file = path.join(site, path.basename(name));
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
  url = `http://127.0.0.1:${server.address().port}/`;
});
after(() => new Promise((resolve) => server.close(resolve)));

function lighthouse() {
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

test('Lighthouse, mobile: accessibility, best practices and SEO in full, a first paint within a second, few bytes', async () => {
  const report = await lighthouse();
  const score = (name) => report.categories[name].score;
  const failing = (name) =>
    report.categories[name].auditRefs
      .filter((ref) => ref.weight > 0 && report.audits[ref.id].score !== null && report.audits[ref.id].score < 1)
      .map((ref) => ref.id);
  console.log(
    `# Lighthouse ${report.lighthouseVersion}: performance ${score('performance')}, first contentful paint ` +
      `${report.audits['first-contentful-paint'].displayValue}, largest ` +
      `${report.audits['largest-contentful-paint'].displayValue}, ${report.audits['total-byte-weight'].numericValue} bytes`,
  );
  for (const name of ['accessibility', 'best-practices', 'seo'])
    assert.equal(score(name), 1, `${name}: ${failing(name).join(', ')}`);
  assert.ok(report.audits['first-contentful-paint'].numericValue <= 1000, 'first contentful paint');
  assert.ok(report.audits['total-byte-weight'].numericValue <= 25000, 'bytes of the first visit');
});

test('the page and its programs weigh what their code needs', () => {
  const page = fs.readFileSync(path.join(site, 'index.html'));
  const whole = fs.readFileSync(single, 'utf8');
  assert.ok(zlib.gzipSync(page, { level: 9 }).length <= 30000, "the site's page, gzipped");
  assert.ok(whole.length <= 250000, 'the single-file page');
  // One runtime, in each page.
  for (const text of [page.toString(), whole])
    assert.equal(text.split('function startProgram(').length, 2, 'the runtime, once');
  for (const name of fs.readdirSync(site).filter((file) => file.endsWith('.wasm')))
    assert.ok(fs.statSync(path.join(site, name)).size <= 20000, name);
});
