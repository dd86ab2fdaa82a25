// The page's figures in headless Chromium: its size, the time from opening
// it to the first prompt, and the time for weightavg to answer 100,000
// pasted weights. node bench/page.js [PAGE] (build/web/dialogos.html by
// default); Chromium is started as the browser tests start it (npm ci in
// tests/browser first).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { pathToFileURL } = require('url');
const chromium = require('../tests/browser/chromium.js');

const pagePath = path.resolve(process.argv[2] || path.join(__dirname, '../build/web/dialogos.html'));
const url = pathToFileURL(pagePath).href;
const runs = Number(process.env.BENCH_RUNS || 9);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = (values) => `${Math.min(...values).toFixed(1)} ms, ${median(values).toFixed(1)} ms`;

async function main() {
  const bytes = fs.readFileSync(pagePath);
  console.log(
    `the page: ${bytes.length.toLocaleString('en')} bytes, ` +
      `${zlib.gzipSync(bytes, { level: 9 }).length.toLocaleString('en')} gzipped`,
  );
  const browser = await chromium.launch();
  try {
    // From opening the page (a new tab each time) until nextdate's prompt
    // stands in the transcript.
    const opening = [];
    for (let i = 0; i < runs; i++) {
      const page = await browser.newPage();
      const start = Date.now();
      await page.goto(url);
      await page.click('button[data-program="nextdate"]');
      await page.waitForFunction(
        () => document.querySelector('[role="log"]').textContent.endsWith('(dd/mm/aaaa): '),
        { polling: 'raf' },
      );
      opening.push(Date.now() - start);
      await page.close();
    }
    console.log(`  opening to the first prompt (${runs} runs): best, median: ${figures(opening)}`);

    // From the paste until the page says how the program ended.
    let weights = '';
    for (let i = 0; i < 100000; i++) weights += `${(i * 37) % 1500 / 10}\n`;
    weights += '-1\n';
    const page = await browser.newPage();
    await page.goto(url);
    const pasting = [];
    for (let i = 0; i < runs; i++) {
      await page.click('button[data-program="weightavg"]');
      await page.waitForFunction(
        () => document.querySelector('[role="log"]').textContent === 'Introduzir o peso:\t',
        { polling: 'raf' },
      );
      pasting.push(
        await page.$eval(
          'input',
          (field, text) =>
            new Promise((resolve) => {
              const status = document.querySelector('[role="status"]');
              const start = performance.now();
              new MutationObserver(() => resolve(performance.now() - start)).observe(status, {
                childList: true,
                characterData: true,
                subtree: true,
              });
              const data = new DataTransfer();
              data.setData('text/plain', text);
              field.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, cancelable: true }));
            }),
          weights,
        ),
      );
    }
    console.log(`  weightavg, 100,000 pasted weights to its answer: ${figures(pasting)}`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
