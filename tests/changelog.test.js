// The changelogs as pages of the published site (web/changelog.js), decided
// without a browser: nothing of the Markdown is lost, and its text stays text.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { changelogPage, blocks } = require('../web/changelog.js');

const words = (text) => text.split(/\s+/).filter(Boolean);

test('every word of each changelog reaches its page, in order', () => {
  for (const name of ['CHANGELOG.md', 'CHANGELOG.pt.md']) {
    const markdown = fs.readFileSync(path.join(__dirname, '..', name), 'utf8');
    const page = changelogPage(markdown, { lang: 'pt-PT', title: 'T', back: '←', icon: '' });
    const shown = page
      .slice(page.indexOf('<main>'))
      .replace(/<\/?(a|code)\b[^>]*>/g, '')
      .replace(/<[^>]*>/g, ' ')
      .replace(/&quot;/g, '"')
      .replace(/&lt;/g, '<')
      .replace(/&gt;/g, '>')
      .replace(/&amp;/g, '&');
    const written = markdown
      .replace(/^#+ |^- /gm, '')
      .replace(/`/g, '')
      .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1');
    assert.deepEqual(words(shown), ['←', ...words(written)], name);
  }
});

test('text that looks like HTML stays text; a link to either changelog goes to its page', () => {
  assert.equal(
    blocks('- `<b>` & "x" < y\n  continued [Novidades](CHANGELOG.pt.md)\n\nA [link](https://example.org/).'),
    '<ul>\n<li><code>&lt;b&gt;</code> &amp; &quot;x&quot; &lt; y continued <a href="changelog.pt.html">Novidades</a></li>\n</ul>\n' +
      '<p>A <a href="https://example.org/">link</a>.</p>',
  );
});
