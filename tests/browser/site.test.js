// The published site (build/web/site, DIALOGOS_SITE) in a browser of each
// engine (DIALOGOS_ENGINE, as for the page's tests), served by a web server
// of the test's own on 127.0.0.1 under a sub-path, as a school's or a
// repository's pages would serve it: installable, running with the network
// cut once it has been visited, and a new release put in the old one's
// place reaching the user whatever caching headers the host sends. The new
// release is a second real build of the site (publish.js run again on the
// same sources with another version, DIALOGOS_MODULES naming the programs'
// modules). The single-file page registers no worker.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { holdDialogue, sample, pause } = require('./dialogues.js');

const engine = require(`./engines/${process.env.DIALOGOS_ENGINE || 'chromium'}.js`);
const site = process.env.DIALOGOS_SITE || path.resolve(__dirname, '../../build/web/site');
const build = path.dirname(site); // where the screenshots go
const modules = process.env.DIALOGOS_MODULES || path.join(build, 'modules');
const single = path.join(build, 'dialogos.html');
const web = path.resolve(__dirname, '../../web');
const under = '/dialogos/';

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// What common static hosts send with each file: no-cache; ten minutes of
// freshness, as a popular host of repository pages sends; Apache's and
// nginx's default of a Last-Modified date alone, which browsers keep for a
// tenth of the file's age; an ETag alone, revalidated each time.
const headerSets = {
  'no-cache': () => ({ 'Cache-Control': 'no-cache' }),
  'max-age=600': (file) => ({
    'Cache-Control': 'max-age=600',
    ETag: file.etag,
    'Last-Modified': file.modified,
  }),
  'Last-Modified only': (file) => ({ 'Last-Modified': file.modified }),
  'ETag only': (file) => ({ ETag: file.etag }),
};

// A static host: serves files (name to bytes) under the sub-path, the
// folder's address being its index.html, with the headers of one set, and
// answers conditional requests as hosts do. put(files) puts a new version
// in place (only the files whose bytes changed get a new date); asked holds
// the paths asked for; stop() cuts it off, as a phone's network goes.
async function host(files, headers = headerSets['no-cache']) {
  const asked = [];
  const kept = {};
  function put(named, when = Date.now() - 60 * 1000) {
    for (const [name, bytes] of Object.entries(named)) {
      if (kept[name] && kept[name].bytes.equals(bytes)) continue;
      const etag = '"' + crypto.createHash('sha1').update(bytes).digest('hex') + '"';
      kept[name] = { bytes, etag, modified: new Date(when).toUTCString() };
    }
  }
  put(files, Date.now() - 30 * 24 * 3600 * 1000); // the first release, a month old
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://here');
    asked.push(url.pathname);
    const name = url.pathname === under ? 'index.html' : url.pathname.slice(under.length);
    const file = url.pathname.startsWith(under) && Object.hasOwn(kept, name) ? kept[name] : null;
    if (!file) {
      response.writeHead(404);
      return response.end();
    }
    const sent = headers(file);
    const since = request.headers['if-modified-since'];
    if (
      (sent.ETag && request.headers['if-none-match'] === sent.ETag) ||
      (sent['Last-Modified'] &&
        !request.headers['if-none-match'] &&
        since &&
        Date.parse(since) >= Date.parse(file.modified))
    ) {
      response.writeHead(304, sent);
      return response.end();
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)], ...sent });
    response.end(file.bytes);
  });
  server.keepAliveTimeout = 500;
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}${under}`,
    asked,
    put,
    stop() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

const read = (folder) =>
  Object.fromEntries(fs.readdirSync(folder).map((name) => [name, fs.readFileSync(path.join(folder, name))]));
const version = (files) => /<meta name="dialogos-version" content="([^"]*)">/.exec(files['index.html'])[1];

// The next release: the site built again from the same sources, with the
// programs' modules of this build, under another version.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'dialogos-site-'));
function release(next) {
  const folder = path.join(scratch, next);
  const programs = fs
    .readdirSync(modules)
    .filter((name) => name.endsWith('.js'))
    .map((name) => path.join(modules, name));
  const sources = ['page.html', 'page.css', 'page.js'].map((name) => path.join(web, name));
  execFileSync('node', [path.join(web, 'publish.js'), folder, next, ...sources, ...programs]);
  return read(folder);
}

let browser;
let first;
let second;
before(async () => {
  first = read(site);
  second = release(version(first) + '.1-next');
  browser = await engine.launch();
  const page = await browser.newPage();
  console.log(`# ${engine.name}: ${await browser.version()}`);
  await page.close();
});
after(async () => {
  if (browser) await browser.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

const unless = (name, reason) => (engine.name === name ? {} : { skip: `${engine.name}: ${reason}` });

// A page of the browser's own profile (not a private one: that is never
// installable, and keeps no worker in some engines). Each host listens on a
// port of its own, so each test's site is another origin, with workers and
// caches of its own. The host stops however the test ends.
// restart() closes the page and opens another, as a user who closes the
// site and starts it later (in WebKit, where each page is a browser of its
// own that keeps nothing after it, the page goes to about:blank instead).
async function withSite(files, headers, use) {
  const served = await host(files, headers);
  let page = null;
  const open = async () => {
    page = await browser.newPage();
    await page.resize(390, 844);
    return page;
  };
  try {
    return await use(await open(), served, async () => {
      if (engine.name === 'webkit') {
        await page.goto('about:blank');
        return page;
      }
      const closing = page;
      page = null;
      await closing.close();
      return open();
    });
  } finally {
    if (page) await page.close();
    await served.stop();
  }
}

// Polls fn in the page until it returns something true, through the
// page's own reloads (an evaluation cut off by one is tried again).
async function until(page, fn, args = [], what = 'the page', timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, ...args).catch(() => undefined);
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await pause(50);
  }
}
const controlled = (page) =>
  until(page, () => navigator.serviceWorker.controller !== null, [], 'the worker to control the page');
