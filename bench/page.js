// The page's figures in each browser engine: its size, the time from opening
// it to nextdate's first prompt, and the time for weightavg to answer 10,000
// weights pasted at once (100,000 too in Chromium), from the paste to the
// status. node bench/page.js [PAGE] (build/web/dialogos.html by default);
// BENCH_ENGINES picks the engines (chromium firefox webkit; webkit needs a
// display, as under xvfb-run). Each browser is started as the browser tests
// start it (npm ci in tests/browser first), and pastes are real ones.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { pathToFileURL } = require('url');
const { waitUntil } = require('../tests/browser/dialogues.js');

const pagePath = path.resolve(process.argv[2] || path.join(__dirname, '../build/web/dialogos.html'));
const url = pathToFileURL(pagePath).href;
const runs = Number(process.env.BENCH_RUNS || 9);
const engines = (process.env.BENCH_ENGINES || 'chromium firefox webkit').split(/\s+/).filter(Boolean);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = (values) => `${Math.min(...values).toFixed(1)} ms, ${median(values).toFixed(1)} ms`;
// The page measures the times itself: how often it is asked does not count.
const until = (page, fn) => waitUntil(page, fn, [], { timeout: 60000 });

// Milliseconds from opening the page (a new one each time) until nextdate's
// prompt stands in the transcript, as the page itself measures them: its
// loading, then from the click on nextdate to the prompt. The driver's own
// time between the two is left out.
async function opening(browser) {
  const page = await browser.newPage();
  try {
    await page.resize(1280, 800);
    await page.goto(url);
    await page.evaluate(() => {
      window.dialogosTimes = {};
      const log = document.querySelector('[role="log"]');
      document.addEventListener('click', () => (window.dialogosTimes.click = performance.now()), {
        capture: true,
        once: true,
      });
      const watch = new MutationObserver(() => {
        if (!log.textContent.endsWith('(dd/mm/aaaa): ')) return;
        window.dialogosTimes.prompt = performance.now();
        watch.disconnect();
      });
      watch.observe(log, { childList: true, characterData: true, subtree: true });
    });
    await page.click('button[data-program="nextdate"]');
    await until(page, () => window.dialogosTimes.prompt !== undefined);
    return await page.evaluate(() => {
      const [loading] = performance.getEntriesByType('navigation');
      return loading.loadEventEnd + window.dialogosTimes.prompt - window.dialogosTimes.click;
    });
  } finally {
    await page.close();
  }
}

async function main() {
  const bytes = fs.readFileSync(pagePath);
  console.log(
    `the page: ${bytes.length.toLocaleString('en')} bytes, ` +
      `${zlib.gzipSync(bytes, { level: 9 }).length.toLocaleString('en')} gzipped`,
  );
  const weightsOf = (count) => {
    let text = '';
    for (let i = 0; i < count; i++) text += `${((i * 37) % 1500) / 10}\n`;
    return text + '-1\n';
  };
  for (const name of engines) {
    const engine = require(`../tests/browser/engines/${name}.js`);
    const browser = await engine.launch();
    try {
      const open = [];
      for (let i = 0; i < runs; i++) open.push(await opening(browser));
      console.log(`${name}, ${await browser.version()} (${runs} runs each): best, median`);
      console.log(`  opening to nextdate's first prompt: ${figures(open)}`);

      const page = await browser.newPage();
      await page.resize(1280, 800);
      await page.goto(url);
      for (const count of name === 'chromium' ? [10000, 100000] : [10000]) {
        const weights = weightsOf(count);
        const pasting = [];
        for (let i = 0; i < runs; i++) {
          await page.click('button[data-program="weightavg"]');
          await until(page, () => document.querySelector('[role="log"]').textContent === 'Introduzir o peso:\t');
          // The page notes when the paste reaches the field and when the
          // status is written.
          await page.evaluate(() => {
            const field = document.getElementById('line');
            const status = document.getElementById('status');
            window.dialogosTimes = {};
            field.addEventListener('paste', () => (window.dialogosTimes.paste = performance.now()), {
              capture: true,
              once: true,
            });
            const watch = new MutationObserver(() => {
              window.dialogosTimes.answer = performance.now();
              watch.disconnect();
            });
            watch.observe(status, { childList: true, characterData: true, subtree: true });
          });
          await page.paste(weights);
          await until(page, () => window.dialogosTimes.answer !== undefined);
          pasting.push(await page.evaluate(() => window.dialogosTimes.answer - window.dialogosTimes.paste));
        }
        console.log(`  weightavg, ${count.toLocaleString('en')} pasted weights to its answer: ${figures(pasting)}`);
      }
      await page.close();
    } finally {
      await browser.close();
    }
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
