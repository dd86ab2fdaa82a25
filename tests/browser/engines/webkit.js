// WebKitGTK's MiniBrowser (Safari's engine), driven by WebKitWebDriver over
// W3C WebDriver: plain HTTP from Node. MiniBrowser has no headless mode, so
// it needs a display (xvfb-run). Each page is a browser of its own, in a
// window with nothing but the page (--full-screen: no toolbar, which would
// keep the page from going below 447 pixels wide): WebKitWebDriver holds
// one session at a time, and the windows that a session opens are not full
// screen, so each page has a driver of its own. The interface is the one
// that puppeteer.js describes.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const paste = require('./clipboard.js');

const binary =
  process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const driverBinary = process.env.WEBKIT_WEBDRIVER || 'WebKitWebDriver';

// Keys as WebDriver codes them.
const keys = {
  Enter: '\uE007',
  '\n': '\uE007',
  Tab: '\uE004',
  Backspace: '\uE003',
  Shift: '\uE008',
  Control: '\uE009',
  Alt: '\uE00A',
  Meta: '\uE03D',
  Escape: '\uE00C',
};
const code = (key) => keys[key] || key;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Classic WebDriver cannot report what a page logs, so the page keeps it,
// from hooks put in as soon as it has loaded: what it logs as an error or a
// warning, what it throws, and what its security policy refused to load.
function hook() {
  const kept = (window.dialogosErrors = []);
  for (const level of ['error', 'warn']) {
    const original = console[level];
    console[level] = (...args) => {
      kept.push(args.map(String).join(' '));
      original.apply(console, args);
    };
  }
  addEventListener('error', (event) => kept.push(event.message));
  addEventListener('unhandledrejection', (event) => kept.push(String(event.reason)));
  addEventListener('securitypolicyviolation', (event) => kept.push('request ' + event.blockedURI));
}

// A driver and its session: call(method, path, body) sends a command of the
// session (path after /session/ID).
async function openSession() {
  const port = await freePort();
  const driver = spawn(driverBinary, ['--host=127.0.0.1', `--port=${port}`], {
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const exited = new Promise((resolve) => driver.on('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  async function send(method, path, body) {
    const response = await fetch(base + path, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (answer.value && answer.value.error)
      throw new Error(`WebDriver ${path}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  }
  try {
    for (let tries = 0; ; tries++) {
      try {
        await send('GET', '/status');
        break;
      } catch (error) {
        if (tries === 100) throw new Error(`${driverBinary} did not answer on port ${port}`);
        await pause(50);
      }
    }
    const created = await send('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary, args: ['--automation', '--full-screen'] },
        },
      },
    });
    const session = `/session/${created.sessionId}`;
    return {
      version: `WebKitGTK ${created.capabilities.browserVersion}`,
      call: (method, path, body) => send(method, session + path, body),
      async close() {
        await send('DELETE', session).catch(() => {});
        driver.kill();
        await exited;
      },
    };
  } catch (error) {
    driver.kill();
    throw error;
  }
}

async function newPage() {
  const driven = await openSession();
  const { call } = driven;
  const errors = [];
  const held = []; // modifiers held down, sent around every key that follows

  const run = (fn, args) =>
    call('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments);`, args });
  const keyActions = (actions) =>
    call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  const around = (inner) => [
    ...held.map((key) => ({ type: 'keyDown', value: code(key) })),
    ...inner,
    ...held.map((key) => ({ type: 'keyUp', value: code(key) })),
  ];
  const stroke = (key) => [
    { type: 'keyDown', value: code(key) },
    { type: 'keyUp', value: code(key) },
  ];
  async function keepErrors() {
    const kept = await run(() => (window.dialogosErrors || []).splice(0), []).catch(() => []);
    errors.push(...kept);
  }

  return {
    version: driven.version,
    async goto(url) {
      await keepErrors();
      await call('POST', '/url', { url });
      await run(hook, []);
    },
    evaluate: (fn, ...args) => run(fn, args),
    async click(selector) {
      const found = await call('POST', '/element', { using: 'css selector', value: selector });
      await call('POST', `/element/${Object.values(found)[0]}/click`, {});
    },
    async tap() {
      throw new Error('touch is not emulated in this engine');
    },
    type: (text) => keyActions(around([...text].flatMap(stroke))),
    press: (key) => keyActions(around(stroke(key))),
    async down(key) {
      held.push(key);
    },
    async up(key) {
      held.splice(held.lastIndexOf(key), 1);
    },
    paste(text) {
      return paste(this, text);
    },
    async resize(width, height) {
      await call('POST', '/window/rect', { width, height });
      for (let tries = 0; tries < 50; tries++) {
        const [w, h] = await run(() => [innerWidth, innerHeight], []);
        if (w === width && h === height) return;
        await pause(20);
      }
    },
    async screenshot(file) {
      fs.writeFileSync(file, Buffer.from(await call('GET', '/screenshot'), 'base64'));
    },
    async errors() {
      await keepErrors();
      return errors;
    },
    close: () => driven.close(),
  };
}

exports.name = 'webkit';
exports.features = [];
exports.narrowest = 334; // GTK's window, even full screen
exports.launch = async () => {
  if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY)
    throw new Error('MiniBrowser needs a display: run under xvfb-run');
  const pages = new Set();
  let version = '';
  return {
    version: () => version,
    async newPage() {
      const page = await newPage();
      version = page.version;
      pages.add(page);
      const close = page.close;
      page.close = async () => {
        pages.delete(page);
        await close();
      };
      return page;
    },
    async close() {
      for (const page of pages) await page.close();
    },
  };
};
