// Makes a program that Node runs as `node PROGRAM.js`, one file:
//   node node_program.js OUTPUT PROGRAM.wasm
// the runtime, Node's host and the program's WebAssembly, holding the
// dialogue on the process's standard streams and ending with its status.
'use strict';
const fs = require('fs');
const path = require('path');

const [output, program] = process.argv.slice(2);
const console = path.join(__dirname, '../console');
const read = (name) => fs.readFileSync(path.join(console, name), 'utf8');
fs.mkdirSync(path.dirname(output), { recursive: true });
fs.writeFileSync(
  output,
  `${read('os_web_start.js')}
${read('os_web_node.js')}
startProgram(
  new WebAssembly.Module(Buffer.from(${JSON.stringify(fs.readFileSync(program).toString('base64'))}, 'base64')),
  nodeHost(),
).then((status) => process.exit(status));
`,
);
