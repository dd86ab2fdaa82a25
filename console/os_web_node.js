// The host of os_web.js when Node runs the program (the command-line
// programs and the test programs): standard input, output and error are the
// process's own descriptors, read and written synchronously, so that a read
// never has to suspend the program.
function nodeHost() {
  'use strict';
  const fs = require('fs');
  const path = require('path');

  // A descriptor that a parent left non-blocking may have nothing for now,
  // which is no failure: wait a moment and try again, as a blocking one
  // would have waited.
  const pause = new Int32Array(new SharedArrayBuffer(4));
  function waitAMoment() {
    Atomics.wait(pause, 0, 0, 1);
  }

  // Failures in the words a C library gives them.
  const reasons = {
    EACCES: 'Permission denied',
    EBADF: 'Bad file descriptor',
    EDQUOT: 'Disk quota exceeded',
    EFBIG: 'File too large',
    EINVAL: 'Invalid argument',
    EIO: 'Input/output error',
    ENOSPC: 'No space left on device',
    ENOTCONN: 'Transport endpoint is not connected',
    EPERM: 'Operation not permitted',
    EROFS: 'Read-only file system',
  };

  return {
    name: path.basename(process.argv[1] || 'dialogos', '.js'),
    read(bytes) {
      for (;;) {
        try {
          return fs.readSync(0, bytes, 0, bytes.length, null);
        } catch (e) {
          if (e.code === 'EAGAIN') waitAMoment();
          else if (e.code !== 'EINTR') return 0; // closed, a folder, an I/O error
        }
      }
    },
    write(fd, bytes) {
      for (let done = 0; done < bytes.length; ) {
        try {
          done += fs.writeSync(fd, bytes, done, bytes.length - done);
        } catch (e) {
          if (e.code === 'EAGAIN') waitAMoment();
          else if (e.code === 'EPIPE') return 'reader gone';
          else if (e.code !== 'EINTR') return reasons[e.code] || String(e.code);
        }
      }
      return null;
    },
  };
}

// Built into a test program, it is that program's host.
if (typeof Module === 'object' && !Module.host) Module.host = nodeHost();
