// The driver interface that the browser tests use, over a puppeteer page
// (Chromium through the DevTools protocol, Firefox through WebDriver BiDi).
// Every engine's driver gives a page these operations:
//   goto(url)                 opens url and waits until it has loaded;
//   evaluate(fn, ...args)     runs fn in the page, returns its (awaited) result;
//   click(selector)           a mouse click in the middle of the element;
//   tap(selector)             a touch, where the engine emulates touch;
//   type(text), press(key), down(key), up(key)   the keyboard, keys named as
//                             puppeteer names them ('Enter', 'Control', 'd');
//   paste(text)               text copied to the clipboard and pasted with
//                             Ctrl-V into the focused field, as a user would;
//   resize(width, height, { mobile })   the visible size of the page, and
//                             with mobile a phone's (touch, device width);
//   screenshot(file)          a PNG of what is visible;
//   colorScheme(scheme)       asks the page for 'light' or 'dark' colours;
//   accessibility()           the accessibility tree, as puppeteer's snapshot;
//   errors()                  what the page logged as an error or warning,
//                             threw, or asked for beyond the address opened
//                             (as 'request URL');
//   close().
// An engine's driver also says which of the optional ones (features: touch,
// colorScheme, accessibility) it has, and the narrowest page it can show
// (narrowest, in CSS pixels).
'use strict';
const puppeteer = require('puppeteer-core');
const paste = require('./clipboard.js');

// A browser that puppeteer starts with options, for an engine with the given
// features: its pages have the operations above.
exports.launch = async (options, features) => {
  const browser = await puppeteer.launch(options);
  return {
    raw: browser,
    version: () => browser.version(),
    newPage: async () => wrap(await browser.newPage(), features),
    close: () => browser.close(),
  };
};

// The operations on a puppeteer page (also for a test's own page).
function wrap(page, features = []) {
  const touch = features.includes('touch');
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(error.message));
  let opened = null;
  page.on('request', (request) => {
    // data: addresses (the page's icon) are the page's own bytes.
    if (request.url() !== opened && !request.url().startsWith('data:')) errors.push('request ' + request.url());
  });
  return {
    raw: page,
    async goto(url) {
      opened = url;
      await page.goto(url, { waitUntil: 'load' });
    },
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    click: (selector) => page.click(selector),
    async tap(selector) {
      if (!touch) throw new Error('touch is not emulated in this engine');
      await page.tap(selector);
    },
    type: (text) => page.keyboard.type(text),
    press: (key) => page.keyboard.press(key),
    down: (key) => page.keyboard.down(key),
    up: (key) => page.keyboard.up(key),
    paste(text) {
      return paste(this, text);
    },
    async resize(width, height, { mobile = false } = {}) {
      await page.setViewport(
        mobile && touch
          ? { width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }
          : { width, height },
      );
    },
    colorScheme: (scheme) =>
      page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]),
    accessibility: () => page.accessibility.snapshot({ interestingOnly: false }),
    screenshot: (file) => page.screenshot({ path: file }),
    errors: () => errors,
    close: () => page.close(),
  };
}
exports.wrap = wrap;
