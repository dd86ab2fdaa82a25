// A program's run on the page, through the runtime (startProgram): its
// WebAssembly, held by the page itself (window.dialogosPrograms, each
// program's bytes in base64, as in the single file) or fetched from beside
// the page the first time it is asked for (the published site, whose
// service worker keeps it); and its input, what the user has handed over and
// the program has not yet read, a read with nothing there waiting for the
// next line or the end.
'use strict';
const loadedPrograms = new Map(); // name: promise of its compiled module

function loadProgram(name) {
  if (!loadedPrograms.has(name)) {
    const held = window.dialogosPrograms && window.dialogosPrograms[name];
    const bytes = held
      ? Promise.resolve(Uint8Array.from(atob(held), (c) => c.charCodeAt(0)))
      : fetch(name + '.wasm').then((response) => {
          if (!response.ok) throw new Error(`${name}.wasm: ${response.status}`);
          return response.arrayBuffer();
        });
    const module = bytes.then((b) => WebAssembly.compile(b));
    module.catch(() => loadedPrograms.delete(name)); // asked again, tried again
    loadedPrograms.set(name, module);
  }
  return loadedPrograms.get(name);
}

// Starts the program name. Its events: written(text) for what it writes,
// waiting() when it waits for the user, loading() when its file has not
// arrived in a moment, running() once it has and the program starts,
// ended(status) with its exit status, 'unavailable' if
// its file could not be had, or null if it could not run. Returns the run:
// give(bytes) hands input over, end() ends the input, and abandon() leaves
// it where it stands (a pending read never wakes) and tells of nothing more.
// load(name) gives the promise of its compiled module (loadProgram, unless
// a test gives its own).
function runProgram(name, events, load = loadProgram) {
  const pending = [];
  let ended = false;
  let abandoned = false;
  let wake = null;
  const decoder = new TextDecoder();

  function take(bytes) {
    let got = 0;
    while (got < bytes.length && pending.length > 0) {
      const chunk = pending[0];
      const n = Math.min(chunk.length, bytes.length - got);
      bytes.set(chunk.subarray(0, n), got);
      got += n;
      if (n === chunk.length) pending.shift();
      else pending[0] = chunk.subarray(n);
    }
    return got;
  }
  const host = {
    name: name,
    read(bytes) {
      if (pending.length > 0 || ended) return take(bytes);
      // Ready to wake before the page is told, which may hand input over
      // at once.
      const next = new Promise((resolve) => {
        wake = () => {
          if (abandoned) return;
          wake = null;
          resolve(take(bytes));
        };
      });
      events.waiting();
      return next;
    },
    write(fd, bytes) {
      if (!abandoned) events.written(decoder.decode(bytes, { stream: true }));
      return null;
    },
  };
  function finish(status) {
    if (!abandoned) events.ended(status);
  }

  const slow = setTimeout(() => abandoned || events.loading(), Limits.slowLoad);
  load(name)
    .then(
      (module) => {
        clearTimeout(slow);
        if (abandoned) return undefined;
        events.running();
        return new Promise((resolve) => resolve(startProgram(module, host))).then(finish, (error) => {
          finish(null);
          console.error(error);
        });
      },
      (error) => {
        clearTimeout(slow);
        finish('unavailable');
        console.error(error);
      },
    );

  return {
    give(bytes) {
      pending.push(bytes);
      if (wake) wake();
    },
    end() {
      ended = true;
      if (wake) wake();
    },
    abandon() {
      abandoned = true;
      clearTimeout(slow);
    },
  };
}
if (typeof module === 'object' && module.exports) module.exports = { runProgram, loadProgram };
