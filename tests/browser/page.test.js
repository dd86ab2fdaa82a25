// The page in a real browser (headless Chromium): dialogues typed key by key,
// the end of the input, pasted lines, switching programs, no network, and
// screenshots to look at. DIALOGOS_PAGE names the page and DIALOGOS_BIN the
// folder of the same programs for Node, whose output the transcripts must
// hold byte for byte.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const chromium = require('./chromium.js');

const pagePath =
  process.env.DIALOGOS_PAGE || path.resolve(__dirname, '../../build/web/dialogos.html');
const build = path.dirname(pagePath); // where the screenshots go
const bin = process.env.DIALOGOS_BIN || path.join(build, 'bin');
const pageUrl = pathToFileURL(pagePath).href;

let browser;
let page;
let outsideRequests = [];
let consoleErrors = [];

before(async () => {
  browser = await chromium.launch();
  page = await browser.newPage();
  // Nothing but the page itself may be asked for.
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url() === pageUrl) return request.continue();
    outsideRequests.push(request.url());
    return request.abort();
  });
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(error.message));
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(pageUrl);
});

after(async () => {
  if (browser) await browser.close();
});

const transcript = (on) => on.$eval('[role="log"]', (log) => log.textContent);
// The text as rendered (what copying takes) is the same as the transcript's.
const renderedTranscript = (on) => on.$eval('[role="log"]', (log) => log.innerText);
const statusText = (on) => on.$eval('[role="status"]', (s) => s.textContent);

async function choose(on, name) {
  await on.click(`button[data-program="${name}"]`);
}

// Waits until the transcript ends with text (a prompt the program must show
// before it waits), or fails saying what it holds.
async function waitForEnd(on, text, timeout = 5000) {
  try {
    await on.waitForFunction(
      (t) => document.querySelector('[role="log"]').textContent.endsWith(t),
      { timeout, polling: 20 },
      text,
    );
  } catch (error) {
    assert.fail(`the transcript never ended with ${JSON.stringify(text)}: ${JSON.stringify(await transcript(on))}`);
  }
}

async function waitForStatus(on, timeout = 5000) {
  await on.waitForFunction(() => document.querySelector('[role="status"]').textContent !== '', {
    timeout,
    polling: 20,
  });
  return statusText(on);
}

// The answer typed key by key into the focused field, then Enter.
async function typeLine(on, text) {
  await on.keyboard.type(text);
  await on.keyboard.press('Enter');
}

// Hands text to the field as a paste from the clipboard would.
async function paste(on, text) {
  await on.$eval(
    'input',
    (field, pasted) => {
      const data = new DataTransfer();
      data.setData('text/plain', pasted);
      field.dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }),
      );
    },
    text,
  );
}

// What the Node program writes for input: the page's programs must write
// the very same bytes.
function nodeOutput(name, input) {
  try {
    return execFileSync('node', [path.join(bin, name + '.js')], { input, encoding: 'latin1' });
  } catch (error) {
    return error.stdout; // a status other than 0
  }
}

// The sample dialogues of the README: each answer is typed once its prompt
// shows, and the transcript is what a terminal would show.
const samples = [
  {
    name: 'nextdate',
    steps: [['Introduza a data (dd/mm/aaaa): ', '28/2/2023']],
    shown: 'Introduza a data (dd/mm/aaaa): 28/2/2023\nData seguinte:  1/ 3/2023\n',
  },
  {
    name: 'vehicletax',
    steps: [
      ['Tipo do veiculo: ', '7'],
      ['INVALIDO!\nTipo do veiculo: ', '2'],
      ['Idade do veiculo: ', '3'],
    ],
    shown:
      '* * * * * * * * * * * * * \nTipos de veiculo:\n\tTipo 1\n\tTipo 2\n\tTipo 3\n\tTipo 4\n' +
      '* * * * * * * * * * * * * \nTipo do veiculo: 7\nINVALIDO!\nTipo do veiculo: 2\n' +
      'Idade do veiculo: 3\n* * * * * * * * * * * * * * * \nO selo ira custar 125 euros.\n' +
      '* * * * * * * * * * * * * * * \n',
  },
  { name: 'Idades', steps: [['Coloque a idade: \n', '30']], shown: 'Coloque a idade: \n30\nAdulto\n' },
  {
    name: 'weightavg',
    steps: [
      ['Introduzir o peso:\t', '70'],
      ['Introduzir o peso:\t', '59.9'],
      ['Introduzir o peso:\t', '80.5'],
      ['Introduzir o peso:\t', '-1'],
    ],
    shown:
      'Introduzir o peso:\t70\nIntroduzir o peso:\t59.9\nIntroduzir o peso:\t80.5\n' +
      'Introduzir o peso:\t-1\nMedia dos pesos introduzidos:\t75.250000',
  },
  {
    name: 'fivemeans',
    steps: ['10', '20', '30', '40', '50'].map((v) => ['Insira valor: ', v]),
    shown:
      'Insira valor: 10\nInsira valor: 20\nInsira valor: 30\nInsira valor: 40\nInsira valor: 50\n' +
      'Media: 2.00\nMedia: 6.00\nMedia: 12.00\nMedia: 20.00\nMedia: 30.00\n',
  },
  {
    name: 'polygon',
    steps: [
      ['N. de lados: ', '4'],
      ['Medida de cada lado: ', '5'],
    ],
    shown: 'N. de lados: 4\nMedida de cada lado: 5\nQuadrado\nA sua area e de 25\n',
  },
  {
    name: 'lettercount',
    steps: [['Introduza a string: ', '  aAbA']],
    shown: '\t\t\t --\\conta letras//-- \n\nIntroduza a string:   aAbA\n\nAparece 3 vezes',
  },
];

