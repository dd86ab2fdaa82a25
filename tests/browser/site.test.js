// The published site (build/web/site, DIALOGOS_SITE) in Chromium, served by
// a web server of the test's own on 127.0.0.1 under a sub-path, as a school's
// or a repository's pages would serve it: installable, running with the
// network cut once it has been visited, and a new version put in the old
// one's place taking over. The single-file page registers no worker.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const chromium = require('./engines/chromium.js');
const { wrap } = require('./engines/puppeteer.js');
const { holdDialogue, sample } = require('./dialogues.js');

const site = process.env.DIALOGOS_SITE || path.resolve(__dirname, '../../build/web/site');
const build = path.dirname(site); // where the screenshot goes
const single = path.join(build, 'dialogos.html');
const under = '/dialogos/';

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// A static host: serves files (name to bytes) under the sub-path, the
// folder's address being its index.html, and keeps the paths asked for.
// stop() cuts it off, as a phone's network goes.
async function host(files) {
  const asked = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://here');
    asked.push(url.pathname);
    const name = url.pathname === under ? 'index.html' : url.pathname.slice(under.length);
    if (!url.pathname.startsWith(under) || !(name in files)) {
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] });
    response.end(files[name]);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}${under}`,
    asked,
    files,
    stop() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
const siteFiles = () =>
  Object.fromEntries(fs.readdirSync(site).map((name) => [name, fs.readFileSync(path.join(site, name))]));

let browser;
before(async () => {
  browser = await chromium.launch();
});
after(async () => {
  if (browser) await browser.close();
});

// A page of the browser's own profile (not a private one: that is never
// installable). Each host listens on a port of its own, so each test's site
// is another origin, with workers and caches of its own.
async function withPage(use) {
  const page = await browser.raw.newPage();
  try {
    await page.setViewport({ width: 390, height: 844 });
    return await use(page);
  } finally {
    await page.close();
  }
}

// Until the worker has kept the site and controls the page.
const kept = (page) =>
  page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });

// nextdate's sample dialogue, through the tests' driver interface.
const dialogue = (page) => holdDialogue(wrap(page), sample('nextdate'));

test('the folder holds the page, its manifest, icons and worker, and nothing else', () => {
  assert.deepEqual(fs.readdirSync(site).sort(), [
    'icon-192.png',
    'icon-512.png',
    'icon-maskable-512.png',
    'index.html',
    'manifest.webmanifest',
    'sw.js',
  ]);
});

test('installable: the manifest is valid and Chromium finds no installability error', async () => {
  const served = await host(siteFiles());
  try {
    await withPage(async (page) => {
      await page.goto(served.url);
      await kept(page);
      const cdp = await page.createCDPSession();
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
    });
  } finally {
    await served.stop();
  }
});

test('after a first visit, with the network cut, a reload opens the page and a dialogue runs', async () => {
  const served = await host(siteFiles());
  await withPage(async (page) => {
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(served.url);
    await kept(page);
    await served.stop();
    await page.reload();
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
    await dialogue(page);
    // As an app on a phone's home screen: standalone, 390x844.
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', {
      features: [{ name: 'display-mode', value: 'standalone' }],
    });
    await page.screenshot({ path: path.join(build, 'screenshot-site-standalone-390x844.png') });
    assert.deepEqual(errors, []);
  });
});

test('a new version on the host is offered at the next visit, and takes over when asked', async () => {
  const files = siteFiles();
  const served = await host(files);
  try {
    await withPage(async (page) => {
      await page.goto(served.url);
      await kept(page);
      const first = await page.evaluate(() => caches.keys());
      assert.equal(first.length, 1);
      // The next version: another page and another worker.
      files['index.html'] = Buffer.from(
        files['index.html'].toString().replace('<title>', '<meta name="build" content="next">\n<title>'),
      );
      files['sw.js'] = Buffer.from(files['sw.js'].toString().replace(/const version = '([^']*)'/, "const version = '$1-next'"));
      await page.reload();
      assert.equal(await page.$('meta[name="build"]'), null); // the kept version opens first
      await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 10000 });
      assert.equal(
        await page.$eval('#update', (notice) => notice.textContent),
        'Nova versão disponível. Atualizar',
      );
      await page.click('#language');
      assert.equal(await page.$eval('#update', (notice) => notice.textContent), 'A new version is available. Update');
      await page.screenshot({ path: path.join(build, 'screenshot-site-update-390x844.png') });
      await Promise.all([page.waitForNavigation(), page.click('#update button')]);
      assert.notEqual(await page.$('meta[name="build"]'), null);
      await page.waitForFunction((old) => caches.keys().then((names) => names.length === 1 && names[0] !== old), {}, first[0]);
      assert.match((await page.evaluate(() => caches.keys()))[0], /-next$/);
      await dialogue(page);
    });
  } finally {
    await served.stop();
  }
});

test('the single-file page, served too, registers no worker and names no manifest', async () => {
  const served = await host({ 'index.html': fs.readFileSync(single) });
  try {
    await withPage(async (page) => {
      await page.goto(served.url);
      await dialogue(page);
      assert.equal(await page.$('link[rel="manifest"]'), null);
      assert.deepEqual(await page.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length)), 0);
      assert.deepEqual(served.asked, [under]);
    });
  } finally {
    await served.stop();
  }
});
