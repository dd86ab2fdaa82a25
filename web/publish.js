// Makes the published site, a folder for any static web host:
//   node publish.js FOLDER VERSION PAGE.html PAGE.css PAGE.js MODULE.js...
// index.html (the page, with its manifest, icons and worker named),
// manifest.webmanifest, the icons, and sw.js, the service worker that keeps
// the site for use with no network. Every address is relative, so the
// folder works under any path. The cache's name is the version with a hash
// of the files, so that any change to them is a new version.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const assemble = require('./assemble.js');
const icon = require('./icon.js');

const [folder, version, page, style, script, ...modules] = process.argv.slice(2);
const here = __dirname;

const head = `<link rel="manifest" href="manifest.webmanifest">
<link rel="apple-touch-icon" href="icon-192.png">
<meta name="theme-color" media="(prefers-color-scheme: light)" content="#fdfdfb">
<meta name="theme-color" media="(prefers-color-scheme: dark)" content="#16171a">
`;
const files = {
  'index.html': assemble(page, style, script, modules, { head, script: path.join(here, 'install.js') }),
  'manifest.webmanifest': fs.readFileSync(path.join(here, 'manifest.webmanifest')),
  'icon-192.png': icon(192),
  'icon-512.png': icon(512),
  'icon-maskable-512.png': icon(512, { maskable: true }),
};
const hash = crypto.createHash('sha256');
for (const [name, bytes] of Object.entries(files)) hash.update(name).update(bytes);
const worker = fs
  .readFileSync(path.join(here, 'worker.js'), 'utf8')
  .replace('@VERSION@', `${version}-${hash.digest('hex').slice(0, 12)}`)
  .replace('@FILES@', JSON.stringify(Object.keys(files)));

fs.rmSync(folder, { recursive: true, force: true });
fs.mkdirSync(folder, { recursive: true });
for (const [name, bytes] of Object.entries({ ...files, 'sw.js': worker }))
  fs.writeFileSync(path.join(folder, name), bytes);
