// The published site (build/web/site, DIALOGOS_SITE) in a browser of each
// engine (DIALOGOS_ENGINE, as for the page's tests), served by a web server
// of the test's own on 127.0.0.1 under a sub-path, as a school's or a
// repository's pages would serve it: installable, running with the network
// cut once it has been visited, and a new release put in the old one's
// place reaching the user whatever caching headers the host sends; what the
// worker keeps and answers, the update notice, the installed app's manifest
// and icons, and what the build makes again. The new release is a second
// real build of the site (publish.js run again on a changed page under the
// same version, DIALOGOS_MODULES naming the programs' modules). The
// single-file page registers no worker.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { holdDialogue, sample, samples, sentences, pause, choose, waitForEnd, typeLine, waitForStatus, statusText, transcript } = require(
  './dialogues.js',
);

const engine = require(`./engines/${process.env.DIALOGOS_ENGINE || 'chromium'}.js`);
const site = process.env.DIALOGOS_SITE || path.resolve(__dirname, '../../build/web/site');
const build = path.dirname(site); // where the screenshots go
const modules = process.env.DIALOGOS_MODULES || path.join(build, 'modules');
const single = path.join(build, 'dialogos.html');
const web = path.resolve(__dirname, '../../web');
const { parts, licence } = require('../../web/assemble.js');
const under = '/dialogos/';

