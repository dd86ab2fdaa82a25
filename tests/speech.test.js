// What the page tells a screen reader (web/speech.js), decided without a
// browser: a clock of the test's own, a region that records what is added
// to it and when, and the page's events fed as the page feeds them.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const Speech = require('../web/speech.js');
const Limits = require('../web/limits.js');

// A clock whose time moves only when the test says; timers and frames run
// in order as it passes (a frame every 16 ms).
function testClock() {
  const clock = {
    time: 0,
    timers: [],
    now: () => clock.time,
    after(ms, fn) {
      clock.timers.push({ at: clock.time + ms, fn });
    },
    frame(fn) {
      clock.after(16 - (clock.time % 16) || 16, fn);
    },
    pass(ms) {
      const end = clock.time + ms;
      for (;;) {
        clock.timers.sort((a, b) => a.at - b.at);
        const next = clock.timers[0];
        if (!next || next.at > end) break;
        clock.timers.shift();
        clock.time = next.at;
        next.fn();
      }
      clock.time = end;
    },
  };
  return clock;
}

// A live region: its paragraphs, each with the time it was added.
function testRegion(clock) {
  const region = {
    added: [],
    children: [],
    get childElementCount() {
      return region.children.length;
    },
    set textContent(text) {
      assert.equal(text, '');
      region.children = [];
    },
    append(piece) {
      region.children.push(piece);
      region.added.push({ at: clock.now(), text: piece.textContent, piece });
    },
    ownerDocument: { createElement: testElement, documentElement: { lang: 'en' } },
  };
  return region;
}

// An element: its tag, its language if set, its children (elements and
// text).
function testElement(tag) {
  const element = {
    tag,
    lang: '',
    children: [],
    append: (...nodes) => element.children.push(...nodes),
    get textContent() {
      return element.children.map((child) => (typeof child === 'string' ? child : child.textContent)).join('');
    },
    set textContent(text) {
      element.children = [text];
    },
  };
  return element;
}

function setUp() {
  const clock = testClock();
  const region = testRegion(clock);
  return { clock, region, speech: new Speech(region, clock) };
}
const said = (region) => region.added.map((piece) => piece.text);

test('each prompt is said when the program waits, and the answers are not', () => {
  const { clock, region, speech } = setUp();
  speech.started();
  speech.written('Insira valor: ');
  speech.waiting();
  clock.pass(1000);
  speech.answered();
  speech.written('Insira valor: ');
  speech.waiting();
  clock.pass(1000);
  // Without the blank at the end, which a reader says nothing of (and with
  // which Orca would take a prompt for the transcript's, said already).
  assert.deepEqual(said(region), ['Insira valor:', 'Insira valor:']);
  // Nothing new written: nothing said.
  speech.waiting();
  clock.pass(1000);
  assert.equal(region.added.length, 2);
});

test('the last output and the status are one paragraph, in that order', () => {
  const { clock, region, speech } = setUp();
  speech.started();
  speech.written('Data seguinte:  1/ 3/2023\n');
  speech.ended('O programa terminou com sucesso (estado 0).');
  clock.pass(1000);
  assert.deepEqual(said(region), ['Data seguinte:  1/ 3/2023\n\nO programa terminou com sucesso (estado 0).']);
});

test('what is said waits a quarter of a second after a move of the focus, and two frames', () => {
  const { clock, region, speech } = setUp();
  clock.pass(5000);
  speech.started();
  speech.movedFocus(); // at 5000
  speech.written('Coloque a idade: \n');
  speech.waiting();
  clock.pass(249);
  assert.equal(region.added.length, 0);
  clock.pass(1000);
  assert.equal(region.added.length, 1);
  const at = region.added[0].at;
  assert.ok(at >= 5250 + 16 && at <= 5250 + 32 + 16, `added at ${at}`);
  // Long after the move, only the two frames.
  clock.pass(10000);
  const now = clock.now();
  speech.written('x');
  speech.waiting();
  clock.pass(100);
  assert.ok(region.added[1].at - now <= 32 + 16, `added ${region.added[1].at - now} ms later`);
});