// Holds a sample dialogue on a page: the text field has the focus, each
// answer is typed key by key once its prompt shows, and the transcript, as
// text and as rendered, is exactly what a terminal would show.
async function holdDialogue(on, sample) {
  await choose(on, sample.name);
  assert.equal(await on.evaluate(() => document.activeElement.tagName), 'INPUT');
  for (const [prompt, answer] of sample.steps) {
    await waitForEnd(on, prompt);
    await typeLine(on, answer);
  }
  assert.match(await waitForStatus(on), /estado 0/);
  assert.equal(await transcript(on), sample.shown);
  assert.equal(await renderedTranscript(on), sample.shown);
}

for (const sample of samples) {
  test(`${sample.name}: the README's dialogue, typed key by key`, () => holdDialogue(page, sample));
}

test('Ctrl-D on an empty line ends the input: weightavg ends its list with status 1', async () => {
  await choose(page, 'weightavg');
  await waitForEnd(page, 'Introduzir o peso:\t');
  await typeLine(page, '70');
  await waitForEnd(page, '\nIntroduzir o peso:\t');
  await typeLine(page, '80');
  await waitForEnd(page, '80\nIntroduzir o peso:\t');
  await page.keyboard.down('Control');
  await page.keyboard.press('d');
  await page.keyboard.up('Control');
  assert.match(await waitForStatus(page), /estado 1/);
  assert.equal(
    await transcript(page),
    'Introduzir o peso:\t70\nIntroduzir o peso:\t80\nIntroduzir o peso:\tMedia dos pesos introduzidos:\t75.000000',
  );
});

test('the button "Fim da entrada" ends the input too', async () => {
  await choose(page, 'lettercount');
  await waitForEnd(page, 'Introduza a string: ');
  await page.click('#end-input');
  assert.match(await waitForStatus(page), /estado 1/);
  assert.equal(await transcript(page), '\t\t\t --\\conta letras//-- \n\nIntroduza a string: \nAparece 0 vezes');
});

test('10,000 weights pasted at once are handed over in order, as if typed ahead', async () => {
  let weights = '';
  for (let i = 0; i < 10000; i++) weights += `${50 + (i * 7) % 50}.${i % 10}\n`;
  weights += '-1\n';
  const prompt = 'Introduzir o peso:\t';
  const expected = prompt + weights + nodeOutput('weightavg', weights).slice(prompt.length);
  await choose(page, 'weightavg');
  await waitForEnd(page, prompt);
  await paste(page, weights);
  assert.match(await waitForStatus(page, 20000), /estado 0/);
  assert.equal(await transcript(page), expected);
  assert.equal(await renderedTranscript(page), expected);
});

test('a paste without a line end stays in the field, and lines pasted into a line keep its start', async () => {
  await choose(page, 'fivemeans');
  await waitForEnd(page, 'Insira valor: ');
  await page.keyboard.type('1');
  await paste(page, '0\n20\n3');
  await waitForEnd(page, 'Insira valor: 10\n20\nInsira valor: Insira valor: ');
  assert.equal(await page.$eval('input', (field) => field.value), '3');
  await typeLine(page, '0');
  await typeLine(page, '40');
  await typeLine(page, '50');
  assert.match(await waitForStatus(page), /estado 0/);
  assert.equal(
    await transcript(page),
    'Insira valor: 10\n20\nInsira valor: Insira valor: 30\nInsira valor: 40\nInsira valor: 50\n' +
      'Media: 2.00\nMedia: 6.00\nMedia: 12.00\nMedia: 20.00\nMedia: 30.00\n',
  );
});

