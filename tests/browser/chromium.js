// Debian's Chromium, headless, as the browser tests and the page's benchmark
// start it (CHROMIUM names another): no sandbox for root, and none of its
// own network traffic, which the machine would refuse anyway.
'use strict';
const puppeteer = require('puppeteer-core');

exports.launch = () =>
  puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: [
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
