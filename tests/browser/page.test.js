// The page in a real browser, the same tests in each engine: DIALOGOS_ENGINE
// names it (chromium, firefox or webkit; engines/ holds a driver for each).
// Dialogues typed key by key, the end of the input, pasted lines, switching
// programs, the texts in both languages, phone-sized screens with an
// on-screen keyboard's height taken off, an accessibility audit, no network,
// and screenshots to look at. DIALOGOS_PAGE names the page and DIALOGOS_BIN
// the folder of the same programs for Node, whose output the transcripts
// must hold byte for byte. A test that an engine cannot run is skipped, with
// the reason in its name's place in the report.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const {
  pause,
  transcript,
  renderedTranscript,
  statusText,
  fieldValue,
  focused,
  choose,
  waitForEnd,
  waitForStatus,
  typeLine,
  chord,
  sentences,
  samples,
  sample,
  holdDialogue,
  waitUntil,
} = require('./dialogues.js');

const engine = require(`./engines/${process.env.DIALOGOS_ENGINE || 'chromium'}.js`);
const pagePath =
  process.env.DIALOGOS_PAGE || path.resolve(__dirname, '../../build/web/dialogos.html');
const build = path.dirname(pagePath); // where the screenshots go
const bin = process.env.DIALOGOS_BIN || path.join(build, 'bin');
const pageUrl = pathToFileURL(pagePath).href;

let browser;
let page; // opened from disk, as a user who saved it opens it

before(async () => {
  browser = await engine.launch();
  page = await browser.newPage();
  await page.resize(1280, 800);
  await page.goto(pageUrl);
  console.log(`# ${engine.name}: ${await browser.version()}`);
});

after(async () => {
  if (browser) await browser.close();
});

// A test that needs what the engine's driver lacks is skipped, saying so.
const unless = (feature, reason) =>
  engine.features.includes(feature) ? {} : { skip: `${engine.name}: ${reason}` };