test('a long paste is said by its end, from a field, with repeated lines said once', () => {
  const { clock, region, speech } = setUp();
  speech.started();
  speech.written('Introduzir o peso:\t'.repeat(10000) + 'Media dos pesos introduzidos:\t900.513428');
  speech.ended('O programa terminou com sucesso (estado 0).');
  clock.pass(1000);
  const [text] = said(region);
  assert.equal(
    text,
    '… Introduzir o peso:\tMedia dos pesos introduzidos:\t900.513428\nO programa terminou com sucesso (estado 0).',
  );
  // Lines, not fields, and different lines kept.
  speech.started();
  const lines = Array.from({ length: 100 }, (_, i) => `Media: ${i}.00\n`).join('');
  speech.written(lines);
  speech.waiting();
  clock.pass(1000);
  const [last] = said(region).slice(-1);
  assert.ok(last.startsWith('… Media: '), last);
  assert.ok(last.endsWith('Media: 99.00'), last);
  assert.ok(last.length <= Limits.saidAtOnce + 2, `${last.length} characters`);
});

test('the region is emptied only when the user acts, never beside an addition', () => {
  const { clock, region, speech } = setUp();
  speech.started();
  for (let i = 0; i < 25; i++) {
    speech.written(`Insira valor ${i}: `);
    speech.waiting();
    clock.pass(100);
  }
  // Twenty-five pieces stand: none removed while they were added.
  assert.equal(region.childElementCount, 25);
  speech.answered();
  assert.equal(region.childElementCount, 0);
  // A few pieces stay when an answer is given.
  speech.written('Insira valor: ');
  speech.waiting();
  clock.pass(100);
  speech.answered();
  assert.equal(region.childElementCount, 1);
  // A new run empties it, and what the old one had pending is never said.
  speech.written('Coloque a idade: ');
  speech.waiting();
  speech.started();
  clock.pass(1000);
  assert.equal(region.childElementCount, 0);
  assert.ok(!said(region).includes('Coloque a idade:'));
});

test("a word of the page's own (a program loading) is said once", () => {
  const { clock, region, speech } = setUp();
  speech.started();
  speech.say('A carregar o programa…');
  clock.pass(1000);
  speech.written('Coloque a idade: ');
  speech.waiting();
  clock.pass(1000);
  assert.deepEqual(said(region), ['A carregar o programa…', 'Coloque a idade:']);
});

// An output of up to 300 characters is said whole; one character more and
// it is said by its end, from the start of a line, behind "…".
test('an output is said whole up to 300 characters, and by its end beyond', () => {
  for (const length of [299, 300, 301]) {
    const { clock, region, speech } = setUp();
    speech.started();
    let lines = '';
    for (let i = 0; lines.length < length - 40; i++) lines += `Media: ${i}.00\n`;
    const first = 'Primeira linha' + '.'.repeat(length - lines.length - 'Primeira linha\n'.length) + '\n';
    const text = first + lines;
    assert.equal(text.length, length);
    speech.written(text);
    speech.waiting();
    clock.pass(1000);
    const expected = length <= 300 ? text.trim() : '… ' + lines.trim();
    assert.deepEqual(said(region), [expected], `${length} characters`);
  }
});

// Twelve refused vehicle types pasted at once: the refusal and the question
// that follows it are said once, not twelve times.
test('twelve refusals pasted at once are said once', () => {
  const { clock, region, speech } = setUp();
  speech.started();
  speech.written('Tipo do veiculo: ');
  speech.waiting();
  clock.pass(1000);
  speech.answered();
  speech.written('INVALIDO!\nTipo do veiculo: '.repeat(12));
  speech.waiting();
  clock.pass(1000);
  assert.deepEqual(said(region), ['Tipo do veiculo:', '… Tipo do veiculo: INVALIDO!\nTipo do veiculo:']);
});

// The programs write Portuguese whatever the page's language: their words
// are marked so, for a reader's voice and braille table; the page's own
// words (the status) take the page's language. A paragraph has its first
// words' language.
test("the program's words are marked Portuguese, the page's own in the page's language", () => {
  const { clock, region, speech } = setUp();
  speech.started();
  speech.say('Loading the program…');
  clock.pass(1000);
  speech.written('Data seguinte:  1/ 3/2023\n');
  speech.ended('The program ended successfully (status 0).');
  clock.pass(1000);
  const languages = (piece) => [
    piece.lang,
    ...piece.children.filter((child) => child !== '\n').map((child) => [child.lang, child.textContent]),
  ];
  assert.deepEqual(region.added.map(({ piece }) => languages(piece)), [
    ['en', ['en', 'Loading the program…']],
    [
      'pt-PT',
      ['pt-PT', 'Data seguinte:  1/ 3/2023\n'],
      ['en', 'The program ended successfully (status 0).'],
    ],
  ]);
});
