// Makes the page one file:
//   node assemble.js OUTPUT VERSION PAGE.html PAGE.css SCRIPT.js... PROGRAM.wasm...
// puts the release's version and the licence's notice (at the page's foot:
// the MIT licence asks that it go with every copy), the style, the
// scripts (in order: the runtime, then the page's parts) and every program's
// WebAssembly (named after its file, in base64) into the page, so that it
// needs nothing else. publish.js makes the published
// site's index.html the same way, with what a site adds and without the
// programs, which it fetches when they are first asked for.
'use strict';
const fs = require('fs');
const path = require('path');

const read = (file) => fs.readFileSync(file, 'utf8');
const licence = path.join(__dirname, '..', 'LICENSE');
const escaped = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// Inside a script element, these would end it early or change how the rest
// is read. Whole-line comments are for the sources' readers: the page goes
// without them, a third lighter on a first visit.
function inline(file) {
  const text = read(file).replace(/^[ \t]*\/\/.*\n/gm, '');
  if (/<\/script|<!--|<script/i.test(text)) {
    console.error(`${file}: holds text that cannot stand inside a script element`);
    process.exit(1);
  }
  return text;
}

// The command line's files: the page, its style, then scripts and programs
// told apart by their names.
function files(args) {
  const [page, style, ...rest] = args;
  return {
    page,
    style,
    scripts: rest.filter((file) => file.endsWith('.js')),
    programs: rest.filter((file) => file.endsWith('.wasm')),
  };
}

// The page's text. A site (site: { head, changes, script }) adds head
// elements, a link to what changed at the page's foot, a script of its own,
// and what its manifest, worker and program files need to the security
// policy; the single file has none of them, and holds the programs.
function assemble({ page, style, scripts, programs }, version, site = null) {
  const held = site
    ? ''
    : '<script>\nwindow.dialogosPrograms = {\n' +
      programs
        .map((file) => `${JSON.stringify(path.basename(file, '.wasm'))}: '${fs.readFileSync(file).toString('base64')}',\n`)
        .join('') +
      '};\n</script>\n';
  let html = read(page)
    .replace('/* page.css */\n', () => read(style).replace(/\/\*[\s\S]*?\*\/\n?/g, ''))
    .replace('<!-- programs -->\n', () => held)
    .replace('/* page.js */\n', () => scripts.map(inline).join('\n'))
    .replace('@VERSION@', () => version)
    .replace('<!-- licence -->', () => escaped(read(licence)))
    .replace('<!-- site changes -->', () => (site ? site.changes : ''))
    .replace('<!-- site head -->\n', () => (site ? site.head : ''))
    .replace('<!-- site script -->\n', () => (site ? `<script>\n${inline(site.script)}</script>\n` : ''));
  if (site)
    html = html.replace(
      'img-src data:',
      "img-src data: 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'",
    );
  return html;
}
// The page's own files, in order, as parts.txt lists them for the build.
const parts = read(path.join(__dirname, 'parts.txt'))
  .split('\n')
  .filter((name) => name !== '')
  .map((name) => path.join(__dirname, name));
module.exports = { assemble, files, parts, licence };

if (require.main === module) {
  const [output, version, ...args] = process.argv.slice(2);
  fs.writeFileSync(output, assemble(files(args), version));
}