// A page of its own, opened from disk, closed afterwards.
async function withPage(use, { width = 1280, height = 800, mobile = false, url = pageUrl } = {}) {
  const own = await browser.newPage();
  try {
    await own.resize(width, height, { mobile });
    await own.goto(url);
    return await use(own);
  } finally {
    await own.close();
  }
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

for (const s of samples) {
  test(`${s.name}: the README's dialogue, typed key by key`, () => holdDialogue(page, s));
}

test('before a choice the session is hidden; a choice presses its button alone and names the log', async () => {
  await withPage(async (fresh) => {
    assert.deepEqual(
      await fresh.evaluate(() => [
        document.getElementById('session').hidden,
        [...document.querySelectorAll('#programs button')].map((b) => b.getAttribute('aria-pressed')),
      ]),
      [true, Array(7).fill('false')],
    );
    await choose(fresh, 'polygon');
    await waitForEnd(fresh, 'N. de lados: ');
    await fresh.type('12'); // typed, never sent
    await choose(fresh, 'fivemeans');
    await waitForEnd(fresh, 'Insira valor: ');
    assert.deepEqual(
      await fresh.evaluate(() => {
        const log = document.querySelector('[role="log"]');
        return {
          session: document.getElementById('session').hidden,
          pressed: [...document.querySelectorAll('#programs button[aria-pressed="true"]')].map(
            (b) => b.dataset.program,
          ),
          heading: document.querySelector('#session h2').textContent,
          logName: document.getElementById(log.getAttribute('aria-labelledby')).textContent,
          field: document.getElementById('line').value,
          again: document.getElementById('again').hidden,
        };
      }),
      {
        session: false,
        pressed: ['fivemeans'],
        heading: 'fivemeans',
        logName: 'fivemeans',
        field: '',
        again: true,
      },
    );
  });
});

test('Ctrl-D on an empty line ends the input: weightavg ends its list with status 1', async () => {
  await choose(page, 'weightavg');
  await waitForEnd(page, 'Introduzir o peso:\t');
  await typeLine(page, '70');
  await waitForEnd(page, '\nIntroduzir o peso:\t');
  await typeLine(page, '80');
  await waitForEnd(page, '80\nIntroduzir o peso:\t');
  await chord(page, ['Control'], 'd');
  assert.equal(await waitForStatus(page), sentences.pt[1]);
  assert.equal(
    await transcript(page),
    'Introduzir o peso:\t70\nIntroduzir o peso:\t80\nIntroduzir o peso:\tMedia dos pesos introduzidos:\t75.000000',
  );
});

test('Ctrl-D after text hands it over without a line end; Ctrl-Alt-D ends nothing', async () => {
  await choose(page, 'lettercount');
  await waitForEnd(page, 'Introduza a string: ');
  await page.type('ab');
  await chord(page, ['Control'], 'd');
  await waitForEnd(page, 'Introduza a string: ab');
  assert.equal(await fieldValue(page), '');
  await page.type('c');
  await chord(page, ['Control', 'Alt'], 'd'); // AltGr-D on many keyboards
  await pause(200);
  assert.equal(await statusText(page), '');
  assert.equal(await transcript(page), '\t\t\t --\\conta letras//-- \n\nIntroduza a string: ab');
  await page.press('Enter');
  assert.equal(await waitForStatus(page), sentences.pt[0]);
  assert.ok((await transcript(page)).endsWith('Introduza a string: abc\n\nAparece 1 vezes'));
});

test('the button "Fim da entrada" hands over what is typed, then ends the input', async () => {
  await choose(page, 'lettercount');
  await waitForEnd(page, 'Introduza a string: ');
  await page.click('#end-input');
  assert.equal(await waitForStatus(page), sentences.pt[1]);
  assert.equal(await transcript(page), '\t\t\t --\\conta letras//-- \n\nIntroduza a string: \nAparece 0 vezes');
  await choose(page, 'lettercount');
  await waitForEnd(page, 'Introduza a string: ');
  await page.type('xXy');
  await page.click('#end-input');
  assert.equal(await waitForStatus(page), sentences.pt[0]);
  assert.equal(await transcript(page), '\t\t\t --\\conta letras//-- \n\nIntroduza a string: xXy\nAparece 2 vezes');
});

test('a paste without a line end stays in the field and waits for Enter', async () => {
  await choose(page, 'nextdate');
  await waitForEnd(page, 'Introduza a data (dd/mm/aaaa): ');
  await page.paste('28/2/2023');
  await pause(200);
  assert.equal(await fieldValue(page), '28/2/2023');
  assert.equal(await transcript(page), 'Introduza a data (dd/mm/aaaa): ');
  assert.equal(await statusText(page), '');
  await page.press('Enter');
  assert.equal(await waitForStatus(page), sentences.pt[0]);
  assert.equal(await transcript(page), sample('nextdate').shown);
});

// Lines pasted into a partly typed line keep its start and replace what is
// selected; line ends of any system split the lines alike; what follows the
// last line end stays in the field.
const pastes = [
  ['LF', '0\n20\n3'],
  ['CR', '0\r20\r3'],
  ['CR-LF', '0\r\n20\r\n3'],
];
for (const [ends, pasted] of pastes) {
  test(`lines pasted into a line, with ${ends} line ends, go over in order`, async () => {
    await choose(page, 'fivemeans');
    await waitForEnd(page, 'Insira valor: ');
    await page.type('19');
    await page.press('Backspace');
    await page.type('99');
    // "1[99]": the two nines selected, then replaced by the paste.
    await page.evaluate(() => document.getElementById('line').setSelectionRange(1, 3));
    await page.paste(pasted);
    await waitForEnd(page, 'Insira valor: 10\n20\nInsira valor: Insira valor: ');
    assert.equal(await fieldValue(page), '3');
    await typeLine(page, '0');
    await typeLine(page, '40');
    await typeLine(page, '50');
    assert.equal(await waitForStatus(page), sentences.pt[0]);
    assert.equal(
      await transcript(page),
      'Insira valor: 10\n20\nInsira valor: Insira valor: 30\nInsira valor: 40\nInsira valor: 50\n' +
        'Media: 2.00\nMedia: 6.00\nMedia: 12.00\nMedia: 20.00\nMedia: 30.00\n',
    );
  });
}

// More than the program reads at once (64 KiB), in one paste: all of it
// arrives, in order, and the page shows what the Node program writes. The
// weights are whole numbers of three digits after one of four, so that the
// boundary between two reads falls inside a number: a byte lost or doubled
// there changes a weight, or how many there are, and so the mean (their sum
// stays exact in single precision).
test('a paste of over 64 KiB arrives whole and in order; the terminal shows its end', async () => {
  let weights = '1000\n';
  for (let i = 0; i < 17000; i++) weights += `${100 + ((i * 7919) % 800)}\n`;
  weights += '-1\n';
  assert.ok(weights.length > 65536);
  const prompt = 'Introduzir o peso:\t';
  const expected = prompt + weights + nodeOutput('weightavg', weights).slice(prompt.length);
  await choose(page, 'weightavg');
  await waitForEnd(page, prompt);
  await page.paste(weights);
  assert.equal(await waitForStatus(page, 30000), sentences.pt[0]);
  assert.equal(await transcript(page), expected);
  assert.equal(await renderedTranscript(page), expected);
  const [top, height, scrolled] = await page.evaluate(() => {
    const terminal = document.getElementById('terminal');
    return [terminal.scrollTop, terminal.clientHeight, terminal.scrollHeight];
  });
  assert.ok(scrolled > height * 10, 'the output is long');
  assert.ok(top + height >= scrolled - 2, `the terminal shows ${top + height} of ${scrolled}`);
});

// A long line stands in pieces, as a screen reader needs it (see
// web/limits.js): none longer than the limit; each ends after a blank, or
// holds none, or is full but for less than a word; none begins with the
// second half of a character or a mark that goes on the one before. The
// text is the same, and so is how it looks: the same transcript, its
// pieces joined, ends at the same point of the screen.
const longLines = [
  ['20,000 weights', Array.from({ length: 20000 }, (_, i) => `${60 + (i % 900)}\n`).join('') + '-1\n'],
  ['a word of 100,000 letters', 'x'.repeat(100000) + '\n'],
  // After one letter, so that a cut at the limit falls inside a character.
  ['40,000 faces, each two halves', 'a' + '\u{1F600}'.repeat(40000) + '\n'],
  ['40,000 letters, each with a mark', 'a' + 'e\u0301'.repeat(40000) + '\n'],
];
for (const [what, pasted] of longLines) {
  test(`a long line in pieces, looking and reading the same: ${what}`, async () => {
    await choose(page, 'weightavg');
    await waitForEnd(page, 'Introduzir o peso:\t');
    await page.paste(pasted);
    await waitForStatus(page, 30000);
    const found = await page.evaluate(() => {
      const log = document.querySelector('[role="log"]');
      const limit = Limits.pieceLength;
      const pieces = [];
      const walker = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
      while (walker.nextNode()) pieces.push(walker.currentNode);
      const faults = [];
      for (const piece of pieces) {
        const text = piece.data;
        if (text.length > limit) faults.push(`a piece of ${text.length}`);
        const next = piece.nextSibling;
        if (next && !/\s$/.test(text) && /\s/.test(text) && text.length < limit - 64)
          faults.push(`a cut inside a word: ${JSON.stringify(text.slice(-20) + '|' + next.data.slice(0, 20))}`);
        if (/^[\uDC00-\uDFFF\p{M}]/u.test(text) && piece.previousSibling) faults.push('a character cut in two');
      }
      const end = (element) => {
        const last = [...element.querySelectorAll('*'), element]
          .flatMap((e) => [...e.childNodes])
          .filter((n) => n.nodeType === Node.TEXT_NODE && n.data !== '');
        const node = last.reduce((a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? b : a));
        const range = document.createRange();
        range.setStart(node, node.data.length - 1);
        range.setEnd(node, node.data.length);
        const box = range.getBoundingClientRect();
        const start = element.getBoundingClientRect();
        return [Math.round(box.left - start.left), Math.round(box.top - start.top)];
      };
      const joined = log.cloneNode(true);
      joined.normalize();
      const pieced = end(log);
      log.replaceWith(joined);
      const whole = end(joined);
      joined.replaceWith(log);
      return { pieces: pieces.length, faults, same: log.textContent === log.innerText, pieced, whole };
    });
    assert.ok(found.pieces > 2, `${found.pieces} pieces`);
    assert.deepEqual(found.faults, []);
    assert.ok(found.same, 'the text as rendered differs');
    assert.deepEqual(found.pieced, found.whole);
    assert.ok((await transcript(page)).includes(pasted.slice(0, 20000)));
  });
}

// A second long paste handed over while the program is still reading the
// first: both are read, in order.
test('two long pastes in a row are read in order', async () => {
  const list = (from, count) => Array.from({ length: count }, (_, i) => `${60 + ((from + i) * 7919) % 900}\n`).join('');
  const [first, second] = [list(0, 15000), list(15000, 15000) + '-1\n'];
  await choose(page, 'weightavg');
  await waitForEnd(page, 'Introduzir o peso:\t');
  await page.paste(first);
  await page.paste(second);
  assert.equal(await waitForStatus(page, 30000), sentences.pt[0]);
  // Each paste shown where it was handed over, among the prompts.
  const shown = await transcript(page);
  const [at, next] = [shown.indexOf(first), shown.indexOf(second)];
  assert.ok(at > 0 && next >= at + first.length, `the pastes at ${at} and ${next}`);
  const output = shown.slice(0, at) + shown.slice(at + first.length, next) + shown.slice(next + second.length);
  assert.equal(output, nodeOutput('weightavg', first + second));
});

test('lines typed ahead while the program computes arrive in order', async () => {
  await choose(page, 'fivemeans');
  await waitForEnd(page, 'Insira valor: ');
  await page.type('1\n2\n3\n4\n5\n'); // no waiting for the prompts
  assert.equal(await waitForStatus(page), sentences.pt[0]);
  // Prompts and echoes interleave as the timing falls; the rest may not.
  assert.equal(
    (await transcript(page)).replaceAll('Insira valor: ', ''),
    '1\n2\n3\n4\n5\nMedia: 0.20\nMedia: 0.60\nMedia: 1.20\nMedia: 2.00\nMedia: 3.00\n',
  );
});

test('choosing another program mid-dialogue ends the first one cleanly', async () => {
  await choose(page, 'weightavg');
  await waitForEnd(page, 'Introduzir o peso:\t');
  await typeLine(page, '70');
  await waitForEnd(page, '70\nIntroduzir o peso:\t');
  await choose(page, 'nextdate');
  assert.equal(await focused(page), 'line');
  await waitForEnd(page, 'Introduza a data (dd/mm/aaaa): ');
  await typeLine(page, '31/12/2023');
  assert.equal(await waitForStatus(page), sentences.pt[0]);
  await pause(200); // anything late would show by now
  assert.equal(await transcript(page), 'Introduza a data (dd/mm/aaaa): 31/12/2023\nData seguinte:  1/ 1/2024\n');
  // And the one left behind can start again from the beginning.
  await choose(page, 'weightavg');
  await waitForEnd(page, 'Introduzir o peso:\t');
  assert.equal(await transcript(page), 'Introduzir o peso:\t');
});

// Another program chosen at every point of a run: as it loads, while it
// writes (a long paste's prompts), while it waits, and once it has ended
// but before the end is shown (every frame made late, to stand there). The
// new program's dialogue starts at once and stands alone, and nothing of the
// first is shown, told or ended afterwards.
const leftAt = {
  async loading(on) {
    await choose(on, 'weightavg');
  },
  async writing(on) {
    await choose(on, 'weightavg');
    await waitForEnd(on, 'Introduzir o peso:\t');
    await on.paste(Array.from({ length: 30000 }, (_, i) => `${60 + (i % 900)}\n`).join(''));
  },
  async waiting(on) {
    await choose(on, 'weightavg');
    await waitForEnd(on, 'Introduzir o peso:\t');
  },
  async ending(on) {
    await on.evaluate(() => {
      const frame = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (fn) => setTimeout(() => frame(fn), 1000);
      window.cancelAnimationFrame = (id) => clearTimeout(id);
    });
    await choose(on, 'Idades');
    await waitForEnd(on, 'Coloque a idade: \n', 10000);
    await typeLine(on, '30');
    await waitUntil(on, () => !document.querySelector('#line').matches(':enabled') || document.querySelector('[role="log"]').textContent.endsWith('30\n'), []);
  },
};
for (const [point, leave] of Object.entries(leftAt)) {
  test(`another program chosen while the first is ${point}: its dialogue alone, at once`, () =>
    withPage(async (fresh) => {
      await leave(fresh);
      await choose(fresh, 'nextdate');
      await waitForEnd(fresh, 'Introduza a data (dd/mm/aaaa): ', 3000);
      assert.equal(await transcript(fresh), 'Introduza a data (dd/mm/aaaa): ');
      assert.equal(await focused(fresh), 'line');
      assert.deepEqual(
        await fresh.evaluate(() => [document.getElementById('status').textContent, document.getElementById('again').hidden]),
        ['', true],
      );
      await typeLine(fresh, '28/2/2023');
      assert.equal(await waitForStatus(fresh, 10000), sentences.pt[0]);
      await pause(1500); // anything of the first run would show by now
      assert.equal(await transcript(fresh), sample('nextdate').shown);
      assert.equal(await statusText(fresh), sentences.pt[0]);
      const told = await fresh.evaluate(() => document.getElementById('spoken').textContent);
      assert.ok(!/peso|idade|Adulto/.test(told), `told: ${told}`);
    }));
}

test('run again starts the same program anew; the keyboard alone reaches everything', async () => {
  await choose(page, 'Idades');
  await waitForEnd(page, 'Coloque a idade: \n');
  await typeLine(page, '5');
  await waitForStatus(page);
  assert.equal(await page.evaluate(() => document.getElementById('again').hidden), false);
  // The field, disabled at once, leaves the page a moment after the focus.
  assert.equal(await page.evaluate(() => document.getElementById('line').disabled), true);
  await waitUntil(page, () => document.getElementById('line').hidden, [], {
    describe: async () => 'the field still on the page a while after the end',
  });
  // The offer to run again has the focus: Enter takes it.
  assert.equal(await focused(page), 'again');
  await page.press('Enter');
  await waitForEnd(page, 'Coloque a idade: \n');
  assert.equal(await focused(page), 'line');
  assert.equal(await page.evaluate(() => document.getElementById('line').hidden), false);
  assert.equal(await statusText(page), '');
  assert.equal(await page.evaluate(() => document.getElementById('again').hidden), true);
  // Shift-Tab from the field leads back to the buttons of the programs.
  for (let i = 0; i < 20; i++) {
    const on = await page.evaluate(() => document.activeElement.dataset.program || '');
    if (on === 'lettercount') break;
    await chord(page, ['Shift'], 'Tab');
  }
  await page.press('Enter');
  await waitForEnd(page, 'Introduza a string: ');
  assert.equal(await focused(page), 'line');
});

// Every text the page itself shows or names, in each language, accents and
// all: the page is read as UTF-8 when opened from disk.
const questions = {
  pt: [
    'Que data se segue a um dia?',
    'Quanto custa o selo de um veículo?',
    'A que grupo pertence uma idade?',
    'Qual é a média dos pesos de 60 ou mais?',
    'Que médias dão cinco valores?',
    'Que figura tem tantos lados?',
    'Quantas vezes aparece o primeiro carácter?',
  ],
  en: [
    'Which date follows a given day?',
    'What is the tax on a vehicle?',
    'Which age group does an age belong to?',
    'What is the mean of the weights of 60 or more?',
    'Which means do five values give?',
    'Which figure has that many sides?',
    'How often does the first character occur?',
  ],
};
// The release, as the CMake project names it: the page shows it at its foot.
const release = /project\(dialogos VERSION ([0-9.]+)/.exec(
  fs.readFileSync(path.join(__dirname, '../../CMakeLists.txt'), 'utf8'),
)[1];
const pageTexts = {
  pt: {
    lang: 'pt-PT',
    title: 'Diálogos',
    heading: 'Diálogos',
    intro: 'Sete pequenos programas que respondem a perguntas do dia a dia. Escolha um:',
    help: 'Escreva onde está o cursor e prima Enter. Ctrl-D numa linha vazia termina a entrada.',
    endInput: 'Fim da entrada',
    again: 'Correr de novo',
    field: 'Resposta ao programa',
    toggle: ['English', 'en'],
    version: `Versão ${release}`,
    licence: 'Licença MIT',
    questions: questions.pt,
  },
  en: {
    lang: 'en',
    title: 'Dialogos',
    heading: 'Dialogos',
    intro: 'Seven small programs that answer everyday questions, in Portuguese. Choose one:',
    help: 'Type where the cursor is and press Enter. Ctrl-D on an empty line ends the input.',
    endInput: 'End of input',
    again: 'Run again',
    field: 'Answer to the program',
    toggle: ['Português', 'pt-PT'],
    version: `Version ${release}`,
    licence: 'MIT licence',
    questions: questions.en,
  },
};
const shownTexts = (on) =>
  on.evaluate(() => {
    const text = (selector) => document.querySelector(selector).textContent;
    const toggle = document.getElementById('language');
    return {
      lang: document.documentElement.lang,
      title: document.title,
      heading: text('h1'),
      intro: text('[data-text="intro"]'),
      help: text('#help'),
      endInput: text('#end-input'),
      again: text('#again'),
      field: document.getElementById('line').getAttribute('aria-label'),
      toggle: [toggle.textContent, toggle.lang],
      version: text('footer p').trim(),
      licence: text('#licence'),
      questions: [...document.querySelectorAll('#programs button')].map(
        (b) => document.getElementById(b.getAttribute('aria-describedby')).textContent,
      ),
    };
  });

test('every text in Portuguese, in English one click away, and in Portuguese back', async () => {
  await withPage(async (fresh) => {
    await choose(fresh, 'Idades');
    await waitForEnd(fresh, 'Coloque a idade: \n');
    assert.deepEqual(await shownTexts(fresh), pageTexts.pt);
    // While the program waits there is no status, in either language.
    await fresh.click('#language');
    assert.deepEqual(await shownTexts(fresh), pageTexts.en);
    assert.equal(await statusText(fresh), '');
    await fresh.click('#line');
    await typeLine(fresh, '30');
    assert.equal(await waitForStatus(fresh), sentences.en[0]);
    await fresh.click('#language');
    assert.deepEqual(await shownTexts(fresh), pageTexts.pt);
    assert.equal(await statusText(fresh), sentences.pt[0]);
    await fresh.click('#language');
    assert.equal(await statusText(fresh), sentences.en[0]);
  });
});

// The field is named by the line it stands on, as a braille display shows
// a terminal's line: the prompt, every prompt of a paste, and on an empty
// line what it is for, in the page's language. Once the focus has moved to
// it, it keeps its own name until the user types or pastes there.
test('the field is named by the line it stands on', async () => {
  await withPage(async (fresh) => {
    const named = (name) =>
      waitUntil(fresh, (n) => document.getElementById('line').getAttribute('aria-label') === n, [name], {
        describe: async () =>
          `the field named ${JSON.stringify(await fresh.evaluate(() => document.getElementById('line').getAttribute('aria-label')))}, ` +
          `not ${JSON.stringify(name)}`,
      });
    // The name it has as the focus comes to it, which a reader says then.
    await fresh.evaluate(() => {
      window.namesAtFocus = [];
      const field = document.getElementById('line');
      field.addEventListener('focus', () => window.namesAtFocus.push(field.getAttribute('aria-label')));
    });
    await choose(fresh, 'vehicletax');
    await waitForEnd(fresh, 'Tipo do veiculo: ');
    await pause(300);
    await named('Resposta ao programa');
    await fresh.type('7');
    await named('Tipo do veiculo:');
    await fresh.press('Enter');
    await waitForEnd(fresh, 'INVALIDO!\nTipo do veiculo: ');
    await named('Tipo do veiculo:');
    await typeLine(fresh, '2');
    await waitForEnd(fresh, 'Idade do veiculo: ');
    await named('Idade do veiculo:');
    await choose(fresh, 'weightavg');
    await waitForEnd(fresh, 'Introduzir o peso:\t');
    await fresh.paste('70\n80\n');
    await waitForEnd(fresh, '80\nIntroduzir o peso:\tIntroduzir o peso:\t');
    await named('Introduzir o peso: Introduzir o peso:');
    await choose(fresh, 'Idades');
    await waitForEnd(fresh, 'Coloque a idade: \n');
    await named('Resposta ao programa');
    await fresh.click('#language');
    await named('Answer to the program');
    // A line longer than a reader is told at once names the field by its
    // end, however long and whether or not it has a blank.
    await choose(fresh, 'lettercount');
    await waitForEnd(fresh, 'Introduza a string: ');
    await fresh.paste('b'.repeat(400));
    await chord(fresh, ['Control'], 'd');
    await waitForEnd(fresh, 'b'.repeat(400));
    await named('… ' + 'b'.repeat(298));
    // At every start (four), after another dialogue too, its own name.
    const names = await fresh.evaluate(() => window.namesAtFocus);
    assert.ok(names.length >= 4, `${names.length} moves of the focus`);
    assert.deepEqual(names.filter((n) => n !== 'Resposta ao programa' && n !== 'Answer to the program'), [], names);
  });
});

// The programs write Portuguese in both languages of the page, and a reader
// must voice it, and show it in braille, as Portuguese: the transcript, the
// field when named by the program's line and what is told of the dialogue
// are marked so; the page's own words (the status, the field's own name)
// are in the page's language.
test("in English, the programs' words stay Portuguese and the page's own are English", async () => {
  await withPage(async (fresh) => {
    await fresh.click('#language');
    await choose(fresh, 'vehicletax');
    await waitForEnd(fresh, 'Tipo do veiculo: ');
    const languageOf = (selector) =>
      fresh.evaluate((s) => {
        const node = document.querySelector(s);
        return node ? node.closest('[lang]').lang : 'none';
      }, selector);
    assert.equal(await languageOf('#line'), 'en', 'the field, by its own name');
    await fresh.type('9');
    await typeLine(fresh, '');
    await waitForEnd(fresh, 'INVALIDO!\nTipo do veiculo: ');
    await waitUntil(fresh, () => document.querySelector('#spoken p:last-child span') !== null, []);
    assert.deepEqual(
      {
        transcript: await languageOf('[role="log"]'),
        field: await languageOf('#line'),
        told: await languageOf('#spoken p:last-child span'),
        page: await languageOf('#status'),
      },
      { transcript: 'pt-PT', field: 'pt-PT', told: 'pt-PT', page: 'en' },
    );
    await typeLine(fresh, '2');
    await waitForEnd(fresh, 'Idade do veiculo: ');
    await typeLine(fresh, '3');
    assert.equal(await waitForStatus(fresh), sentences.en[0]);
    // The last output and the status, told together, each in its language.
    const told = await waitUntil(
      fresh,
      (status) => {
        const last = document.querySelector('#spoken p:last-child');
        return last && last.textContent.endsWith(status)
          ? [...last.childNodes].map((node) => [node.nodeType === 1 ? node.closest('[lang]').lang : node.parentNode.closest('[lang]').lang, node.textContent.trim()]).filter(([, text]) => text !== '')
          : null;
      },
      [sentences.en[0]],
    );
    const [status, output] = [told.pop(), told.pop()];
    assert.deepEqual(status, ['en', sentences.en[0]]);
    assert.equal(output[0], 'pt-PT');
    assert.ok(output[1].endsWith('O selo ira custar 125 euros.\n* * * * * * * * * * * * * * *'), output[1]);
    // Any prompt told with them, typed ahead of, is Portuguese too.
    assert.deepEqual(told.filter(([language]) => language !== 'pt-PT'), []);
  });
});

// The field is as wide as what is typed in it, and no wider once that has
// gone: after Enter, a paste, and a new run.
test('the field narrows again after Enter, a paste and a new run', async () => {
  await withPage(
    async (fresh) => {
      const width = () => fresh.evaluate(() => Math.round(document.getElementById('line').getBoundingClientRect().width));
      await choose(fresh, 'weightavg');
      await waitForEnd(fresh, 'Introduzir o peso:\t');
      const narrow = await width();
      const long = '1'.repeat(40);
      await fresh.type(long);
      assert.ok((await width()) > 2 * narrow, 'as wide as a long answer');
      await fresh.press('Enter');
      await waitForEnd(fresh, `${long}\nIntroduzir o peso:\t`);
      assert.equal(await width(), narrow, 'after Enter');
      await fresh.type(long);
      await fresh.paste('70\n80\n');
      await waitForEnd(fresh, '70\n80\nIntroduzir o peso:\tIntroduzir o peso:\t');
      assert.equal(await width(), narrow, 'after a paste');
      await fresh.type(long);
      await choose(fresh, 'weightavg');
      await waitForEnd(fresh, 'Introduzir o peso:\t');
      assert.equal(await width(), narrow, 'after a new run');
    },
    { width: 390, height: 844 },
  );
});

// The steps at the end wait for the page's next frame, however late it
// comes (here every frame comes half a second late, as on a page busy with
// a long paste): the focus moves to "Correr de novo" only after a frame
// drawn since the last answer. The last output is shown with them, in the
// same task, never a frame before: by the time the page sees it shown, the
// focus has moved.
test("the end follows the page's next frame, however late, and the last output comes with it", async () => {
  await withPage(async (fresh) => {
    await fresh.evaluate(() => {
      const frame = window.requestAnimationFrame.bind(window);
      const late = new Map();
      window.dialogosFrames = 0;
      window.requestAnimationFrame = (fn) => {
        const id = setTimeout(() => {
          late.delete(id);
          frame((time) => {
            window.dialogosFrames++;
            fn(time);
          });
        }, 500);
        late.set(id, true);
        return id;
      };
      window.cancelAnimationFrame = (id) => clearTimeout(id);
      document.getElementById('again').addEventListener('focus', () => {
        window.dialogosFramesAtEnd = window.dialogosFrames - window.dialogosFramesAtAnswer;
      });
      const log = document.querySelector('[role="log"]');
      new MutationObserver(() => {
        if (window.dialogosFocusAtResult === undefined && log.textContent.includes('Data seguinte'))
          window.dialogosFocusAtResult = document.activeElement.id;
      }).observe(log, { childList: true, characterData: true, subtree: true });
    });
    await choose(fresh, 'nextdate');
    await waitForEnd(fresh, 'Introduza a data (dd/mm/aaaa): ', 10000);
    await fresh.type('28/2/2023');
    await fresh.evaluate(() => (window.dialogosFramesAtAnswer = window.dialogosFrames));
    await fresh.press('Enter');
    assert.equal(await waitForStatus(fresh), sentences.pt[0]);
    assert.equal(await focused(fresh), 'again');
    assert.ok((await fresh.evaluate(() => window.dialogosFramesAtEnd)) > 0, 'the end came before a frame');
    assert.equal(await fresh.evaluate(() => window.dialogosFocusAtResult), 'again', 'the result shown before the end');
  });
});

// How a run ends, said in words in each language: by the program's status,
// or, when it could not start or failed on the way, that it could not run,
// or, when its file could not be had, that it could not be fetched. The ones
// no real program gives come from stand-ins for the runtime, and from a
// page that holds no polygon (opened from disk, it cannot fetch one).
const endings = [
  { how: 'status 0', status: 0, program: 'Idades', input: '30' },
  { how: 'status 1', status: 1, program: 'Idades', input: 'x' },
  { how: 'another status', status: 3, standIn: 'exit' },
  { how: 'a program that cannot start', status: 'failed', standIn: 'throw' },
  { how: 'a program that fails mid-run', status: 'failed', standIn: 'reject' },
  { how: 'a program whose file cannot be had', status: 'unavailable', standIn: 'missing' },
];
for (const ending of endings) {
  test(`the status in words, in both languages: ${ending.how}`, async () => {
    await withPage(async (fresh) => {
      let program = ending.program;
      if (ending.standIn) {
        program = 'polygon';
        await fresh.evaluate((kind) => {
          if (kind === 'missing') {
            delete window.dialogosPrograms.polygon;
            loadedPrograms.delete('polygon'); // made ready once the page loaded
          }
          window.startProgram = async (module, host) => {
            if (kind === 'throw') throw new Error('no WebAssembly here (a stand-in)');
            host.write(1, new TextEncoder().encode('? '));
            await host.read(new Uint8Array(16));
            if (kind === 'reject') throw new Error('out of memory (a stand-in)');
            return 3;
          };
        }, ending.standIn);
      }
      await choose(fresh, program);
      if (ending.standIn !== 'throw' && ending.standIn !== 'missing') {
        await waitForEnd(fresh, ending.program ? 'Coloque a idade: \n' : '? ');
        await typeLine(fresh, ending.input || '');
      }
      assert.equal(await waitForStatus(fresh), sentences.pt[ending.status]);
      await fresh.click('#language');
      assert.equal(await statusText(fresh), sentences.en[ending.status]);
      assert.equal(await fresh.evaluate(() => document.getElementById('again').hidden), false);
    });
  });
}

test('each program has a button named after it, with its question as description', async () => {
  const buttons = await page.evaluate(() => {
    const list = document.getElementById('programs');
    return {
      list: list.tagName,
      items: list.querySelectorAll(':scope > li').length,
      role: list.getAttribute('role'), // kept by Safari's screen reader without bullets
      buttons: [...list.querySelectorAll('li > button')].map((b) => [
        b.dataset.program,
        b.textContent,
        document.getElementById(b.getAttribute('aria-describedby')).textContent,
      ]),
    };
  });
  assert.deepEqual(buttons, {
    list: 'UL',
    items: 7,
    role: 'list',
    buttons: samples.map((s, i) => [s.name, s.name, questions.pt[i]]),
  });
});

test(
  "the accessibility tree: a list of seven named, described buttons, and the log named after its program",
  unless('accessibility', 'the driver cannot read the accessibility tree'),
  async () => {
    await choose(page, 'weightavg');
    await waitForEnd(page, 'Introduzir o peso:\t');
    // Every node under a node, itself first.
    const nodes = (node) => [node, ...(node.children || []).flatMap(nodes)];
    const all = nodes(await page.accessibility());
    const lists = all.filter((n) => n.role === 'list');
    assert.equal(lists.length, 1);
    assert.deepEqual(
      nodes(lists[0])
        .filter((n) => n.role === 'button')
        .map((n) => [n.name, n.description]),
      samples.map((s, i) => [s.name, questions.pt[i]]),
    );
    assert.deepEqual(
      all.filter((n) => n.role === 'log').map((n) => n.name),
      ['weightavg'],
    );
  },
);

// The transcript is a terminal's: a monospace font, every blank and tab kept,
// tab stops every 8 columns.
// The cards and controls show what they do: each card has its border, and
// a ring when the keyboard focuses it; its question is part of what
// presses it; an answer of one long word wraps inside the terminal; "Fim da
// entrada" looks disabled once the run has ended.
test('the cards and controls: borders, a focus ring, the question presses its card, long words wrap, a disabled look', () =>
  withPage(async (own) => {
    const card = (name) =>
      own.evaluate((program) => {
        const after = getComputedStyle(document.querySelector(`button[data-program="${program}"]`), '::after');
        const outline = after.outlineStyle === 'none' ? 'none' : `${after.outlineStyle} ${after.outlineWidth}`;
        return `${after.borderTopStyle} ${after.borderTopWidth}, outline ${outline}`;
      }, name);
    for (const name of ['nextdate', 'lettercount']) assert.equal(await card(name), 'solid 1px, outline none');
    await own.evaluate(() => document.getElementById('language').focus());
    await own.press('Tab');
    assert.equal(await own.evaluate(() => document.activeElement.dataset.program), 'nextdate');
    assert.equal(await card('nextdate'), 'solid 1px, outline solid 3px');
    // Where the question stands, a click or a tap lands on the button.
    const pressed = await own.evaluate(() => {
      const box = document.getElementById('question-lettercount').getBoundingClientRect();
      const there = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return there && there.dataset.program;
    });
    assert.equal(pressed, 'lettercount');
    if (engine.name === 'webkit') await choose(own, 'lettercount'); // WebDriver clicks elements, not places
    else await own.click('#question-lettercount');
    await waitForEnd(own, 'Introduza a string: ');
    await typeLine(own, 'x'.repeat(400));
    await waitForStatus(own);
    const [wide, room] = await own.evaluate(() => {
      const terminal = document.getElementById('terminal');
      return [terminal.scrollWidth, terminal.clientWidth];
    });
    assert.ok(wide <= room, `the terminal is ${wide} pixels wide inside ${room}`);
    assert.equal(await own.evaluate(() => getComputedStyle(document.getElementById('end-input')).opacity), '0.55');
  }));

test('the transcript is set as a terminal sets it', async () => {
  const style = await page.evaluate(() => {
    const log = document.querySelector('[role="log"]');
    const s = getComputedStyle(log);
    // Lines of their own in the transcript: eight narrow letters, eight wide
    // ones, and a tab from the line's start.
    const width = (text, from, to) => {
      const probe = document.createElement('div');
      probe.textContent = text;
      log.append(probe);
      const range = document.createRange();
      range.setStart(probe.firstChild, from);
      range.setEnd(probe.firstChild, to);
      const box = range.getBoundingClientRect();
      const start = probe.getBoundingClientRect().left;
      probe.remove();
      return [box.width, box.left - start];
    };
    const [narrow] = width('iiiiiiii', 0, 8);
    const [wide] = width('MMMMMMMM', 0, 8);
    const [, tab] = width('\tx', 1, 2);
    return {
      whiteSpace: s.whiteSpace,
      tabSize: s.tabSize,
      sameWidth: Math.abs(narrow - wide) < 0.5,
      tabIsEight: Math.abs(tab - wide) < 0.5,
    };
  });
  assert.deepEqual(style, { whiteSpace: 'pre-wrap', tabSize: '8', sameWidth: true, tabIsEight: true });
});

// A phone's answers are the program's: no capitals, corrections or
// suggestions put in by the keyboard.
test('the field keeps a phone keyboard from changing the answers', async () => {
  assert.deepEqual(
    await page.evaluate(() => {
      const field = document.getElementById('line');
      return ['autocapitalize', 'autocorrect', 'spellcheck', 'autocomplete'].map((a) => field.getAttribute(a));
    }),
    ['off', 'off', 'false', 'off'],
  );
});

// On a phone (and any small screen) the line being answered and the field
// stand inside the visible part of the screen after every prompt, also once
// an on-screen keyboard has taken its height; the other programs and "Fim da
// entrada" stay within reach.
const inView = (on) =>
  on.evaluate(() => {
    const log = document.querySelector('[role="log"]');
    const walker = document.createTreeWalker(log, NodeFilter.SHOW_TEXT);
    let last = null;
    let at = 0;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.data.replace(/\n+$/, '');
      if (text !== '') {
        last = node;
        at = text.lastIndexOf('\n') + 1;
      }
    }
    const range = document.createRange();
    range.setStart(last, at);
    range.setEnd(last, last.data.replace(/\n+$/, '').length);
    const boxes = [...range.getClientRects(), document.activeElement.getBoundingClientRect()];
    const view = window.visualViewport;
    const left = view ? view.offsetLeft : 0;
    const top = view ? view.offsetTop : 0;
    const right = left + (view ? view.width : innerWidth);
    const bottom = top + (view ? view.height : innerHeight);
    const outside = boxes.filter((b) => b.top < top - 0.5 || b.bottom > bottom + 0.5 || b.left < left - 0.5 || b.right > right + 0.5);
    return {
      focused: document.activeElement.id,
      outside: outside.map((b) => [b.left, b.top, b.right, b.bottom].map(Math.round)),
      view: [left, top, right, bottom].map(Math.round),
      line: range.toString(),
    };
  });

async function assertInView(on, when) {
  const seen = await inView(on);
  assert.equal(seen.focused, 'line', when);
  assert.deepEqual(seen.outside, [], `${when}: "${seen.line}" or the field outside ${seen.view}`);
}

// Which of the elements do not stand wholly inside the visible part of the
// screen, top to bottom ('' when all do).
const standsInside = (on, selectors) =>
  on.evaluate((list) => {
    const view = window.visualViewport;
    const outside = list
      .map((selector) => [selector, document.querySelector(selector).getBoundingClientRect()])
      .filter(([, box]) => box.top < view.offsetTop - 0.5 || box.bottom > view.offsetTop + view.height + 0.5)
      .map(([selector, box]) => `${selector} at ${Math.round(box.top)}..${Math.round(box.bottom)}`);
    return outside.length ? `${outside.join(', ')}, outside ${Math.round(view.offsetTop)}+${Math.round(view.height)}` : '';
  }, selectors);
// Once the program has ended: "Correr de novo", which has the focus, stands
// inside the visible part, and so does the status below it where both fit.
async function assertEndInView(on, when) {
  await pause(100);
  assert.equal(await focused(on), 'again', when);
  const fits = await on.evaluate(
    () =>
      document.getElementById('status').getBoundingClientRect().bottom -
        document.getElementById('again').getBoundingClientRect().top +
        16 <=
      window.visualViewport.height,
  );
  assert.equal(await standsInside(on, fits ? ['#status', '#again'] : ['#again']), '', when);
}

const phones = [
  [390, 844],
  [360, 640],
  [320, 480],
];
for (const [width, height] of phones) {
  for (const touch of [false, true]) {
    if (touch && !engine.features.includes('touch')) continue;
    const keyboard = Math.round(height / 2); // what is left above a keyboard
    test(
      `${width}x${height}${touch ? ', touch only' : ''}: the line answered and the field in view, ` +
        `also with ${height - keyboard} px taken by a keyboard`,
      width < engine.narrowest
        ? { skip: `${engine.name}: its window is never narrower than ${engine.narrowest} px` }
        : {},
      async () => {
        await withPage(
          async (phone) => {
            const press = (selector) => (touch ? phone.tap(selector) : phone.click(selector));
            assert.equal(await phone.evaluate(() => innerWidth), width); // the device's width
            await press('button[data-program="vehicletax"]');
            await waitForEnd(phone, 'Tipo do veiculo: ');
            await assertInView(phone, 'first prompt');
            for (const answer of ['7', '8', '9']) {
              await typeLine(phone, answer);
              await waitForEnd(phone, `${answer}\nINVALIDO!\nTipo do veiculo: `);
              await assertInView(phone, `after ${answer}`);
            }
            await phone.resize(width, keyboard, { mobile: touch });
            await pause(100);
            await assertInView(phone, 'once the keyboard is up');
            for (const answer of ['0', '5']) {
              await typeLine(phone, answer);
              await waitForEnd(phone, `${answer}\nINVALIDO!\nTipo do veiculo: `);
              await assertInView(phone, `after ${answer}, keyboard up`);
            }
            await typeLine(phone, '1');
            await waitForEnd(phone, 'Idade do veiculo: ');
            await assertInView(phone, 'the second question, keyboard up');
            // "Fim da entrada" is within reach, and the dialogue stays.
            await press('#end-input');
            assert.equal(await waitForStatus(phone), sentences.pt[1]);
            await assertEndInView(phone, 'the input ended, keyboard up');
            const output = nodeOutput('vehicletax', '7\n8\n9\n0\n5\n1\n');
            const ending = output.slice(output.lastIndexOf('Idade do veiculo: '));
            assert.ok((await transcript(phone)).endsWith(ending));
            assert.equal(await phone.evaluate(() => document.documentElement.scrollWidth <= innerWidth), true);
            // So is every other program.
            await press('button[data-program="nextdate"]');
            await waitForEnd(phone, 'Introduza a data (dd/mm/aaaa): ');
            await assertInView(phone, 'another program, keyboard up');
            await typeLine(phone, '28/2/2023');
            assert.equal(await waitForStatus(phone), sentences.pt[0]);
            // Scrolled back up at once, to choose another program, the page
            // stays there as the field leaves.
            await phone.evaluate(() => scrollTo(0, 0));
            await pause(700);
            assert.equal(await phone.evaluate(() => scrollY), 0, 'the page went back to the end');
            // The input ended at a prompt (Ctrl-D, or "Fim da entrada" by
            // touch), so nothing more is written: the end is brought into
            // view all the same.
            await press('button[data-program="vehicletax"]');
            await waitForEnd(phone, 'Tipo do veiculo: ');
            await typeLine(phone, '7');
            await waitForEnd(phone, '7\nINVALIDO!\nTipo do veiculo: ');
            if (touch) await press('#end-input');
            else await chord(phone, ['Control'], 'd');
            assert.equal(await waitForStatus(phone), sentences.pt[1]);
            await assertEndInView(phone, 'the input ended at a prompt, keyboard up');
          },
          { width, height, mobile: touch },
        );
      },
    );
  }
}

// A phone held upright and on its side, while a program runs: the intro
// gives way, the programs fold to one row of names (no questions) that
// scrolls sideways, and the terminal is no taller than what is visible.
for (const [width, height] of [
  [390, 844],
  [844, 390],
]) {
  test(`${width}x${height}: while a program runs, the dialogue has the screen`, () =>
    withPage(
      async (phone) => {
        await choose(phone, 'fivemeans');
        await waitForEnd(phone, 'Insira valor: ');
        for (const value of ['1', '2', '3', '4']) {
          await typeLine(phone, value);
          await waitForEnd(phone, `${value}\nInsira valor: `);
        }
        const layout = await phone.evaluate(() => {
          const cards = [...document.querySelectorAll('#programs li')].map((card) => card.getBoundingClientRect());
          const list = document.getElementById('programs');
          return {
            intro: getComputedStyle(document.querySelector('[data-text="intro"]')).display,
            questions: [...document.querySelectorAll('.question')].filter((q) => q.getBoundingClientRect().height > 0)
              .length,
            rows: new Set(cards.map((card) => Math.round(card.top))).size,
            sideways: getComputedStyle(list).overflowX,
            terminal: document.getElementById('terminal').getBoundingClientRect().height <= innerHeight,
          };
        });
        assert.deepEqual(layout, { intro: 'none', questions: 0, rows: 1, sideways: 'auto', terminal: true });
      },
      { width, height },
    ));
}

// Where the terminal and the page stand, and the room taken for a keyboard.
const scrolled = (on) =>
  on.evaluate(() => ({
    terminal: Math.round(document.getElementById('terminal').scrollTop),
    page: Math.round(scrollY),
    keyboard: getComputedStyle(document.documentElement).getPropertyValue('--keyboard'),
  }));
// A keyboard that opens over the lower half of what is visible, as iOS
// Safari and today's Android Chrome tell of one: the layout keeps its size,
// the visual viewport loses height at the scale it has, and says so.
const openKeyboard = (on) =>
  on.evaluate(() => {
    const view = window.visualViewport;
    const height = view.height / 2;
    Object.defineProperty(view, 'height', { get: () => height, configurable: true });
    view.dispatchEvent(new Event('resize'));
  });
// weightavg on a phone, many weights in: the terminal scrolls, and the user
// has scrolled it back to its first lines, to read them.
async function readingBack(phone, touch) {
  await (touch ? phone.tap('button[data-program="weightavg"]') : choose(phone, 'weightavg'));
  await waitForEnd(phone, 'Introduzir o peso:\t');
  for (let weight = 61; weight <= 75; weight++) {
    await typeLine(phone, String(weight));
    await waitForEnd(phone, `${weight}\nIntroduzir o peso:\t`);
  }
  await phone.evaluate(() => {
    document.getElementById('terminal').scrollTop = 0;
    scrollTo(0, 0);
  });
  await pause(100);
  return scrolled(phone);
}

// Whether the line answered and the field stand in the part of the layout
// that a keyboard leaves, with the terminal at its end ('' when they do).
// A zoomed page shows only some of that part, and the browser pans what it
// shows to the focused field, which no test can stand in for.
const aboveKeyboard = (on) =>
  on.evaluate(() => {
    const terminal = document.getElementById('terminal');
    const keyboard = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--keyboard'));
    const field = document.getElementById('line').getBoundingClientRect();
    const problems = [];
    if (!(keyboard > 0)) problems.push(`no room made for a keyboard (${keyboard})`);
    if (terminal.scrollTop + terminal.clientHeight < terminal.scrollHeight - 1) problems.push('the terminal not at its end');
    if (field.top < 0 || field.bottom > innerHeight - keyboard)
      problems.push(`the field at ${Math.round(field.top)}..${Math.round(field.bottom)}, outside 0..${innerHeight - keyboard}`);
    return problems.join(', ');
  });

// A partially sighted user zooms in (a pinch) to read an earlier line while
// the program waits: nothing moves under the zoom, and no room is taken for
// a keyboard. A keyboard that then opens brings the line and the field
// above it, and so does the next prompt. Here the zoom is Chromium's own,
// as a pinch makes it (DevTools protocol); the next test stands one in for
// it in every engine.
test(
  'zoomed in to read an earlier line: nothing moves; a keyboard that opens brings the field back above it',
  unless('touch', 'the driver cannot zoom the page as a pinch does'),
  () =>
    withPage(
      async (phone) => {
        const before = await readingBack(phone, true);
        assert.ok(before.terminal === 0 && before.page === 0, JSON.stringify(before));
        await phone.screenshot(path.join(build, `screenshot-${engine.name}-390x844-reading.png`));
        const cdp = await phone.raw.createCDPSession();
        for (const scale of [1.5, 2]) {
          await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: scale });
          await waitUntil(phone, (s) => window.visualViewport.scale === s, [scale]);
          await pause(100);
          assert.deepEqual(await scrolled(phone), before, `zoomed ${scale}x`);
        }
        await phone.screenshot(path.join(build, `screenshot-${engine.name}-390x844-zoomed.png`));
        await openKeyboard(phone);
        await pause(100);
        assert.equal(await aboveKeyboard(phone), '', 'once the keyboard is up');
        await typeLine(phone, '76');
        await waitForEnd(phone, '76\nIntroduzir o peso:\t');
        assert.equal(await aboveKeyboard(phone), '', 'the next prompt');
      },
      { width: 390, height: 844, mobile: true },
    ),
);

