// Makes the page one file: node assemble.js OUTPUT PAGE.html PAGE.css PAGE.js
// MODULE.js... puts the style, the script and every program's module (named
// after its file) into the page, so that it needs nothing else. publish.js
// makes the published site's index.html the same way, with what a site
// adds.
'use strict';
const fs = require('fs');
const path = require('path');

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

// The page's text. A site (site: { head, script }) adds head elements, a
// script of its own, and what its manifest and worker need to the security
// policy; the single file has none of them.
function assemble(page, style, script, modules, site = null) {
  const programs = modules.map((file) => {
    const name = path.basename(file, '.js');
    return `<script>
(window.dialogosPrograms = window.dialogosPrograms || {})[${JSON.stringify(name)}] = (function () {
${inline(file)}
return dialogos;
})();
</script>`;
  });
  let html = read(page)
    .replace('/* page.css */\n', () => read(style))
    .replace('<!-- programs -->\n', () => programs.join('\n') + '\n')
    .replace('/* page.js */\n', () => inline(script))
    .replace('<!-- site head -->\n', () => (site ? site.head : ''))
    .replace('<!-- site script -->\n', () => (site ? `<script>\n${inline(site.script)}</script>\n` : ''));
  if (site) html = html.replace("img-src data:", "img-src data: 'self'; manifest-src 'self'; worker-src 'self'");
  return html;
}
module.exports = assemble;

if (require.main === module) {
  const [output, page, style, script, ...modules] = process.argv.slice(2);
  fs.writeFileSync(output, assemble(page, style, script, modules));
}
