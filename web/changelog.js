// What changed from release to release, as a page of the published site:
// the changelog's Markdown (CHANGELOG.md, CHANGELOG.pt.md) made HTML. It
// knows what those files use and nothing more: headings (#, ##, ###), items
// of a list (- , continued on lines indented by two blanks), paragraphs,
// `code` and [links](address); a link to the other language's changelog
// goes to its page. Everything else is text, escaped.
'use strict';

const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// The changelogs' own names, and their pages on the site.
const pages = { 'CHANGELOG.md': 'changelog.html', 'CHANGELOG.pt.md': 'changelog.pt.html' };

function inline(text) {
  return text
    .split(/(`[^`]*`)/)
    .map((part) => {
      if (part.startsWith('`') && part.endsWith('`') && part.length > 1) return `<code>${escape(part.slice(1, -1))}</code>`;
      return escape(part).replace(
        /\[([^\]]*)\]\(([^)\s]*)\)/g,
        (whole, words, address) => `<a href="${pages[address] || address}">${words}</a>`,
      );
    })
    .join('');
}

// The body's blocks: each heading, list and paragraph in turn.
function blocks(markdown) {
  const html = [];
  let paragraph = [];
  let items = null; // the open list's items, each a list of lines
  const close = () => {
    if (paragraph.length) html.push(`<p>${inline(paragraph.join(' '))}</p>`);
    paragraph = [];
    if (items) html.push('<ul>\n' + items.map((item) => `<li>${inline(item.join(' '))}</li>\n`).join('') + '</ul>');
    items = null;
  };
  for (const line of markdown.split('\n')) {
    const heading = /^(#{1,3}) (.*)$/.exec(line);
    if (heading) {
      close();
      html.push(`<h${heading[1].length}>${inline(heading[2])}</h${heading[1].length}>`);
    } else if (line.startsWith('- ')) {
      if (paragraph.length) close();
      items = items || [];
      items.push([line.slice(2)]);
    } else if (items && line.startsWith('  ') && line.trim() !== '') {
      items[items.length - 1].push(line.trim());
    } else if (line.trim() === '') {
      close();
    } else {
      if (items) close();
      paragraph.push(line.trim());
    }
  }
  close();
  return html.join('\n');
}

// The whole page: lang, its title, the words of the link back to the
// programs, the page's icon (a link element) and the Markdown. It runs no
// script: its policy allows none, but for eval, which lets a WebDriver
// (WebKit's keeps to the page's policy) run a test's scripts in it, as on the
// programs' page.
function changelogPage(markdown, { lang, title, back, icon }) {
  return `<!doctype html>
<html lang="${lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-eval'; style-src 'unsafe-inline'; img-src data:">
<meta name="color-scheme" content="light dark">
<title>${escape(title)}</title>
${icon}
<style>
body { margin: 0; font-family: system-ui, sans-serif; line-height: 1.45; background: #fdfdfb; color: #1d1d1b; }
main { max-width: 46rem; margin: 0 auto; padding: 1rem; }
a { color: #0b57a4; }
code { font-family: ui-monospace, monospace; }
h2 { margin-top: 1.6rem; }
@media (prefers-color-scheme: dark) {
  body { background: #16171a; color: #e9e9e4; }
  a { color: #7fb6f0; }
}
</style>
</head>
<body>
<main>
<p><a href="./">${escape(back)}</a></p>
${blocks(markdown)}
</main>
</body>
</html>
`;
}

module.exports = { changelogPage, blocks };
