// The name the answer field takes from the line it stands on
// (web/field.js), decided without a browser: a braille display shows it
// with the answer being typed, so it is the line as a terminal shows it,
// and never longer than what is said at once.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const AnswerField = require('../web/field.js');
const Limits = require('../web/limits.js');

const longest = Limits.saidAtOnce;
const prompt = 'Introduzir o peso:\t';
const word = 'a'.repeat(400); // lettercount's answer, or a paste with no blank

test('the field is named by its line, and a long line by its end from a word', () => {
  const cases = [
    ['a prompt', 'Tipo do veiculo: ', 'Tipo do veiculo:'],
    ['an empty line', '', ''],
    ['blanks alone', ' \t ', ''],
    ['tabs and runs of blanks', '\t\t\t --\\conta  letras//-- ', '--\\conta letras//--'],
    ['as long as the bound', 'x'.repeat(longest), 'x'.repeat(longest)],
    ['a paste of many prompts', prompt.repeat(10000), '… o peso: ' + 'Introduzir o peso: '.repeat(15).trim()],
    ['a word longer than the bound', word, '… ' + 'a'.repeat(longest - 2)],
    ['a long word after a prompt', 'Introduza a string: ' + word, '… ' + 'a'.repeat(longest - 2)],
    ['one character too long, with a blank', 'ab ' + 'c'.repeat(longest - 2), '… ' + 'c'.repeat(longest - 2)],
    ['the end kept begins at a blank', 'xxxxx ' + 'c'.repeat(longest - 3), '… ' + 'c'.repeat(longest - 3)],
  ];
  for (const [what, line, name] of cases) assert.equal(AnswerField.nameFor(line), name, what);
});

test('a name is never longer than the bound, and a cut one begins with "… "', () => {
  let seed = 7;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const pieces = ['Insira valor: ', 'a', ' ', '\t', '\n', 'INVALIDO!', 'x'.repeat(50)];
  for (let i = 0; i < 500; i++) {
    let line = '';
    for (let n = random(120); n > 0; n--) line += pieces[random(pieces.length)];
    const name = AnswerField.nameFor(line);
    const whole = line.replace(/\s+/g, ' ').trim();
    assert.ok(name.length <= longest, `${name.length} characters for a line of ${line.length}`);
    if (whole.length > longest) {
      assert.ok(name.startsWith('… '), name);
      assert.ok(whole.endsWith(name.slice(2)), 'not the line\'s end');
    } else {
      assert.equal(name, whole);
    }
  }
});
