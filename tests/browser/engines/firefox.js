// Debian's Firefox ESR, headless (FIREFOX names another binary), driven by
// puppeteer over WebDriver BiDi.
'use strict';
const puppeteer = require('puppeteer-core');
const { wrap } = require('./puppeteer.js');

const binary = process.env.FIREFOX || '/usr/bin/firefox-esr';

exports.name = 'firefox';
exports.narrowest = 0;
exports.features = [];
exports.launch = async () => {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: binary,
    extraPrefsFirefox: {
      // No updates, telemetry or other traffic of its own.
      'app.update.enabled': false,
      'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false,
    },
  });
  return {
    raw: browser,
    version: () => browser.version(),
    async newPage() {
      return wrap(await browser.newPage(), { touch: false });
    },
    close: () => browser.close(),
  };
};