const running = (page) =>
  page.evaluate(() => document.querySelector('meta[name="dialogos-version"]').content);
// Until the page running is the given release (through the reload that
// "Atualizar" makes).
const runs = (page, files) =>
  until(
    page,
    (next) => document.querySelector('meta[name="dialogos-version"]').content === next,
    [version(files)],
    `release ${version(files)} to run`,
  );
const cacheNames = (page) => page.evaluate(() => caches.keys());
const noticeShown = (page) =>
  until(page, () => !document.getElementById('update').hidden, [], 'the notice of a new version');
// Asks the host for the worker once more and waits until the browser has
// installed or refused it: whether a new one waits.
const updateTried = (page) =>
  page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    while (registration.installing) await new Promise((resolve) => setTimeout(resolve, 50));
    return { waiting: registration.waiting !== null };
  });
const pageErrors = async (page) => (await page.errors()).filter((error) => !error.startsWith('request '));

// nextdate's sample dialogue.
const dialogue = (page) => holdDialogue(page, sample('nextdate'));

test('the folder holds the page, its manifest, icons and worker, and nothing else', () => {
  assert.deepEqual(Object.keys(first).sort(), [
    'icon-192.png',
    'icon-512.png',
    'icon-maskable-512.png',
    'index.html',
    'manifest.webmanifest',
    'sw.js',
  ]);
  // A new release is a new worker, which names the new files' digests.
  assert.notEqual(first['sw.js'].toString(), second['sw.js'].toString());
  const digest = crypto.createHash('sha256').update(second['index.html']).digest('hex');
  assert.ok(second['sw.js'].toString().includes(digest));
});

test(
  'installable: the manifest is valid and Chromium finds no installability error',
  unless('chromium', 'the installability check is Chromium\'s own'),
  () =>
    withSite(first, undefined, async (page, served) => {
      await page.goto(served.url);
      await controlled(page);
      const cdp = await page.raw.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      assert.equal(manifest.url, served.url + 'manifest.webmanifest');
      const parsed = JSON.parse(manifest.data);
      assert.equal(parsed.name, 'Diálogos');
      assert.equal(parsed.lang, 'pt-PT');
      assert.equal(parsed.display, 'standalone');
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      // Nothing was asked for outside the folder.
      assert.deepEqual(served.asked.filter((asked) => !asked.startsWith(under)), []);
    }),
);

