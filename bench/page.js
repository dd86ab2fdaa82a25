// The page's figures in each browser engine: its size, the time from opening
// it to nextdate's first prompt, and the time for weightavg to answer 10,000
// weights pasted at once (100,000 too in Chromium), from the paste to the
// status; the published site's: from the click to nextdate's first prompt
// once the site is kept (its program fetched from the worker's cache and
// compiled), and a first visit in Lighthouse's mobile profile (Chromium;
// medians of several runs, since its timings move with the machine's load).
// node bench/page.js [PAGE] (build/web/dialogos.html by default, the site
// beside it);
// BENCH_ENGINES picks the engines (chromium firefox webkit; webkit needs a
// display, as under xvfb-run). Each browser is started as the browser tests
// start it (npm ci in tests/browser first), and pastes are real ones.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { pathToFileURL } = require('url');
const { waitUntil } = require('../tests/browser/dialogues.js');
const { serve, lighthouse } = require('../tests/browser/lighthouse.js');

const pagePath = path.resolve(process.argv[2] || path.join(__dirname, '../build/web/dialogos.html'));
const url = pathToFileURL(pagePath).href;
const site = path.join(path.dirname(pagePath), 'site');
const runs = Number(process.env.BENCH_RUNS || 9);
const engines = (process.env.BENCH_ENGINES || 'chromium firefox webkit').split(/\s+/).filter(Boolean);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = (values) => `${Math.min(...values).toFixed(1)} ms, ${median(values).toFixed(1)} ms`;
// The page measures the times itself: how often it is asked does not count.
const until = (page, fn) => waitUntil(page, fn, [], { timeout: 60000 });

// Milliseconds from opening the page (a new one each time, at address)
// until nextdate's prompt stands in the transcript, as the page itself
// measures them: its loading, then from the click on nextdate to the prompt
// (the driver's own time between the two is left out); and from the click
// to the prompt alone.
async function opening(browser, address = url) {
  const page = await browser.newPage();
  try {
    await page.resize(1280, 800);
    await page.goto(address);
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
      const click = window.dialogosTimes.prompt - window.dialogosTimes.click;
      return { open: loading.loadEventEnd + click, click };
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
      console.log(`  opening to nextdate's first prompt: ${figures(open.map((t) => t.open))}`);
      console.log(`    the click to the prompt: ${figures(open.map((t) => t.click))}`);
      if (name !== 'webkit') {
        // WebKit's test pages are each a browser of their own, which keeps
        // no worker: there the site is never kept.
        const served = await serve(site);
        try {
          const first = await browser.newPage();
          await first.goto(served.url);
          await first.evaluate(() => navigator.serviceWorker.ready.then(() => true));
          const kept = [];
          for (let i = 0; i < runs; i++) kept.push((await opening(browser, served.url)).click);
          await first.close();
          console.log(`  the site, kept: the click to nextdate's first prompt: ${figures(kept)}`);
        } finally {
          await served.close();
        }
      }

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

// Lighthouse's mobile profile, a first visit to the site each time.
async function firstVisits() {
  const served = await serve(site);
  try {
    const reports = [];
    for (let i = 0; i < Math.min(runs, 5); i++) reports.push(await lighthouse(served.url));
    const ms = (id) => median(reports.map((r) => r.audits[id].numericValue)).toFixed(0) + ' ms';
    const score = (id) => median(reports.map((r) => r.categories[id].score * 100));
    console.log(
      `the site in Lighthouse ${reports[0].lighthouseVersion}, mobile (${reports.length} runs, medians): ` +
        `performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
        `best practices ${score('best-practices')}, SEO ${score('seo')}`,
    );
    console.log(
      `  first contentful paint ${ms('first-contentful-paint')}, largest ${ms('largest-contentful-paint')}, ` +
        `speed index ${ms('speed-index')}, total blocking time ${ms('total-blocking-time')}, ` +
        `${median(reports.map((r) => r.audits['total-byte-weight'].numericValue)).toLocaleString('en')} bytes`,
    );
  } finally {
    await served.close();
  }
}

main()
  .then(() => engines.includes('chromium') && firstVisits())
  .catch((error) => {
    console.error(error);
    process.exit(1);
  });
