// Makes the published site, a folder for any static web host:
//   node publish.js FOLDER VERSION PAGE.html PAGE.css SCRIPT.js... PROGRAM.wasm...
// index.html (the page, with its manifest, icons and worker named, and at
// its foot a link to what changed), each program's WebAssembly (NAME.wasm,
// fetched when it is first asked for), manifest.webmanifest, the icons,
// changelog.html and changelog.pt.html (the changelogs in English and
// Portuguese), LICENSE.txt (the licence, whose notice the page holds too),
// and sw.js, the service worker that keeps the site for use with
// no network. Every address is relative, so the
// folder works under any path. The page names its version; the worker
// holds the version with a hash of the files, and each file's digest, so
// that any change to them is a new worker, which keeps only those bytes.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { assemble, files: pageFiles, licence } = require('./assemble.js');
const { changelogPage } = require('./changelog.js');
const icon = require('./icon.js');

const [folder, version, ...args] = process.argv.slice(2);
const parts = pageFiles(args);
const here = __dirname;

const head = `<meta name="dialogos-version" content="@VERSION@">
<link rel="manifest" href="manifest.webmanifest">
<link rel="apple-touch-icon" href="icon-192.png">
<meta name="theme-color" media="(prefers-color-scheme: light)" content="#fdfdfb">
<meta name="theme-color" media="(prefers-color-scheme: dark)" content="#16171a">
`;
const changelog = (name) => fs.readFileSync(path.join(here, '..', name), 'utf8');
const pageIcon = /<link rel="icon"[^>]*>/.exec(fs.readFileSync(parts.page, 'utf8'))[0];
const files = {
  'index.html': assemble(parts, version, {
    head: head.replace('@VERSION@', version),
    changes: ' · <a id="changes" href="changelog.pt.html" data-text="changes">Novidades</a>',
    script: path.join(here, 'install.js'),
  }),
  ...Object.fromEntries(parts.programs.map((file) => [path.basename(file), fs.readFileSync(file)])),
  'manifest.webmanifest': fs.readFileSync(path.join(here, 'manifest.webmanifest')),
  'LICENSE.txt': fs.readFileSync(licence),
  'icon-192.png': icon(192),
  'icon-512.png': icon(512),
  'icon-maskable-512.png': icon(512, { maskable: true }),
  'changelog.html': changelogPage(changelog('CHANGELOG.md'), {
    lang: 'en',
    title: "What's new in Dialogos",
    back: '← Dialogos',
    icon: pageIcon,
  }),
  'changelog.pt.html': changelogPage(changelog('CHANGELOG.pt.md'), {
    lang: 'pt-PT',
    title: 'Novidades dos Diálogos',
    back: '← Diálogos',
    icon: pageIcon,
  }),
};
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const digests = Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, sha256(bytes)]));
const source = fs.readFileSync(path.join(here, 'worker.js'), 'utf8');
const worker = source
  .replace('@VERSION@', `${version}-${sha256(source + JSON.stringify(digests)).slice(0, 12)}`)
  .replace('@FILES@', JSON.stringify(digests, null, 2));

fs.rmSync(folder, { recursive: true, force: true });
fs.mkdirSync(folder, { recursive: true });
for (const [name, bytes] of Object.entries({ ...files, 'sw.js': worker }))
  fs.writeFileSync(path.join(folder, name), bytes);
