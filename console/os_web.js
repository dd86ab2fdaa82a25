// The host side of os_web.cpp in a test program built with emscripten's own
// runtime (the programs themselves run under os_web_start.js, which gives
// them the same three functions): each hands its work to the host object
// that the program was started with (Module.host), Node's in
// os_web_node.js:
//   read(bytes)    fills the Uint8Array bytes with what it has, at least one
//                  byte, and returns how many (0 at the end of the input), or
//                  a promise of that count when it must wait;
//   write(fd, bytes)  writes all of bytes (a Uint8Array) to standard output
//                  (1) or standard error (2); returns null when done,
//                  'reader gone', or the text of another failure;
//   name           the program's name.
mergeInto(LibraryManager.library, {
  dialogos_read__deps: ['$Asyncify'],
  dialogos_read: function (buffer, size) {
    return Asyncify.handleSleep(function (wakeUp) {
      var got = Module.host.read(HEAPU8.subarray(buffer, buffer + size));
      if (typeof got === 'number') wakeUp(got);
      else got.then(wakeUp);
    });
  },
  dialogos_write: function (fd, bytes, size, reason, reasonSize) {
    var failure = Module.host.write(fd, HEAPU8.subarray(bytes, bytes + size));
    if (failure === null) return 0;
    if (failure === 'reader gone') return 1;
    stringToUTF8(failure, reason, reasonSize);
    return 2;
  },
  dialogos_name: function (buffer, size) {
    stringToUTF8(Module.host.name, buffer, size);
  },
});
