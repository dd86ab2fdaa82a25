// A program's run on the page (web/program.js) with the one runtime
// (console/os_web_start.js), under Node: the input the user hands over,
// split across the program's reads in every way a page can split it, must
// reach the program whole and in order. weightavg reads it: every byte
// counts in its mean, which must be the one that the Node build of the same
// program gives for the whole input at once. DIALOGOS_BUILD names the web
// build's folder.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

globalThis.Limits = require('../web/limits.js');
globalThis.startProgram = require('../console/os_web_start.js');
const { runProgram } = require('../web/program.js');

const build = process.env.DIALOGOS_BUILD || path.resolve(__dirname, '../build/web');
const load = (name) => WebAssembly.compile(fs.readFileSync(path.join(build, 'modules', name + '.wasm')));
const encoder = new TextEncoder();

// Each weight its own, so that a byte lost, doubled or moved changes the
// answer; 100,000 bytes and more, past the program's read of 64 KiB.
let weights = '';
for (let i = 0; weights.length < 100000; i++) weights += `${60 + ((i * 7919) % 900)}.${i % 10}\n`;
weights += '-1\n';
const input = encoder.encode(weights);
const expected = execFileSync('node', [path.join(build, 'bin', 'weightavg.js')], { input, encoding: 'latin1' });

// Runs weightavg on the page's run, handing over the input cut into chunks
// of the sizes given (the rest in one more chunk): plan(run, chunks) says
// when. Resolves with what it wrote and its status.
function run(sizes, plan) {
  const chunks = [];
  let at = 0;
  for (const size of sizes) {
    chunks.push(input.subarray(at, at + size));
    at += size;
  }
  if (at < input.length) chunks.push(input.subarray(at));
  return new Promise((resolve) => {
    let output = '';
    let handle = null;
    const events = {
      written: (text) => (output += text),
      waiting: () => plan.waiting && plan.waiting(handle, chunks),
      loading() {},
      running() {},
      ended: (status) => resolve({ output, status }),
    };
    handle = runProgram('weightavg', events, load);
    if (plan.atStart) plan.atStart(handle, chunks);
  });
}

// When the chunks are handed over: all before the program first reads;
// one each time it waits; or two at each wait, the second before it has
// read the first.
const plans = {
  'all at once': { atStart: (run, chunks) => chunks.forEach((chunk) => run.give(chunk)) },
  'one a wait': { waiting: (run, chunks) => chunks.length && run.give(chunks.shift()) },
  'two a wait': {
    waiting(run, chunks) {
      for (const chunk of chunks.splice(0, 2)) run.give(chunk);
    },
  },
};

const read = 65536; // the program's read, when its buffer is empty
const splits = [
  ['whole', []],
  ['larger than a read', [read + 1000]],
  ['a read and one byte', [read + 1]],
  ['a byte short of a read', [read - 1, 2]],
  ['exactly a read, twice', [read, read]],
  ['one byte, then a read and one byte', [1, read + 1]],
  ['two long pastes', [70000, 5000]],
  ['many small', Array(300).fill(7)],
  ['a byte at a time, for a while', Array(2000).fill(1)],
];
for (const [name, plan] of Object.entries(plans)) {
  test(`the input reaches the program whole and in order: ${name}`, async () => {
    for (const [what, sizes] of splits) {
      const { output, status } = await run(sizes, plan);
      assert.equal(status, 0, what);
      assert.equal(output, expected, what);
    }
  });
}

// Chunk sizes at random, around the read's size and the room it leaves.
test('the input reaches the program whole and in order: random splits', async () => {
  let seed = 11;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const near = [1, 2, 3, 4095, 4096, 4097, read - 1, read, read + 1];
  for (let i = 0; i < 12; i++) {
    const sizes = Array.from({ length: 1 + random(5) }, () => near[random(near.length)] + random(3));
    const plan = Object.values(plans)[i % 3];
    const { output } = await run(sizes, plan);
    assert.equal(output, expected, `chunks of ${sizes.join(', ')}`);
  }
});