// The same zoom in every engine, as the visual viewport tells of it: its
// scale up, its height down by as much, and a resize.
test('a zoom as the visual viewport tells of it: nothing moves, and no room is taken for a keyboard', () =>
  withPage(
    async (phone) => {
      const before = await readingBack(phone, false);
      for (const scale of [1.25, 2, 3]) {
        await phone.evaluate((s) => {
          const view = window.visualViewport;
          const height = innerHeight / s;
          Object.defineProperty(view, 'scale', { get: () => s, configurable: true });
          Object.defineProperty(view, 'height', { get: () => height, configurable: true });
          view.dispatchEvent(new Event('resize'));
        }, scale);
        await pause(100);
        assert.deepEqual(await scrolled(phone), before, `zoomed ${scale}x`);
      }
      await openKeyboard(phone);
      await pause(100);
      assert.equal(await aboveKeyboard(phone), '', 'once a keyboard is up');
    },
    { width: 390, height: 844 },
  ));

// The same keyboard, in every engine, as the visual viewport tells of it:
// the layout keeps its size, and the lower half of the window is the
// keyboard's (the visual viewport's height is made to say so, and its resize
// event fired). Once the dialogue is taller than the half left, only the room
// that the page makes below its end lets it scroll the field above the
// keyboard; then the status and "Correr de novo".
test('a keyboard over the lower half of the window, the layout unchanged: the page makes room to scroll above it', () =>
  withPage(
    async (phone) => {
      await choose(phone, 'weightavg');
      await waitForEnd(phone, 'Introduzir o peso:\t');
      await phone.evaluate(() => {
        const view = window.visualViewport;
        Object.defineProperty(view, 'height', { get: () => innerHeight / 2 });
        view.dispatchEvent(new Event('resize'));
      });
      for (let weight = 61; weight <= 80; weight++) {
        await typeLine(phone, String(weight));
        await waitForEnd(phone, `${weight}\nIntroduzir o peso:\t`);
        assert.equal(await standsInside(phone, ['#line']), '', `after ${weight}`);
      }
      await chord(phone, ['Control'], 'd');
      assert.equal(await waitForStatus(phone), sentences.pt[1]);
      await assertEndInView(phone, 'the input ended');
    },
    { width: 390, height: 844, mobile: true },
  ));

