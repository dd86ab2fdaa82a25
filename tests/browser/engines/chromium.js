// Debian's Chromium, headless (CHROMIUM names another binary): no sandbox
// for root, and none of its own network traffic, which the machine would
// refuse anyway.
'use strict';
const puppeteer = require('./puppeteer.js');

exports.name = 'chromium';
exports.narrowest = 0;
exports.features = ['touch', 'colorScheme', 'accessibility'];
exports.launch = () =>
  puppeteer.launch(
    {
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      args: [
        ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
        '--disable-gpu',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
    exports.features,
  );
