// Makes the page one file: node assemble.js OUTPUT PAGE.html PAGE.css PAGE.js
// MODULE.js... puts the style, the script and every program's module (named
// after its file) into the page, so that it needs nothing else.
'use strict';
const fs = require('fs');
const path = require('path');

const [output, page, style, script, ...modules] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, 'utf8');

// Inside a script element, these would end it early or change how the rest
// is read.
function inline(file) {
  const text = read(file);
  if (/<\/script|<!--|<script/i.test(text)) {
    console.error(`${file}: holds text that cannot stand inside a script element`);
    process.exit(1);
  }
  return text;
}

const programs = modules.map((file) => {
  const name = path.basename(file, '.js');
  return `<script>
(window.dialogosPrograms = window.dialogosPrograms || {})[${JSON.stringify(name)}] = (function () {
${inline(file)}
return dialogos;
})();
</script>`;
});

const html = read(page)
  .replace('/* page.css */\n', () => read(style))
  .replace('<!-- programs -->\n', () => programs.join('\n') + '\n')
  .replace('/* page.js */\n', () => inline(script));
fs.writeFileSync(output, html);