test('after a first visit, with the network cut, the page opens again and a dialogue runs', () =>
  withSite(first, undefined, async (page, served) => {
    await page.goto(served.url);
    await controlled(page);
    await served.stop();
    await page.goto(served.url);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
    await dialogue(page);
    if (engine.name === 'chromium') {
      // As an app on a phone's home screen: standalone, 390x844.
      const cdp = await page.raw.createCDPSession();
      await cdp.send('Emulation.setEmulatedMedia', {
        features: [{ name: 'display-mode', value: 'standalone' }],
      });
      await page.screenshot(path.join(build, 'screenshot-site-standalone-390x844.png'));
    }
    assert.deepEqual(await pageErrors(page), []);
  }));

// The update path under each host's headers: the release in use runs
// first, the new one is offered, and "Atualizar" loads it, leaving its
// cache alone.
for (const [name, headers] of Object.entries(headerSets)) {
  test(`${name}: a new release on the host is offered at the next visit and runs once asked`, () =>
    withSite(first, headers, async (page, served) => {
      await page.goto(served.url);
      await controlled(page);
      const [old] = await cacheNames(page);
      served.put(second);
      await page.goto(served.url);
      assert.equal(await running(page), version(first)); // the kept release opens first
      await noticeShown(page);
      assert.equal(
        await page.evaluate(() => document.getElementById('update').textContent),
        'Nova versão disponível. Atualizar',
      );
      if (name === 'no-cache') {
        await page.click('#language');
        assert.equal(
          await page.evaluate(() => document.getElementById('update').textContent),
          'A new version is available. Update',
        );
        await page.screenshot(path.join(build, `screenshot-site-update-${engine.name}-390x844.png`));
        await page.click('#language');
      }
      await page.click('#update button');
      await runs(page, second);
      const names = await until(
        page,
        (left) => caches.keys().then((keys) => keys.length === 1 && keys[0] !== left && keys),
        [old],
        'the old cache to go',
      );
      assert.match(names[0], new RegExp(` ${version(second).replace(/\./g, '\\.')}-[0-9a-f]{12}$`));
      await dialogue(page);
      assert.deepEqual(await pageErrors(page), []);
    }));
}

test('a host whose page lags behind its worker: the release in use stays whole until the new one is there', () =>
  withSite(first, headerSets['max-age=600'], async (page, served) => {
    await page.goto(served.url);
    await controlled(page);
    const [old] = await cacheNames(page);
    // The new worker reaches the host before the files it names.
    served.put({ 'sw.js': second['sw.js'] });
    await page.goto(served.url);
    assert.deepEqual(await updateTried(page), { waiting: false });
    assert.equal(await page.evaluate(() => document.getElementById('update').hidden), true);
    assert.deepEqual(await cacheNames(page), [old]);
    await dialogue(page);
    // The whole new release, then the next visit.
    served.put(second);
    await page.goto(served.url);
    assert.equal(await running(page), version(first));
    await noticeShown(page);
    await page.click('#update button');
    await runs(page, second);
    await dialogue(page);
  }));

test('with no page of the site open, the next start runs the new release', () =>
  withSite(first, headerSets['max-age=600'], async (page, served, restart) => {
      await page.goto(served.url);
      await controlled(page);
      served.put(second);
      await page.goto(served.url);
      assert.deepEqual(await updateTried(page), { waiting: true });
      // Closed, and started again a moment later: the old release lets go of
      // the new one once no page of it is open.
      const later = await restart();
      await pause(500);
      const asked = served.asked.length;
      await later.goto(served.url);
      assert.equal(await running(later), version(second));
      assert.ok(!served.asked.slice(asked).includes(under), 'the page came from the host, not from the worker');
      // And it is what opens with no network.
      await served.stop();
      await later.goto(served.url);
      assert.equal(await running(later), version(second));
      await dialogue(later);
    }));

test('the single-file page, served too, registers no worker and names no manifest', () =>
  withSite({ 'index.html': fs.readFileSync(single) }, undefined, async (page, served) => {
    await page.goto(served.url);
    await dialogue(page);
    assert.equal(await page.evaluate(() => document.querySelector('link[rel="manifest"]')), null);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length)), 0);
    assert.deepEqual(served.asked, [under]);
  }));