const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.txt': 'text/plain',
  '.wasm': 'application/wasm',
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
// the paths asked for; stop() cuts it off, as a phone's network goes, and
// resume() brings it back at the same address. delay names files that are
// answered only after so many milliseconds.
async function host(files, headers = headerSets['no-cache'], delay = {}) {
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
    if (delay[name] && !request.delayed) {
      request.delayed = true;
      return setTimeout(() => server.emit('request', request, response), delay[name]);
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
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}${under}`,
    asked,
    put,
    stop() {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
    resume() {
      return new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
    },
  };
}

const read = (folder) =>
  Object.fromEntries(fs.readdirSync(folder).map((name) => [name, fs.readFileSync(path.join(folder, name))]));
const version = (files) => /<meta name="dialogos-version" content="([^"]*)">/.exec(files['index.html'])[1];
// Which release a site is: its version, and whether its page is the one
// changed for the next release.
const changed = '<meta name="dialogos-test" content="the next release">';
const release = (files) => version(files) + (files['index.html'].includes(changed) ? ' changed' : '');
const running = (page) =>
  page.evaluate(
    () =>
      document.querySelector('meta[name="dialogos-version"]').content +
      (document.querySelector('meta[name="dialogos-test"]') ? ' changed' : ''),
  );

// The next release: the site built again from the same sources, but for a
// changed page, under the same version (a fix put out without a new
// number) with the programs' modules of this build, into a folder that an
// earlier build left a file in.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'dialogos-site-'));
function rebuild() {
  const folder = path.join(scratch, 'next');
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'left-by-an-earlier-build.js'), '');
  const programs = fs
    .readdirSync(modules)
    .filter((name) => name.endsWith('.wasm'))
    .map((name) => path.join(modules, name));
  const page = path.join(scratch, 'page.html');
  fs.writeFileSync(page, fs.readFileSync(path.join(web, 'page.html'), 'utf8').replace('<title>', `${changed}\n<title>`));
  const sources = [page, ...parts.slice(1)];
  execFileSync('node', [path.join(web, 'publish.js'), folder, version(first), ...sources, ...programs]);
  return read(folder);
}

let browser;
let first;
let second;
before(async () => {
  first = read(site);
  second = rebuild();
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
async function withSite(files, headers, use, delay) {
  const served = await host(files, headers, delay);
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

// Asks check() until it answers something true, through the page's own
// reloads (a question cut off by one is asked again).
async function eventually(check, what, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check().catch(() => undefined);
    if (value) return value;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await pause(50);
  }
}
// Until fn, run in the page, returns something true.
const until = (page, fn, args = [], what = 'the page') => eventually(() => page.evaluate(fn, ...args), what);
const controlled = (page) =>
  until(page, () => navigator.serviceWorker.controller !== null, [], 'the worker to control the page');
// Until the page running is the given release (through the reload that
// "Atualizar" makes).
const runs = (page, files) =>
  eventually(async () => (await running(page)) === release(files), `release ${release(files)} to run`);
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

const programNames = samples.map((s) => s.name);

test("the folder holds the page, each program's file, the manifest, icons, changelogs, licence and worker, and nothing else", () => {
  assert.deepEqual(
    Object.keys(first).sort(),
    [
      'LICENSE.txt',
      'changelog.html',
      'changelog.pt.html',
      'icon-192.png',
      'icon-512.png',
      'icon-maskable-512.png',
      'index.html',
      'manifest.webmanifest',
      'sw.js',
      ...programNames.map((name) => name + '.wasm'),
    ].sort(),
  );
  assert.deepEqual(Object.keys(second).sort(), Object.keys(first).sort(), 'the folder is emptied first');
  // The licence, as a file and in the page's foot.
  const notice = fs.readFileSync(licence, 'utf8');
  assert.equal(first['LICENSE.txt'].toString(), notice);
  assert.ok(first['index.html'].toString().includes(notice.split('\n\n')[2].split('\n')[0]), 'the page holds no notice');
  // The page holds no program: each is a WebAssembly module of its own.
  assert.ok(!first['index.html'].includes('dialogosPrograms ='), 'the page holds a program');
  for (const name of programNames)
    assert.equal(first[name + '.wasm'].subarray(0, 4).toString('latin1'), '\0asm', `${name}.wasm`);
  // A new release is a new worker, which names the new files' digests.
  assert.notEqual(first['sw.js'].toString(), second['sw.js'].toString());
  for (const name of ['index.html', 'nextdate.wasm']) {
    const digest = crypto.createHash('sha256').update(second[name]).digest('hex');
    assert.ok(second['sw.js'].toString().includes(digest), name);
  }
});

// A PNG's size and pixels (8-bit RGBA, rows unfiltered, as icon.js writes
// them): pixel(x, y) gives [r, g, b, a] at a fraction of the width and height.
function png(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('latin1'), '\x89PNG\r\n\x1a\n', 'a PNG');
  let width;
  let height;
  const data = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
      assert.deepEqual([body[8], body[9]], [8, 6], '8-bit RGBA');
    }
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const rows = zlib.inflateSync(Buffer.concat(data));
  const stride = 1 + 4 * width;
  for (let y = 0; y < height; y++) assert.equal(rows[y * stride], 0, 'unfiltered rows');
  const pixel = (fx, fy) => {
    const at = Math.floor(fy * height) * stride + 1 + 4 * Math.floor(fx * width);
    return [...rows.subarray(at, at + 4)];
  };
  let white = 0;
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) if (rows[y * stride + 1 + 4 * x] > 200) white++;
  return { width, height, pixel, white: white / (width * height) };
}
const blue = [0x0b, 0x57, 0xa4, 255];
const white = [255, 255, 255, 255];

test('the installed app: its manifest, and icons of the sizes named that show the prompt on the blue', () => {
  const manifest = JSON.parse(first['manifest.webmanifest']);
  assert.equal(manifest.name, 'Diálogos');
  assert.equal(manifest.short_name, 'Diálogos');
  assert.equal(manifest.description, 'Sete pequenos programas que respondem a perguntas do dia a dia.');
  assert.equal(manifest.lang, 'pt-PT');
  // The folder, wherever it stands on the host, and not the whole host.
  assert.equal(manifest.scope, './');
  assert.equal(manifest.start_url, './');
  assert.equal(manifest.display, 'standalone');
  const page = first['index.html'].toString();
  const touch = /<link rel="apple-touch-icon" href="([^"]+)">/.exec(page);
  assert.ok(touch, "the iPhone's icon is named");
  const icons = [...manifest.icons, { src: touch[1], sizes: '192x192', purpose: 'any' }];
  assert.deepEqual(
    manifest.icons.map((icon) => icon.purpose),
    ['any', 'any', 'maskable'],
  );
  for (const { src, sizes, purpose } of icons) {
    assert.ok(Object.hasOwn(first, src), `${src} is in the folder`);
    const icon = png(first[src]);
    assert.equal(`${icon.width}x${icon.height}`, sizes, src);
    // The chevron's point and the underscore in white, the rest blue.
    assert.deepEqual(icon.pixel(0.47, 0.5), white, `${src}: the chevron`);
    assert.deepEqual(icon.pixel(0.63, 0.68), white, `${src}: the underscore`);
    for (const [x, y] of [[0.5, 0.2], [0.15, 0.5], [0.85, 0.5], [0.5, 0.85]])
      assert.deepEqual(icon.pixel(x, y), blue, `${src}: blue at ${x}, ${y}`);
    // Rounded corners, except where the system cuts its own shape.
    assert.equal(icon.pixel(0, 0)[3], purpose === 'maskable' ? 255 : 0, `${src}: its corner`);
    assert.ok(icon.white > 0.03 && icon.white < 0.25, `${src}: ${icon.white} of it white`);
  }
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
    // Every program, though none was asked for before.
    for (const each of samples) await holdDialogue(page, each);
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

// A program's file is fetched when its button is first pressed. One slow to
// come is said to be loading (once, to a screen reader too) and runs when
// it comes; one that cannot be had (the network gone on a first visit) is
// said plainly, and nothing hangs; once the network is back, "Correr de
// novo" fetches it and runs it.
test("a program's file slow to come, one that cannot be had, and had once the network is back", () =>
  withSite(
    first,
    undefined,
    async (page, served) => {
      await page.goto(served.url);
      assert.ok(!served.asked.includes(under + 'nextdate.wasm'), 'nextdate was fetched before it was asked for');
      await choose(page, 'nextdate');
      await until(page, () => document.getElementById('status').textContent !== '', [], 'a word of loading');
      assert.equal(await statusText(page), 'A carregar o programa…');
      await waitForEnd(page, 'Introduza a data (dd/mm/aaaa): ', 10000);
      assert.equal(await statusText(page), '');
      await typeLine(page, '28/2/2023');
      assert.equal(await waitForStatus(page), sentences.pt[0]);
      assert.equal(await transcript(page), sample('nextdate').shown);
      const heard = await page.evaluate(() => document.getElementById('spoken').textContent);
      assert.equal(heard.split('A carregar o programa…').length, 2, `said: ${heard}`);
      await served.stop();
      if (await page.evaluate(() => navigator.serviceWorker.controller !== null)) return; // kept already
      await choose(page, 'Idades');
      const unavailable = sentences.pt.unavailable;
      await until(page, (t) => document.getElementById('status').textContent === t, [unavailable], unavailable);
      assert.equal(await page.evaluate(() => document.getElementById('again').hidden), false);
      await served.resume();
      await page.click('#again');
      await waitForEnd(page, 'Coloque a idade: \n', 10000);
      await typeLine(page, '30');
      assert.equal(await waitForStatus(page), sentences.pt[0]);
      assert.equal(await transcript(page), sample('Idades').shown);
    },
    { 'nextdate.wasm': 1500, 'sw.js': 60000 },
  ));

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
// What the worker keeps: the SHA-256 of each file's body in its cache (the
// page's own security policy lets it fetch nothing).
const keptDigests = (page, names) =>
  page.evaluate(async (list) => {
    const got = {};
    const [name] = (await caches.keys()).filter((key) => key.startsWith('dialogos '));
    const cache = await caches.open(name);
    for (const file of list) {
      const response = await cache.match(file);
      const digest = response && (await crypto.subtle.digest('SHA-256', await response.arrayBuffer()));
      got[file] = digest
        ? Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('')
        : 'missing';
    }
    return got;
  }, names);

test('the worker keeps every file of the site, answers with them offline, and leaves other addresses to the host', () => {
  const other = 'not a file of the site';
  return withSite({ ...first, 'other.txt': Buffer.from(other) }, undefined, async (page, served) => {
    await page.goto(served.url);
    await controlled(page);
    const kept = Object.keys(first).filter((name) => name !== 'sw.js');
    assert.deepEqual(
      await keptDigests(page, kept),
      Object.fromEntries(kept.map((name) => [name, sha256(first[name])])),
    );
    const asked = served.asked.length;
    await page.goto(served.url + 'other.txt');
    assert.equal(await page.evaluate(() => document.body.textContent), other);
    assert.ok(served.asked.slice(asked).includes(under + 'other.txt'), 'other.txt came from the host');
    await served.stop();
    await page.goto(served.url + 'icon-192.png');
    assert.equal(await page.evaluate(() => document.images[0] && document.images[0].naturalWidth), 192);
    await page.goto(served.url + 'index.html?from=a-link');
    assert.equal(await running(page), release(first));
    await dialogue(page);
  });
});

// The release at the page's foot, in each language, with what changed a link
// away: the changelog of that language, whose newest entry is that release,
// which leads back to the programs, also with the network cut.
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
test("the page's foot names its release and links to what changed, in each language, also offline", () =>
  withSite(first, undefined, async (page, served) => {
    const at = () => page.evaluate(() => location.pathname.slice(location.pathname.lastIndexOf('/') + 1));
    const follow = async (selector, to) => {
      await page.click(selector);
      await eventually(async () => (await at()) === to, `the page ${to}`);
    };
    const foot = () => page.evaluate(() => document.querySelector('footer p').textContent.trim());
    const newest = () =>
      page.evaluate(() => [document.documentElement.lang, document.querySelector('h2').textContent.split(' ')[0]]);
    const noFaults = async (when) => {
      const found = await page.evaluate(async (source) => {
        if (!window.axe) (0, eval)(source);
        const result = await window.axe.run(document, { resultTypes: ['violations'] });
        return result.violations.map((v) => v.id);
      }, axeSource);
      assert.deepEqual(found, [], when);
    };
    await page.goto(served.url);
    await controlled(page);
    await served.stop(); // from here on, what the worker kept
    await page.goto(served.url);
    assert.equal(await foot(), `Versão ${version(first)} · Novidades`);
    await follow('#changes', 'changelog.pt.html');
    assert.deepEqual(await newest(), ['pt-PT', version(first)]);
    await noFaults('changelog.pt.html');
    await follow('main a', '');
    await page.click('#language');
    assert.equal(await foot(), `Version ${version(first)} · What's new`);
    await follow('#changes', 'changelog.html');
    assert.deepEqual(await newest(), ['en', version(first)]);
    await noFaults('changelog.html');
    await follow('main a', '');
    await dialogue(page);
    assert.deepEqual(await pageErrors(page), []);
  }));

