// Debian's Chromium, headless (CHROMIUM names another binary): no sandbox
// for root, and none of its own network traffic, which the machine would
// refuse anyway.
'use strict';
const puppeteer = require('puppeteer-core');
const { wrap } = require('./puppeteer.js');

const binary = process.env.CHROMIUM || '/usr/bin/chromium';

exports.name = 'chromium';
exports.narrowest = 0;
exports.features = ['touch', 'colorScheme', 'accessibility'];
exports.launch = async () => {
  const browser = await puppeteer.launch({
    executablePath: binary,
    args: [
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return {
    raw: browser,
    version: () => browser.version(),
    async newPage() {
      return wrap(await browser.newPage(), { touch: true });
    },
    close: () => browser.close(),
  };
};
