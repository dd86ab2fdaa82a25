// Runs a program's WebAssembly with a host: one runtime for every program,
// in the page and under Node. A program is a standalone module whose only
// imports are os_web.cpp's three functions and the process's exit; its host
// is an object as os_web.js describes it:
//   read(bytes)    fills the Uint8Array bytes with what it has, at least one
//                  byte, and returns how many (0 at the end of the input), or
//                  a promise of that count when it must wait;
//   write(fd, bytes)  writes all of bytes to standard output (1) or standard
//                  error (2); returns null when done, 'reader gone', or the
//                  text of another failure;
//   name           the program's name.
// startProgram(module, host) takes a compiled WebAssembly.Module and returns
// a promise of the program's exit status, once its output is all written. A
// read that must wait suspends the program (the module is built with
// asyncify): its stack is saved, the promise awaited, and the stack put back.
//
// At its edges: a text copied into the program (its name, a failure's
// words) is cut to the room it is given, closing zero included, and nothing
// is written outside that room. A suspended read's saved stack that would
// outgrow startProgram.stackRoom is not written past it: asyncify's own
// check ends the program there, and the promise is rejected (the page says
// that the program could not run). The seven programs need a few hundred
// bytes of it.
'use strict';
function startProgram(module, host) {
  const exited = {}; // thrown by the process's exit, through the program
  const saved = startProgram.stackRoom;
  let status = null;
  let exports = null;
  let memory = null;
  let rewinding = false;
  let waiting = null; // the promise of the count that a suspended read waits for
  let count = 0;
  let data = 0;

  const bytes = (at, size) => new Uint8Array(memory.buffer, at, size);
  function copyText(text, at, size) {
    if (size === 0) return;
    const room = bytes(at, size);
    const encoded = new TextEncoder().encode(text).subarray(0, size - 1);
    room.set(encoded);
    room[encoded.length] = 0;
  }

  const imports = {
    env: {
      dialogos_read(buffer, size) {
        if (rewinding) {
          exports.asyncify_stop_rewind();
          rewinding = false;
          return count;
        }
        const got = host.read(bytes(buffer, size));
        if (typeof got === 'number') return got;
        waiting = got;
        const words = new Uint32Array(memory.buffer, data, 2);
        words[0] = data + 8;
        words[1] = data + saved;
        exports.asyncify_start_unwind(data);
        return 0;
      },
      dialogos_write(fd, at, size, reason, reasonSize) {
        const failure = host.write(fd, bytes(at, size));
        if (failure === null) return 0;
        if (failure === 'reader gone') return 1;
        copyText(failure, reason, reasonSize);
        return 2;
      },
      dialogos_name(buffer, size) {
        copyText(host.name, buffer, size);
      },
      // The C library asks for memory only past its fixed room for exit
      // handlers, which the programs never fill.
      __libc_calloc() {
        return 0;
      },
    },
    wasi_snapshot_preview1: {
      args_sizes_get(count, size) {
        new Uint32Array(memory.buffer, count, 1)[0] = 0;
        new Uint32Array(memory.buffer, size, 1)[0] = 0;
        return 0;
      },
      args_get() {
        return 0;
      },
      proc_exit(code) {
        status = code;
        throw exited;
      },
    },
  };

  // A program's module is small: instantiated at once, it starts sooner
  // than through a promise (in WebKit by a few tens of milliseconds).
  return (async () => {
    exports = new WebAssembly.Instance(module, imports).exports;
    memory = exports.memory;
    try {
      data = exports.stackAlloc(saved);
      // _start runs main and then exit, which writes the output still
      // buffered and ends the process.
      exports._start();
      while (waiting !== null) {
        exports.asyncify_stop_unwind();
        count = await waiting;
        waiting = null;
        rewinding = true;
        exports.asyncify_start_rewind(data);
        exports._start();
      }
    } catch (error) {
      if (error !== exited) throw error;
    }
    return status;
  })();
}
startProgram.stackRoom = 16384; // bytes for the stack of a suspended read
if (typeof module === 'object' && module.exports) module.exports = startProgram;