// The end of the input, handed over after a chunk that the program has not
// read yet, comes after it.
test('the end of the input comes after what was handed over before it', async () => {
  const cut = input.length - 3; // "-1\n" never handed over
  const { output, status } = await new Promise((resolve) => {
    let output = '';
    let handle = null;
    let first = true;
    handle = runProgram(
      'weightavg',
      {
        written: (text) => (output += text),
        waiting() {
          if (!first) return;
          first = false;
          handle.give(input.subarray(0, cut));
          handle.end();
        },
        loading() {},
        running() {},
        ended: (status) => resolve({ output, status }),
      },
      load,
    );
  });
  let short = '';
  try {
    execFileSync('node', [path.join(build, 'bin', 'weightavg.js')], { input: input.subarray(0, cut), encoding: 'latin1' });
  } catch (error) {
    short = error.stdout; // status 1: the input ended before a negative weight
  }
  assert.ok(short.includes('Media'));
  assert.equal(output, short);
  assert.equal(status, 1);
});

// The runtime at its edges. A text copied into the program is cut to its
// room, closing zero included: a write failure's words, as the program
// tells them, keep their first 127 bytes (its room is 128), and a name its
// first 255 (room 256).
test("a text copied into the program is cut to its room, its closing zero inside it", async () => {
  const module = await load('nextdate');
  const failing = async (name, words) => {
    let told = '';
    const host = {
      name,
      read: () => 0,
      write(fd, bytes) {
        if (fd === 1) return words;
        told += Buffer.from(bytes).toString('latin1');
        return null;
      },
    };
    const status = await startProgram(module, host);
    return { status, told };
  };
  for (const length of [1, 126, 127, 128, 129, 1000]) {
    const words = 'w'.repeat(length);
    const { status, told } = await failing('nextdate', words);
    assert.equal(status, 1);
    assert.equal(told, `nextdate: write error: ${words.slice(0, 127)}\n`, `words of ${length} bytes`);
  }
  for (const length of [254, 255, 256, 300]) {
    const name = 'n'.repeat(length);
    const { told } = await failing(name, 'full');
    assert.equal(told, `${name.slice(0, 255)}: write error: full\n`, `a name of ${length} bytes`);
  }
});

// A suspended read's stack has room to spare in every program, and one that
// outgrew its room would end the run as a failure, never write past it.
test("a suspended read's stack fits its room with room to spare, and outgrowing it is a failure", async () => {
  const room = startProgram.stackRoom;
  const dialogues = {
    nextdate: '28/2/2023\n',
    vehicletax: '7\n2\n3\n',
    Idades: '30\n',
    weightavg: '70\n80\n-1\n',
    fivemeans: '1\n2\n3\n4\n5\n',
    polygon: '3\n4\n',
    lettercount: 'abca\n',
  };
  const hold = (name, text) =>
    new Promise((resolve) => {
      let output = '';
      const lines = text.split(/(?<=\n)/);
      const handle = runProgram(
        name,
        {
          written: (more) => (output += more),
          waiting: () => handle.give(encoder.encode(lines.shift() || '')),
          loading() {},
          running() {},
          ended: (status) => resolve({ output, status }),
        },
        load,
      );
    });
  const report = console.error;
  console.error = () => {}; // the failure's own report, expected here
  try {
    for (const [name, text] of Object.entries(dialogues)) {
      const expected = execFileSync('node', [path.join(build, 'bin', name + '.js')], { input: text, encoding: 'latin1' });
      startProgram.stackRoom = room / 16;
      assert.deepEqual(await hold(name, text), { output: expected, status: 0 }, `${name} in a sixteenth of the room`);
      startProgram.stackRoom = 32;
      const { output, status } = await hold(name, text);
      assert.equal(status, null, `${name}: a stack that outgrows its room`);
      assert.ok(expected.startsWith(output), `${name} wrote ${JSON.stringify(output)}`);
    }
  } finally {
    startProgram.stackRoom = room;
    console.error = report;
  }
});
