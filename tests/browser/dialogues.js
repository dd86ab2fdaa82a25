// What the browser tests do with the page through any engine's driver
// (engines/puppeteer.js describes the operations): reading the transcript
// and the status, waiting for a prompt, typing answers, and the README's
// sample dialogues with what a terminal would show for each.
'use strict';
const assert = require('node:assert/strict');

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const transcript = (on) => on.evaluate(() => document.querySelector('[role="log"]').textContent);
// The text as rendered (what copying takes) is the same as the transcript's.
const renderedTranscript = (on) =>
  on.evaluate(() => document.querySelector('[role="log"]').innerText);
// The line that says how a run ended (the published site has another
// status, its word of a new version).
const statusText = (on) => on.evaluate(() => document.getElementById('status').textContent);
const fieldValue = (on) => on.evaluate(() => document.getElementById('line').value);
const focused = (on) => on.evaluate(() => document.activeElement.id || document.activeElement.tagName);

// Polls fn in the page until it returns something true; fails with what
// describe() says of the page then.
async function waitUntil(on, fn, args, { timeout = 5000, describe } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await on.evaluate(fn, ...args);
    if (value) return value;
    if (Date.now() > end) assert.fail(describe ? await describe() : 'timed out');
    await pause(20);
  }
}

async function choose(on, name) {
  await on.click(`button[data-program="${name}"]`);
}

// Waits until the transcript ends with text (a prompt the program must show
// before it waits), or fails saying what it holds.
function waitForEnd(on, text, timeout = 5000) {
  return waitUntil(
    on,
    (t) => document.querySelector('[role="log"]').textContent.endsWith(t),
    [text],
    {
      timeout,
      describe: async () =>
        `the transcript never ended with ${JSON.stringify(text)}: ${JSON.stringify(await transcript(on))}`,
    },
  );
}

function waitForStatus(on, timeout = 5000) {
  return waitUntil(on, () => document.getElementById('status').textContent, [], {
    timeout,
    describe: async () => `no status; the transcript: ${JSON.stringify(await transcript(on))}`,
  });
}

// The answer typed key by key into the focused field, then Enter.
async function typeLine(on, text) {
  await on.type(text);
  await on.press('Enter');
}

async function chord(on, modifiers, key) {
  for (const modifier of modifiers) await on.down(modifier);
  await on.press(key);
  for (const modifier of [...modifiers].reverse()) await on.up(modifier);
}

const sentences = {
  pt: {
    0: 'O programa terminou com sucesso (estado 0).',
    1: 'O programa terminou com o estado 1: uma resposta não era um número, ou a entrada acabou antes.',
    3: 'O programa terminou com o estado 3.',
    failed: 'O programa não pôde correr neste navegador.',
    unavailable: 'Não foi possível obter o programa. Verifique a ligação à rede e tente de novo.',
  },
  en: {
    0: 'The program ended successfully (status 0).',
    1: 'The program ended with status 1: an answer was not a number, or the input ended first.',
    3: 'The program ended with status 3.',
    failed: 'The program could not run in this browser.',
    unavailable: 'The program could not be fetched. Check the network connection and try again.',
  },
};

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
const sample = (name) => samples.find((s) => s.name === name);

// Holds a sample dialogue on a page: the text field has the focus, each
// answer is typed key by key once its prompt shows, and the transcript, as
// text and as rendered, is exactly what a terminal would show.
async function holdDialogue(on, { name, steps, shown }) {
  await choose(on, name);
  assert.equal(await focused(on), 'line');
  for (const [prompt, answer] of steps) {
    await waitForEnd(on, prompt);
    await typeLine(on, answer);
  }
  assert.equal(await waitForStatus(on), sentences.pt[0]);
  assert.equal(await transcript(on), shown);
  assert.equal(await renderedTranscript(on), shown);
}

module.exports = {
  pause,
  transcript,
  renderedTranscript,
  statusText,
  fieldValue,
  focused,
  waitUntil,
  choose,
  waitForEnd,
  waitForStatus,
  typeLine,
  chord,
  sentences,
  samples,
  sample,
  holdDialogue,
};
