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
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve, lighthouse } = require('./lighthouse.js');

const site = process.env.DIALOGOS_SITE || path.resolve(__dirname, '../../build/web/site');
const single = path.join(path.dirname(site), 'dialogos.html');

let served;
before(async () => {
  served = await serve(site);
});
after(() => served.close());

test('Lighthouse, mobile: accessibility, best practices and SEO in full, a first paint within a second, few bytes', async () => {
  const report = await lighthouse(served.url);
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