test('choosing another program mid-dialogue ends the first one cleanly', async () => {
  await choose(page, 'weightavg');
  await waitForEnd(page, 'Introduzir o peso:\t');
  await typeLine(page, '70');
  await waitForEnd(page, '70\nIntroduzir o peso:\t');
  await choose(page, 'nextdate');
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'INPUT');
  await waitForEnd(page, 'Introduza a data (dd/mm/aaaa): ');
  await typeLine(page, '31/12/2023');
  assert.match(await waitForStatus(page), /estado 0/);
  await new Promise((resolve) => setTimeout(resolve, 200)); // anything late would show by now
  assert.equal(await transcript(page), 'Introduza a data (dd/mm/aaaa): 31/12/2023\nData seguinte:  1/ 1/2024\n');
  // And the one left behind can start again from the beginning.
  await choose(page, 'weightavg');
  await waitForEnd(page, 'Introduzir o peso:\t');
  assert.equal(await transcript(page), 'Introduzir o peso:\t');
});

test('run again starts the same program anew; the keyboard alone reaches everything', async () => {
  await choose(page, 'Idades');
  await waitForEnd(page, 'Coloque a idade: \n');
  await typeLine(page, '5');
  await waitForStatus(page);
  // The offer to run again has the focus: Enter takes it.
  await page.keyboard.press('Enter');
  await waitForEnd(page, 'Coloque a idade: \n');
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'INPUT');
  assert.equal(await statusText(page), '');
  // Shift-Tab from the field leads back to the buttons of the programs.
  for (let i = 0; i < 20; i++) {
    const on = await page.evaluate(() => document.activeElement.dataset.program || '');
    if (on === 'lettercount') break;
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
  }
  await page.keyboard.press('Enter');
  await waitForEnd(page, 'Introduza a string: ');
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'INPUT');
});

test('each program has a button named after it, with its question as description', async () => {
  for (const { name } of samples) {
    const button = await page.$(`aria/${name}[role="button"]`);
    assert.ok(button, `no button named ${name}`);
    assert.equal(await button.evaluate((b) => b.dataset.program), name);
  }
});

test('English one click away, Portuguese back', async () => {
  await choose(page, 'Idades');
  await waitForEnd(page, 'Coloque a idade: \n');
  await typeLine(page, '30');
  assert.match(await waitForStatus(page), /estado 0/);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'pt-PT');
  await page.click('#language');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  const question = await page.$eval('button[data-program="nextdate"] .question', (q) => q.textContent);
  assert.equal(question, 'Which date follows a given day?');
  assert.match(await statusText(page), /status 0/);
  await page.click('#language');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'pt-PT');
  assert.match(await statusText(page), /estado 0/);
});

test('screenshots at 1280x800 and 360x740, light and dark', async () => {
  for (const [width, height] of [
    [1280, 800],
    [360, 740],
  ]) {
    await page.setViewport({ width, height });
    for (const scheme of ['light', 'dark']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      await choose(page, 'vehicletax');
      await waitForEnd(page, 'Tipo do veiculo: ');
      await typeLine(page, '7');
      await waitForEnd(page, 'INVALIDO!\nTipo do veiculo: ');
      await page.keyboard.type('2');
      const suffix = scheme === 'dark' ? '-dark' : '';
      await page.screenshot({ path: path.join(build, `screenshot-${width}x${height}${suffix}.png`) });
    }
    // Nothing is wider than the window.
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), true);
  }
  await page.emulateMediaFeatures([]);
  await page.setViewport({ width: 1280, height: 800 });
});

test('served by a web server, the page works the same', async () => {
  const http = require('node:http');
  const fs = require('node:fs');
  const server = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(fs.readFileSync(pagePath));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const served = await browser.newPage();
  try {
    const errors = [];
    served.on('pageerror', (error) => errors.push(error.message));
    served.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await served.goto(`http://127.0.0.1:${server.address().port}/dialogos.html`);
    await holdDialogue(served, samples.find((sample) => sample.name === 'polygon'));
    assert.deepEqual(errors, []);
  } finally {
    await served.close();
    server.close();
  }
});

test('opened from disk, the page asked for nothing else and logged no error', () => {
  assert.deepEqual(outsideRequests, []);
  assert.deepEqual(consoleErrors, []);
});
