// Node's host of the WebAssembly programs (console/os_web_node.js): each
// failure of a write is told in the C library's words, as the native
// programs tell it; and the build links again everything that takes the host
// when the host changes. DIALOGOS_BUILD names the web build's folder.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const hostFile = path.resolve(__dirname, '../console/os_web_node.js');

// The host, loaded with a file system whose writes fail with the given code.
function hostFailingWith(code) {
  const failing = {
    ...fs,
    writeSync() {
      throw Object.assign(new Error(code), { code });
    },
  };
  const context = {
    require: (name) => (name === 'fs' ? failing : require(name)),
    process,
    SharedArrayBuffer,
    Int32Array,
    Atomics,
  };
  vm.runInNewContext(fs.readFileSync(hostFile, 'utf8') + '\nthis.nodeHost = nodeHost;', context);
  return context.nodeHost();
}

test("every write failure is told in the C library's words", () => {
  const codes = ['EACCES', 'EBADF', 'EDQUOT', 'EFBIG', 'EINVAL', 'EIO', 'ENOSPC', 'ENOTCONN', 'EPERM', 'EROFS'];
  const words = JSON.parse(
    execFileSync('python3', [
      '-c',
      'import errno, json, os, sys; print(json.dumps({c: os.strerror(getattr(errno, c)) for c in sys.argv[1:]}))',
      ...codes,
    ]),
  );
  for (const code of codes)
    assert.equal(hostFailingWith(code).write(1, new Uint8Array([65])), words[code], code);
  assert.equal(hostFailingWith('EPIPE').write(1, new Uint8Array([65])), 'reader gone');
});

test('the build links again everything that takes the host when it changes', () => {
  const build = process.env.DIALOGOS_BUILD || path.resolve(__dirname, '../build/web');
  const ninja = fs.readFileSync(path.join(build, 'build.ninja'), 'utf8');
  const statements = ninja.split(/\n(?=build )/).filter((s) => s.startsWith('build '));
  const takers = statements.filter((s) => s.includes('os_web_node.js') && /_LINKER/.test(s.split('\n')[0]));
  assert.ok(takers.length >= 8, `only ${takers.length} linked programs take the host`); // seven programs and the tests
  for (const statement of takers) {
    const [head] = statement.split('\n');
    assert.ok(head.includes('console/os_web_node.js'), `${head.slice(0, 80)}... does not depend on the host`);
  }
});