test('a first visit offers nothing, and a dialogue begun before the worker takes control goes on', () =>
  withSite(
    first,
    undefined,
    async (page, served) => {
      await page.goto(served.url);
      await page.evaluate(() => {
        window.sameDocument = true;
      });
      await choose(page, 'nextdate');
      await waitForEnd(page, 'Introduza a data (dd/mm/aaaa): ');
      assert.equal(await page.evaluate(() => navigator.serviceWorker.controller === null), true);
      await controlled(page);
      await typeLine(page, '28/2/2023');
      assert.equal(await waitForStatus(page), 'O programa terminou com sucesso (estado 0).');
      assert.equal(await transcript(page), sample('nextdate').shown);
      assert.equal(await page.evaluate(() => window.sameDocument === true), true, 'the page was loaded again');
      await pause(500);
      assert.equal(await page.evaluate(() => document.getElementById('update').hidden), true);
    },
    // The worker is kept from taking over until the dialogue has begun.
    { 'icon-512.png': 1500 },
  ));

// The update path under each host's headers: the release in use runs
// first, the new one is offered, and "Atualizar" loads it, leaving its
// cache alone.
for (const [name, headers] of Object.entries(headerSets)) {
  test(`${name}: a new release on the host is offered at the next visit and runs once asked`, () =>
    withSite(first, headers, async (page, served) => {
      await page.goto(served.url);
      await controlled(page);
      const [old] = await cacheNames(page);
      // Another app's cache, and another copy's of the site, on the same host.
      const others = ['another-app', 'dialogos http://127.0.0.1/elsewhere/ 1.0-000000000000'];
      await page.evaluate((names) => Promise.all(names.map((name) => caches.open(name))), others);
      served.put(second);
      await page.goto(served.url);
      assert.equal(await running(page), release(first)); // the kept release opens first
      // What the notice's region holds for a reader when it is shown (its
      // words keep their place hidden from readers), and what is added to it
      // after (the host is slow to answer for the worker).
      await page.evaluate(() => {
        const notice = document.getElementById('update');
        const region = notice.querySelector('[role="status"]');
        const told = (node) => [...node.children].filter((child) => child.getAttribute('aria-hidden') !== 'true');
        window.told = [];
        new MutationObserver(() => {
          if (!notice.hidden) window.told.push(told(region).map((child) => child.textContent).join(''));
        }).observe(notice, { attributes: true, childList: true, subtree: true, characterData: true });
      });
      await noticeShown(page);
      await until(page, () => window.told.length > 1, [], 'the notice to be told');
      assert.deepEqual(await page.evaluate(() => window.told), ['', 'Nova versão disponível.']);
      // Opened again while the new release waits: offered at once.
      await page.goto(served.url);
      await noticeShown(page);
      await until(
        page,
        () => document.getElementById('update').textContent === 'Nova versão disponível. Atualizar',
        [],
        'the notice in words',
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
        (left, ours) =>
          caches.keys().then((keys) => {
            const kept = keys.filter((key) => key.startsWith(ours));
            return kept.length === 1 && kept[0] !== left && keys;
          }),
        [old, `dialogos ${served.url} `],
        'the old cache to go',
      );
      const ours = names.filter((name) => !others.includes(name));
      assert.equal(ours.length, 1);
      assert.match(ours[0], new RegExp(` ${version(second).replace(/\./g, '\\.')}-[0-9a-f]{12}$`));
      assert.notEqual(ours[0], old, 'the new release is kept under a name of its own');
      assert.deepEqual(names.filter((name) => others.includes(name)).sort(), [...others].sort());
      await dialogue(page);
      assert.deepEqual(await pageErrors(page), []);
    }, { 'sw.js': 1000 }));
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
    assert.equal(await running(page), release(first));
    await noticeShown(page);
    // Its words come a moment later, in their place: the button stays where
    // the pointer is going.
    const button = () =>
      page.evaluate(() => {
        const box = document.querySelector('#update button').getBoundingClientRect();
        return [box.left, box.top];
      });
    const at = await button();
    await pause(200);
    assert.deepEqual(await button(), at, 'the button moved');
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
      assert.equal(await running(later), release(second));
      assert.ok(!served.asked.slice(asked).includes(under), 'the page came from the host, not from the worker');
      // And it is what opens with no network.
      await served.stop();
      await later.goto(served.url);
      assert.equal(await running(later), release(second));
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

test(
  'the build makes the page and the site again when any file they are made of changes',
  engine.name === 'chromium' && fs.existsSync(path.join(build, 'build.ninja'))
    ? {}
    : { skip: `${engine.name}: the build is the same for every engine, checked once with Ninja` },
  () => {
    const inputs = (output) =>
      execFileSync('ninja', ['-C', build, '-t', 'query', output], { encoding: 'utf8' })
        .split('\n')
        .filter((line) => /^ {4}[^|]/.test(line))
        .map((line) => path.resolve(build, line.trim()));
    const programs = fs.readdirSync(modules).map((name) => path.join(modules, name));
    const sources = (names) => names.map((name) => path.join(web, name));
    const pageInputs = inputs('dialogos.html');
    for (const file of [path.join(web, 'assemble.js'), ...parts, licence, ...programs])
      assert.ok(pageInputs.includes(file), `the page is not made again when ${file} changes`);
    // Every file of web/ but the build's own and the Node programs' maker,
    // and the runtime.
    const siteSources = fs.readdirSync(web).filter((name) => !['CMakeLists.txt', 'node_program.js'].includes(name));
    const siteInputs = inputs('site/index.html');
    for (const file of [...sources(siteSources), parts[2], licence, ...programs])
      assert.ok(siteInputs.includes(file), `the site is not made again when ${file} changes`);
  },
);