// axe-core's rules on the page before, during and after a dialogue, in both
// languages, light and dark, at a desktop's and a phone's size.
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
async function audit(on, when) {
  const found = await on.evaluate(async (source) => {
    if (!window.axe) (0, eval)(source);
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, axeSource);
  assert.deepEqual(found, [], when);
}
for (const scheme of ['light', 'dark']) {
  test(
    `no accessibility violations, ${scheme}, before, during and after a dialogue, both languages, desktop and phone`,
    scheme === 'dark' ? unless('colorScheme', 'the driver cannot ask for dark colours') : {},
    async () => {
      for (const [width, height] of [
        [1280, 800],
        [390, 844],
      ]) {
        await withPage(
          async (fresh) => {
            if (scheme === 'dark') await fresh.colorScheme('dark');
            for (const language of ['pt', 'en']) {
              const at = `${width}x${height}, ${scheme}, ${language}`;
              if (language === 'en') await fresh.click('#language');
              await audit(fresh, `${at}, before`);
              await choose(fresh, 'vehicletax');
              await waitForEnd(fresh, 'Tipo do veiculo: ');
              await typeLine(fresh, '9');
              await waitForEnd(fresh, 'INVALIDO!\nTipo do veiculo: ');
              await audit(fresh, `${at}, during`);
              await typeLine(fresh, '2');
              await waitForEnd(fresh, 'Idade do veiculo: ');
              await typeLine(fresh, '3');
              await waitForStatus(fresh);
              await audit(fresh, `${at}, after`);
            }
          },
          { width, height },
        );
      }
    },
  );
}

// Screenshots to look at: the desktop, a phone, and a phone with a keyboard
// up mid-dialogue (screenshot-ENGINE-WIDTHxHEIGHT[-dark].png).
test('screenshots at 1280x800, 390x844 and 390x420 mid-dialogue; nothing wider than the window', async () => {
  const schemes = engine.features.includes('colorScheme') ? ['light', 'dark'] : ['light'];
  for (const scheme of schemes) {
    await withPage(async (shot) => {
      if (scheme === 'dark') await shot.colorScheme('dark');
      const suffix = scheme === 'dark' ? '-dark' : '';
      const file = (w, h) => path.join(build, `screenshot-${engine.name}-${w}x${h}${suffix}.png`);
      for (const [width, height] of [
        [1280, 800],
        [390, 844],
      ]) {
        await shot.resize(width, height, { mobile: width < 1000 && engine.features.includes('touch') });
        await choose(shot, 'vehicletax');
        await waitForEnd(shot, 'Tipo do veiculo: ');
        await typeLine(shot, '7');
        await waitForEnd(shot, 'INVALIDO!\nTipo do veiculo: ');
        await shot.type('2');
        await pause(100); // painted, in every engine
        await shot.screenshot(file(width, height));
        assert.equal(await shot.evaluate(() => document.documentElement.scrollWidth <= innerWidth), true);
      }
      await shot.resize(390, 420, { mobile: engine.features.includes('touch') });
      await shot.press('Enter');
      await waitForEnd(shot, 'Idade do veiculo: ');
      await pause(100);
      await shot.screenshot(file(390, 420));
      await assertInView(shot, '390x420');
    });
  }
});

// A server that names no character set (as many do for a saved file) gets
// the page read as the page itself declares: UTF-8, accents and all.
test('served by a web server that names no character set, the page works the same', async () => {
  const server = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html' });
    response.end(fs.readFileSync(pagePath));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    await withPage(
      async (served) => {
        assert.equal(await served.evaluate(() => document.characterSet), 'UTF-8');
        assert.deepEqual(await shownTexts(served), pageTexts.pt);
        await holdDialogue(served, sample('polygon'));
        assert.deepEqual(await served.errors(), []);
      },
      { url: `http://127.0.0.1:${server.address().port}/dialogos.html` },
    );
  } finally {
    server.close();
  }
});

// The MIT licence asks that its notice go with every copy: the page holds
// it, word for word, one click away at its foot.
test("the page holds the licence's notice at its foot", async () => {
  const notice = fs.readFileSync(path.resolve(__dirname, '../../LICENSE'), 'utf8');
  const state = () =>
    page.evaluate(() => [
      document.getElementById('licence').getAttribute('aria-expanded'),
      document.getElementById('licence-text').hidden,
    ]);
  assert.equal(await page.evaluate(() => document.getElementById('licence-text').textContent), notice);
  assert.deepEqual(await state(), ['false', true]);
  await page.click('#licence');
  assert.deepEqual(await state(), ['true', false]);
  await page.click('#licence');
  assert.deepEqual(await state(), ['false', true]);
});

test('opened from disk, the page asked for nothing else and logged no error', async () => {
  assert.equal(await page.evaluate(() => document.querySelectorAll('#programs button').length), 7);
  assert.deepEqual(await page.errors(), []);
});
