// Debian's Firefox ESR, headless (FIREFOX names another binary), driven by
// puppeteer over WebDriver BiDi, which has no colour-scheme emulation and no
// accessibility tree.
'use strict';
const puppeteer = require('./puppeteer.js');

exports.name = 'firefox';
exports.narrowest = 0;
exports.features = [];
exports.launch = () =>
  puppeteer.launch(
    {
      browser: 'firefox',
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      extraPrefsFirefox: {
        // No updates, telemetry or other traffic of its own.
        'app.update.enabled': false,
        'network.captive-portal-service.enabled': false,
        'network.connectivity-service.enabled': false,
      },
    },
    exports.features,
  );
